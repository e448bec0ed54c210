#pragma once
// The stand-in content server of a test program: started once on loopback, named by the client
// configuration, with quiet default answers to what start-up in server mode asks (no schema
// translations, no libraries). Tests script other answers.

#include "ContentServer.h"

ContentServer& StandInServer();
// Back to the default answers, with no requests recorded.
void QuietStandInServer();
