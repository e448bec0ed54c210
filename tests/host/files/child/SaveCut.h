#pragma once
// A stop at a chosen instant of a save of one document: SQLite reaches its files through a layer
// over its own that, at that instant, prints "cut: INSTANT" and stops the program (SIGSTOP), so
// that a test sees what the save has left so far, with the save still live, and then kills it
// there (or lets it go on: once the program is stopped, as the print comes first). Linked into the
// save child; loaded into tarvo-host (LD_PRELOAD) with TARVO_SAVE_CUT="INSTANT DOCUMENT-NAME"
// (SaveCutPreload.cpp).
//
//   temporary-written   a whole save's new file gets a page past its first megabyte
//   temporary-journal   the new file's journal gets its first bytes
//   temporary-closed    the new file is written and closed, not yet renamed into place
//   journal-header      the document's journal gets its first bytes (not yet one to roll back)
//   document-written    the document gets its first changed page (its journal is one to roll back)

#include <string>

namespace savecut
{
// At the instant of a save of the document with the file name `document` (no folder); throws
// std::invalid_argument for an instant it does not know.
void StopAt(const std::string& instant, const std::string& document);
} // namespace savecut
