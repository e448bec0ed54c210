#pragma once
// The annotation services the plug-in adds to the host while it runs: the runner's `annot`
// command and the redrawing of changed annotations. (The host adds the document-level annotation
// interface, 0x18621B, to documents, and the tools and trackers to its tool box, from the
// resource file; the document watch responder writes the local users into a document as it is
// saved in local mode.)

namespace host
{
class Session;
}

namespace NorlaAnnotServices
{
void Install(host::Session& session);
void Remove(host::Session& session);
} // namespace NorlaAnnotServices
