#pragma once
// What a check-in of a document's EIs sends, by name: a revision or a new version, and which
// parts of the EIs it gives back.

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
// The same as a revision of the current version.
inline constexpr KivraWholeCheckin kLayoutAndContentRevision{
    .revision = true, .layout = true, .content = true};
} // namespace kivra_checkin
