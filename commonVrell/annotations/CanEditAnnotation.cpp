/*
 * Decides whether the current user may change an annotation shape, by one of two separate routes.
 * Local mode compares the shape's stored password verifier and author name with the local login
 * and never reaches the server rules; otherwise a privilege or a matching author id is enough.
 */
#include "commonVrell/annotations/CanEditAnnotation.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/annotations/NorlaAnnotShape.h"
#include "common/annotations/NorlaPasswordVerifier.h"

namespace
{
constexpr int32_t kEditEveryAnnotation = 1148;
}

bool CanEditAnnotation(const NorlaAnnotShape& shape)
{
    if (NorlaLocalLoginUtils::IsLocalModeActive())
    {
        // A shape made with the server has no password and is never the local user's.
        if (!NorlaLocalLoginUtils::GetInstance().MatchesCurrentUser(shape.GetAuthorPassword()))
            return false;
        // The password match alone is not enough: two users with the same password are still told
        // apart by name.
        return NorlaPasswordVerifier::SameText(shape.GetAuthorName(),
                                               TarvoLoginData::Instance().GetUserName());
    }
    // The privilege comes first because it makes the author irrelevant; without it only the user's
    // own shapes pass.
    if (TarvoPrivileges::Instance().HasPrivilege(kEditEveryAnnotation, 0, 0))
        return true;
    return shape.GetAuthorId() == TarvoLoginData::Instance().GetUserId();
}
