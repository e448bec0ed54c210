#pragma once
// What start-up in server mode brings from the content server: the schema-name translations
// of the UI language, the libraries the server loads for the user and fresh copies of the
// server libraries already open read-only.

// Binds the server's catalogue of schema-name translations to the domain "xsd"; false only when
// the server could not be reached (any other failure is logged and start-up goes on).
bool LoadSchemaTranslations();
// Nothing after the translations when the server cannot be reached.
void SynchroniseWithServer();
