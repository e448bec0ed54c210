#pragma once
// The PDF preview of a demo layout document: one page per page of the document, each a tinted
// sheet with its number, enough for a client to place the pages side by side.

#include <filesystem>

void WriteDemoPreviewPdf(const std::filesystem::path& target, int pageCount);
