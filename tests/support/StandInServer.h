#pragma once
// The stand-in content server of a test program: started once on loopback, named by the client
// configuration, with quiet default answers to what start-up in server mode asks (no schema
// translations, no libraries). Tests script other answers; each test starts with the server as
// it was started, whatever an earlier test scripted, loaded or sent.

#include "tools/content-server/ContentModel.h"
#include "tools/content-server/ContentServer.h"

#include <memory>

ContentServer& StandInServer();
// Back to the default answers, with no requests recorded.
void QuietStandInServer();
// Back to the server as the test program started it: no handler, script, fault or fixture data,
// the default answers, no requests recorded. Every test starts so.
void ResetStandInServer();
// Serves the demo fixture (its records and the host files the build makes for it) with every
// operation the stand-in server answers, in a fresh state: nothing checked out, every document at
// its fixture version. The fixture is loaded on the test's first call. The model, for what a test
// sets up or checks in it.
std::shared_ptr<ContentModel> ServeDemoFixture();
// Serves the demo fixture's documents, styles, libraries and imports from a fresh model of it,
// with the quiet answers to start-up's questions; the model, for what a test checks in it.
std::shared_ptr<ContentModel> ServeDemoDocuments();
