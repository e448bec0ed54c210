#pragma once
// Server libraries brought into the host: the ids of the libraries the server loads for the
// user and of those open read-only, and the check-out that fetches fresh copies of them into
// the local repository and opens them.

#include <cstdint>
#include <set>

// The ids of the libraries the server marks for loading at start-up for the current user.
void CollectAutoloadLibraries(std::set<int32_t>& ids);
// The server ids of the libraries open read-only.
void CollectOpenLibraries(std::set<int32_t>& ids);
// How libraries are checked out. replaceOpen: a copy already open is closed, its file deleted,
// and the fresh one opened; otherwise the open copy stays. With report, failures are shown.
struct TarvoLibraryCheckoutMode
{
    bool readOnly = false;
    bool replaceOpen = false;
    bool report = false;
};

namespace library_checkout
{
// Start-up: fresh read-only copies replace the open ones, and nobody is there to read failures.
inline constexpr TarvoLibraryCheckoutMode kStartupRefresh{.readOnly = true, .replaceOpen = true};
} // namespace library_checkout

void CheckoutLibraries(const std::set<int32_t>& ids, const TarvoLibraryCheckoutMode& mode);
