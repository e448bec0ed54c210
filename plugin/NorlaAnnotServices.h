#pragma once
// The annotation services the plug-in adds to the host while it runs: the document-level
// annotation interface (0x18621B) on documents and the runner's `annot` command. (The document
// watch responder writes the local users into a document as it is saved in local mode.)

namespace host
{
class Session;
}

namespace NorlaAnnotServices
{
void Install(host::Session& session);
void Remove(host::Session& session);
} // namespace NorlaAnnotServices
