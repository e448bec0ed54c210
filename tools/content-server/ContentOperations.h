#pragma once
// The stand-in server's answers to the plug-in's lookups and to its document, page, style and
// library operations, worked out from the fixture (see README.md). Scripted answers and faults
// still take precedence, so a test can make any of them fail.

#include <memory>

class ContentModel;
class ContentServer;

// Registers a handler for every such operation; the state they share lives as long as the
// server's handlers. Returns that state, for whoever wants to look at it or set it up.
std::shared_ptr<ContentModel> InstallContentOperations(ContentServer& server);
