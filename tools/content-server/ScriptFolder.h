#pragma once
// Answers and faults scripted in files, for the server run as a process:
//   <folder>/<command type>.xml    a norlas:CResponseData document: the answer (data, error, ...);
//                                  attached files named after files of the fixture are sent
//   <folder>/<command type>.fault  key=value lines: kind (fault, close or cut), receiver,
//                                  subcode, reason, detail, cutAfterBytes

#include <filesystem>

class ContentServer;

// Throws std::runtime_error on a file it cannot read.
void LoadScriptFolder(ContentServer& server, const std::filesystem::path& folder);
