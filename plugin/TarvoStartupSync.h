#pragma once
// What start-up in server mode brings from the content server: the schema-name translations
// of the UI language, the libraries the server loads for the user and fresh copies of the
// server libraries already open read-only.

// Binds the server's catalogue of schema-name translations to the domain "xsd"; a catalogue
// that cannot be parsed throws.
void LoadSchemaTranslations();
void SynchroniseWithServer();
