#pragma once
// tarvo-textstyles: a story of a document to content XML and back.
//
//   tarvo-textstyles [--config-home DIR] export DOC.tdoc STORY OUT.xml
//   tarvo-textstyles [--config-home DIR] import IN.xml DOC.tdoc OUT.tdoc
//
// STORY is the story's number in the document, 1 for the first. An import makes a new story in
// a new frame on the first spread and prints its number. --config-home names the configuration
// folder (XDG_CONFIG_HOME), whose client configuration names the server that defines the
// custom instructions of character styles. Nothing is written unless the whole run succeeds.

#include <iosfwd>
#include <string>
#include <vector>

int RunTextStylesCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
