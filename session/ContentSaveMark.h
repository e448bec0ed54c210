#pragma once
// The mark a save that writes content leaves in its document: the save's mark as black-box data
// of the document's root, written with the document. A save cut before its content went into
// place moves it there at the next look only when its document holds the mark.

#include "host/model/Database.h"

#include <filesystem>
#include <string>

namespace tarvo::session
{
void MarkContentSave(host::Database& document, const std::string& mark);
// Whether the document file as it is on disk holds the mark; false when it cannot be read.
bool HoldsContentSaveMark(const std::filesystem::path& file, const std::string& mark);
} // namespace tarvo::session
