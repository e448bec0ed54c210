#pragma once
// Content of the host's document: placing files, copying and replacing text, reading a story,
// a placed file's address and a table's snapshot. A missing object gives the empty result.

#include "commonVrell/handles/VrellObject.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>

class VrellPageItem;

std::wstring AFileToWString(const juce::File& file);

host::UID PlaceFileInFrame(host::Database* database, const juce::File& file, host::UID frame);
int CopyTextRange(const host::UIDRef& source, int start, int length, const host::UIDRef& target,
                  int targetStart, int targetLength);
int ReplaceTagInStory(const std::wstring& tag, const std::wstring& text, const host::UIDRef& story);
std::string GetStoryTextUtf8(const host::UIDRef& story, std::pair<int, int> range);
std::wstring GetPlacedFileURI(const VrellPageItem& item);
// A PNG of the table where it is laid out (its first part, when it runs through several
// frames), at the scales and resolutions; false when the table is not laid out or the file
// cannot be written.
bool ExportTableSnapshot(const host::UIDRef& table, const std::string& utf8Path, double scaleX, double scaleY,
                         double resolutionX, double resolutionY);
