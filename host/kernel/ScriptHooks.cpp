/*
 * Holds the one ScriptHooks object, built on the first call.
 */
#include "host/kernel/ScriptHooks.h"

namespace host
{
ScriptHooks& ScriptHooks::Instance()
{
    static ScriptHooks hooks;
    return hooks;
}
} // namespace host
