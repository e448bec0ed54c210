// The image library's PostScript delegate, defined again. The library's PostScript, EPS and PDF
// readers call InvokePostscriptDelegate through its symbol table, so the definition the program
// or the plug-in exports is the one they reach: it runs the command in the in-process Ghostscript
// instead of starting a gs program. The plug-in links this file as an object of its own (what
// its archives define stays hidden) and lists both entry points among its exports.
#include "common/media/gsloader.h"

#include <dlfcn.h>

using namespace MagickLib;

// Exported whatever the build's default visibility: the image library looks it up by name.
#define TARVO_GS_DELEGATE_API __attribute__((visibility("default")))

namespace
{
// An address inside this object, for finding which object a symbol lookup ends in.
void Here() {}
} // namespace

extern "C" TARVO_GS_DELEGATE_API int NorlaInvokePostscriptDelegate(int verbose, const char* command,
                                                                   ExceptionInfo* exception)
{
    InitGSLib();
    if (!GSLibLoaded())
        return 0;
    int argc = 0;
    char** argv = command != nullptr ? StringToArgv(command, &argc) : nullptr;
    if (argv == nullptr)
    {
        if (exception != nullptr)
            ThrowLoggedException(exception, DelegateError, "Failed to allocate argument list.",
                                 command != nullptr ? command : "", __FILE__, "unknown", __LINE__);
        return 0;
    }
    // The first entry is the library's stand-in for a program name.
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0 && argv[i] != nullptr)
            arguments.emplace_back(argv[i]);
        MagickFree(argv[i]);
    }
    MagickFree(argv);
    return NorlaInvokePostscriptDelegate(verbose, arguments, exception);
}

extern "C" TARVO_GS_DELEGATE_API MagickPassFail InvokePostscriptDelegate(const unsigned int verbose,
                                                                         const char* command,
                                                                         ExceptionInfo* exception)
{
    return NorlaInvokePostscriptDelegate(static_cast<int>(verbose), command, exception) != 0 ? MagickPass
                                                                                             : MagickFail;
}

bool GSDelegateRouted()
{
    // The library and this code look symbols up in the same order: the program's, then those of
    // the plug-in's own group, when the library came in with the plug-in.
    void* found = dlsym(RTLD_DEFAULT, "InvokePostscriptDelegate");
    Dl_info where{};
    Dl_info here{};
    return found != nullptr && dladdr(found, &where) != 0 &&
           dladdr(reinterpret_cast<void*>(&Here), &here) != 0 && where.dli_fbase == here.dli_fbase;
}
