#pragma once
// The session's clipboard of information entities (EIs). "Copy EI" takes the boxes of the front
// document that carry the EI, with everything they own. "Paste EI" places copies of them on the
// front document's first spread, where they were, as one undoable command ("Paste EI") that the
// command interceptors see; the copies, their box tags and the tags of their text become a new
// EI, whose content is a copy of the copied EI's content, kept by the content manager as
// changed. The new EI is the session's own: no server knows it, so its id is one above every EI
// id the content manager keeps and the boxes of the open documents carry.

#include "host/kernel/Commands.h"
#include "host/model/ObjectCopier.h"

#include <cstdint>
#include <vector>

namespace host
{
class Session;
}

namespace tarvo::session
{
class SessionContentManager;

// Arguments: the copied EI's id and the new EI's id.
inline constexpr host::CommandClassID kPasteEICommand = 0xC1A50;

class SessionEIClipboard
{
public:
    explicit SessionEIClipboard(SessionContentManager& contents) : contents_(contents) {}

    // The paste command goes to the session's command processor, and leaves it.
    void Register(host::Session& session);
    void Unregister();
    ~SessionEIClipboard() { Unregister(); }

    // False when there is no front document or no box in it carries the EI.
    bool Copy(int32_t eiId);
    // The new EI's id; 0 when nothing was copied, there is no front document or the host
    // refused the paste.
    int32_t Paste();

    int CountCopiedBoxes() const { return copiedBoxes_; }

private:
    void PasteBoxes(host::Command& command);
    void CopyContent(int32_t from, int32_t to);
    int32_t NewEIId() const;

    SessionContentManager& contents_;
    host::Session* session_ = nullptr;
    int32_t copiedEI_ = 0;
    int copiedBoxes_ = 0;
    juce::ValueTree scrap_;
};
} // namespace tarvo::session
