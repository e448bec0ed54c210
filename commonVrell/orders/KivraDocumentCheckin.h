#pragma once
// The whole-document check-in that the menu and the client close-session order share: checks an
// open working copy in on the spot, with its pages and every EI whose layout or content is
// checked out, and shows its error, if any, through the error manager.

class KivraDocument;

// What a whole-document check-in sends: a revision or a new version, and which parts of the
// EIs it gives back.
struct KivraWholeCheckin
{
    bool revision = false;
    bool layout = false;
    bool content = false;
};

namespace kivra_checkin
{
// The user's layout and content work as a new version.
inline constexpr KivraWholeCheckin kLayoutAndContent{.layout = true, .content = true};
} // namespace kivra_checkin

void CheckInDocument(KivraDocument& document, const KivraWholeCheckin& what);
