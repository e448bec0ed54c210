#pragma once
// A file written over another that may yet be undone: a copy of a document is written whole, then
// opened and saved as a document of its own, and that save may be refused. Until the write
// stands, what the place held is kept under a second name beside it
// ("<file>.kept-<16 hex digits>"), put back over the place when the write is undone; a place
// that held nothing is emptied again instead. A program cut between the two leaves the second
// name, with what the place held, for the user to find.

#include <juce_core/juce_core.h>

#include <string>

namespace host
{
class UndoableReplace
{
public:
    // Keeps what the file (or the file its links lead to) holds now.
    explicit UndoableReplace(const juce::File& file);
    // The write stands: the second name goes.
    ~UndoableReplace();
    UndoableReplace(const UndoableReplace&) = delete;
    UndoableReplace& operator=(const UndoableReplace&) = delete;

    // What the place held is put back, or what was written where nothing was is removed. Never
    // throws: what cannot be put back stays under its second name.
    void Undo();

private:
    std::string place_;
    std::string kept_; // empty: the place held no file, or it could not be kept
    bool held_ = false;
};
} // namespace host
