/*
 * Runs Ghostscript inside the process from a library loaded at run time, and puts matching
 * PostScript, EPS and PDF commands into the image library's delegate list. InitGSDelegates fills
 * the record table and registers its records; until then the lookups find nothing. FillGSCommand
 * turns a record's template into separate arguments, and NorlaInvokePostscriptDelegate loads the
 * library if needed and runs them in an interpreter made for that call. The table and the loaded
 * entry points are function-local statics shared by these functions.
 */
#include "common/media/gsloader.h"

#include "common/Logger.h"

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string_view>

using namespace MagickLib;

namespace
{
constexpr unsigned long kDelegateSignature = 0xABACADABUL;

// The entry points found by InitGSLib. A non-null handle means that the required ones are set too,
// so callers test the handle alone.
struct GhostscriptLibrary
{
    void* handle = nullptr;
    decltype(&gsapi_new_instance) newInstance = nullptr;
    decltype(&gsapi_init_with_args) initWithArgs = nullptr;
    decltype(&gsapi_run_string) runString = nullptr;
    decltype(&gsapi_exit) exit = nullptr;
    decltype(&gsapi_delete_instance) deleteInstance = nullptr;
    // Optional: file names reach the interpreter as UTF-8 when the library has it.
    decltype(&gsapi_set_arg_encoding) setArgEncoding = nullptr;
};

GhostscriptLibrary& Library()
{
    static GhostscriptLibrary library;
    return library;
}

#define GS_CONVERSION(device)                                                                                \
    "-q -dBATCH -dSAFER -dMaxBitmap=300000000 -dNOPAUSE -sDEVICE=" device " -sOutputFile=%o -- \"%i\" -c "   \
    "quit"
// The six placeholders are filled by position, not by letter: text alpha bits, graphics alpha
// bits, resolution, page options, output file, input file. FillGSCommand relies on this order.
#define GS_READER(device)                                                                                    \
    "-q -dBATCH -dSAFER -dMaxBitmap=50000000 -dNOPAUSE -sDEVICE=" device                                     \
    " -dTextAlphaBits=%u -dGraphicsAlphaBits=%u -r%s %s \"-sOutputFile=%s\" -- \"%s\" -c quit"

// Ghostscript 10 writes PostScript and EPS with ps2write and eps2write only.
const GSDelegateRecord kRecords[] = {
    {"internal", "eps", "pdf", GS_CONVERSION("pdfwrite"), 0, 0, kDelegateSignature},
    {"internal", "eps", "ps", GS_CONVERSION("ps2write"), 0, 0, kDelegateSignature},
    {"internal", "gs-mono", "", GS_READER("pbmraw"), 1, 1, kDelegateSignature},
    {"internal", "gs-gray", "", GS_READER("pgmraw"), 1, 1, kDelegateSignature},
    {"internal", "gs-palette", "", GS_READER("pcx256"), 1, 1, kDelegateSignature},
    {"internal", "gs-color", "", GS_READER("ppmraw"), 1, 1, kDelegateSignature},
    {"internal", "gs-color+alpha", "", GS_READER("pngalpha"), 1, 1, kDelegateSignature},
    {"internal", "gs-cmyk", "", GS_READER("pamcmyk32"), 1, 1, kDelegateSignature},
    {"internal", "pdf", "eps", GS_CONVERSION("eps2write"), 0, 0, kDelegateSignature},
    {"internal", "pdf", "ps", GS_CONVERSION("ps2write"), 0, 0, kDelegateSignature},
    {"internal", "ps", "eps", GS_CONVERSION("eps2write"), 0, 0, kDelegateSignature},
    {"internal", "ps", "pdf", GS_CONVERSION("pdfwrite"), 0, 0, kDelegateSignature},
};

// Assigned once, by InitGSDelegates, and not changed after that, so the record pointers
// FindGSDelegate returns stay valid.
std::vector<GSDelegateRecord>& Table()
{
    static std::vector<GSDelegateRecord> table;
    return table;
}

void Log(const char* text)
{
    LogMagickEvent(DelegateEvent, __FILE__, "unknown", __LINE__, "%s", text);
}

// With a null exception nothing is reported, and the caller's return value is the only sign of
// failure.
void Throw(ExceptionInfo* exception, const char* reason, const std::string& description)
{
    if (exception != nullptr)
        ThrowLoggedException(exception, DelegateError, reason, description.c_str(), __FILE__, "unknown",
                             __LINE__);
}

// Splits a template as the image library's command lines are split: at blanks, with double or
// single quotes holding an argument together (the quotes themselves dropped).
std::vector<std::string> SplitTemplate(std::string_view text)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // Without this, blanks at the end of the text would add an empty argument.
        if (i >= text.size())
            break;
        std::string argument;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
        {
            if (text[i] == '"' || text[i] == '\'')
            {
                // A quote may open in the middle of an argument and blanks inside it are kept: a"b
                // c"d gives the one argument ab cd.
                const char quote = text[i++];
                while (i < text.size() && text[i] != quote)
                    argument += text[i++];
                // Steps over the closing quote. If there is none, the index passes the end of the
                // text and the loop conditions stop there.
                ++i;
            }
            else
            {
                argument += text[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

// Ignores case and takes null as empty, so a node without an encode tag matches a record whose
// encode is "".
bool SameText(const char* a, const char* b)
{
    return LocaleCompare(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// The library's node of the record's tags. The library itself tells an absent tag from an empty
// one, so its configuration file's readers ("gs-color" without an encode tag) would otherwise be
// kept beside the records and found first.
DelegateInfo* FindImageLibraryDelegate(DelegateInfo* head, const GSDelegateRecord& record)
{
    for (DelegateInfo* node = head; node != nullptr; node = node->next)
        if (node->mode == record.mode && SameText(node->decode, record.decode) &&
            SameText(node->encode, record.encode))
            return node;
    return nullptr;
}

// Makes the library's list hold the record's command. A node with the same mode and tags keeps its
// place and gets a new command if its own differs; otherwise a node is added. Registering the same
// record again changes nothing.
void RegisterWithImageLibrary(const GSDelegateRecord& record)
{
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // Reads the library's configuration file when its list is still empty.
    auto* head = const_cast<DelegateInfo*>(GetDelegateInfo("*", "*", &exception));
    DestroyExceptionInfo(&exception);
    if (DelegateInfo* same = FindImageLibraryDelegate(head, record))
    {
        if (!SameText(same->commands, record.commands))
        {
            // The node's strings belong to the library, so the old one is freed and the new one
            // allocated with its own functions. A pointer to the record's literal would later be
            // freed as if it were allocated.
            MagickFree(same->commands);
            same->commands = AcquireString(record.commands);
        }
        return;
    }
    DelegateInfo info{};
    info.path = const_cast<char*>(record.path);
    info.decode = const_cast<char*>(record.decode);
    info.encode = const_cast<char*>(record.encode);
    info.commands = const_cast<char*>(record.commands);
    info.mode = record.mode;
    info.stealth = record.stealth != 0 ? MagickTrue : MagickFalse;
    info.signature = record.signature;
    // A record of new tags goes at the end of the list, as a node whose path, stealth flag and
    // signature the library leaves unset: DestroyMagick would free the path's stray bytes.
    size_t before = 0;
    for (const DelegateInfo* node = head; node != nullptr; node = node->next)
        ++before;
    DelegateInfo* added = SetDelegateInfo(&info);
    if (added == nullptr)
        return;
    // Counts the list again while walking to its last node. With 5 nodes before, a successful
    // addition gives 6; if it still gives 5, the last node is an older one and must not be altered
    // below.
    size_t after = 1;
    for (; added->next != nullptr; added = added->next)
        ++after;
    if (after == before)
        return; // the library could not allocate the node
    added->path = AcquireString(record.path);
    added->stealth = info.stealth;
    added->signature = MagickSignature;
}

// For error messages only; the interpreter gets the arguments separately. The arguments -q and a
// b.pdf give "-q" "a b.pdf".
std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& a : arguments)
        text += (text.empty() ? "" : " ") + ("\"" + a + "\"");
    return text;
}
} // namespace

// Does nothing once the library is loaded. After a failure the handle stays null, so the next call
// tries again.
void InitGSLib()
{
    GhostscriptLibrary& gs = Library();
    if (gs.handle != nullptr)
        return;
    const std::string path = std::string(GetClientPath()) + "/" + kGhostscriptLibraryName;
    // RTLD_NOW makes unresolved symbols fail here rather than during a run, and RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return;
    // Filled aside and copied to the shared state once the required entry points are found, so a
    // partly usable library is never seen as loaded.
    GhostscriptLibrary loaded;
    loaded.handle = handle;
    loaded.newInstance = reinterpret_cast<decltype(loaded.newInstance)>(dlsym(handle, "gsapi_new_instance"));
    loaded.initWithArgs =
        reinterpret_cast<decltype(loaded.initWithArgs)>(dlsym(handle, "gsapi_init_with_args"));
    loaded.runString = reinterpret_cast<decltype(loaded.runString)>(dlsym(handle, "gsapi_run_string"));
    loaded.deleteInstance =
        reinterpret_cast<decltype(loaded.deleteInstance)>(dlsym(handle, "gsapi_delete_instance"));
    loaded.exit = reinterpret_cast<decltype(loaded.exit)>(dlsym(handle, "gsapi_exit"));
    loaded.setArgEncoding =
        reinterpret_cast<decltype(loaded.setArgEncoding)>(dlsym(handle, "gsapi_set_arg_encoding"));
    if (loaded.newInstance == nullptr || loaded.initWithArgs == nullptr || loaded.runString == nullptr ||
        loaded.deleteInstance == nullptr || loaded.exit == nullptr)
    {
        dlclose(handle);
        return;
    }
    gs = loaded;
}

// The entry points are cleared with the handle, as they point into the unloaded library. No
// interpreter may be running; a later InitGSLib loads the library afresh.
void FreeGSLib()
{
    GhostscriptLibrary& gs = Library();
    if (gs.handle != nullptr)
        dlclose(gs.handle);
    gs = GhostscriptLibrary{};
}

bool GSLibLoaded()
{
    return Library().handle != nullptr;
}

void InitGSDelegates()
{
    static std::once_flag once;
    std::call_once(once, [] { Table().assign(std::begin(kRecords), std::end(kRecords)); });
    // Runs on every call, unlike the filling of the table, so commands changed in the library's
    // list meanwhile are put back.
    for (const GSDelegateRecord& record : Table())
        RegisterWithImageLibrary(record);
    if (!GSDelegateRouted())
        Logger::Instance().Log(Logger::Warn,
                               "The image library's PostScript delegate does not reach the in-process "
                               "Ghostscript: it cannot read EPS, PostScript or PDF");
}

const std::vector<GSDelegateRecord>& GSDelegates()
{
    return Table();
}

// Compares exactly, case included, unlike the search in the image library's list. Null when no
// record has both tags.
const GSDelegateRecord* FindGSDelegate(const std::string& decode, const std::string& encode)
{
    for (const GSDelegateRecord& record : Table())
        if (decode == record.decode && encode == record.encode)
            return &record;
    return nullptr;
}

// Splits the template before filling it, so a file name with blanks or quotes stays one argument.
std::vector<std::string> FillGSCommand(const GSDelegateRecord& record, const GSCommandValues& values)
{
    // The values the reader's placeholders take, in order.
    const std::vector<std::string> readerValues = {std::to_string(values.textAlphaBits),
                                                   std::to_string(values.graphicsAlphaBits),
                                                   values.resolution,
                                                   "",
                                                   values.outputFile,
                                                   values.inputFile};
    // This slot becomes as many arguments as there are page options, or none at all; the empty
    // string in readerValues only keeps its place.
    constexpr size_t kPageOptionsSlot = 3;
    size_t next = 0;
    std::vector<std::string> arguments;
    for (const std::string& token : SplitTemplate(record.commands))
    {
        const size_t at = token.find('%');
        // A token without a placeholder, or whose first percent sign is its last character, is
        // passed on as it is.
        if (at == std::string::npos || at + 1 >= token.size())
        {
            arguments.push_back(token);
            continue;
        }
        const char kind = token[at + 1];
        std::string value;
        if (kind == 'i')
            value = values.inputFile;
        else if (kind == 'o')
            value = values.outputFile;
        else if (next < readerValues.size())
        {
            // The slot is compared before the increment, hence next - 1 below. In a reader's
            // template the alpha bits take slots 0 and 1, -r%s takes 2 and the lone %s is 3.
            if (next++ == kPageOptionsSlot)
            {
                arguments.insert(arguments.end(), values.pageOptions.begin(), values.pageOptions.end());
                continue;
            }
            value = readerValues[next - 1];
        }
        // Replaces the percent sign and the letter after it: -r%s with the resolution 300x300
        // gives -r300x300. Placeholders beyond the list of values become empty.
        arguments.push_back(token.substr(0, at) + value + token.substr(at + 2));
    }
    return arguments;
}

// Returns 1 on success and 0 on failure. A library that cannot be loaded gives 0 without touching
// the exception; the other failures are reported through it.
int NorlaInvokePostscriptDelegate(int verbose, const std::vector<std::string>& arguments,
                                  ExceptionInfo* exception)
{
    InitGSLib();
    GhostscriptLibrary& gs = Library();
    if (gs.handle == nullptr)
        return 0;
    const std::string command = Joined(arguments);
    // Without arguments the interpreter would wait for PostScript on standard input.
    if (arguments.empty())
    {
        Throw(exception, "Postscript delegate failed", command);
        return 0;
    }
    void* instance = nullptr;
    if (gs.newInstance(&instance, nullptr) < 0)
    {
        Throw(exception, "Failed to allocate Ghostscript interpreter.", command);
        return 0;
    }
    // Must come before initWithArgs, which reads the arguments in this encoding.
    if (gs.setArgEncoding != nullptr)
        gs.setArgEncoding(instance, GS_ARG_ENCODING_UTF8);
    // The interpreter takes the first argument as its program name.
    std::vector<std::string> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back("gs");
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    // Pointers are taken once storage is complete, since a later reallocation would leave them
    // dangling. The closing null is not part of the count passed on.
    std::vector<char*> argv;
    for (std::string& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (verbose)
    {
        std::fputs("[ghostscript library]", stderr);
        for (const std::string& a : arguments)
            std::fprintf(stderr, " \"%s\"", a.c_str());
        std::fflush(stderr);
    }
    int status = gs.initWithArgs(instance, static_cast<int>(storage.size()), argv.data());
    int exitCode = 0;
    // Arguments ending in quit make initWithArgs return gs_error_Quit, which skips this; the start
    // procedure is run for those that return 0.
    if (status == 0)
        status = gs.runString(instance, "systemdict /start get exec\n", 0, &exitCode);
    // A run ends in the interpreter's quit when the arguments ask for it; anything else is an error.
    const bool succeeded = status == 0 || status == gs_error_Quit;
    if (!succeeded)
    {
        char text[128];
        std::snprintf(text, sizeof(text), "Ghostscript returns status %d, exit code %d", status, exitCode);
        Log(text);
        Throw(exception, "Postscript delegate failed", command);
    }
    // Also done after a failed run: an initialised instance has to be exited before it is deleted.
    gs.exit(instance);
    gs.deleteInstance(instance);
    Log(succeeded ? "Returning with success" : "Returning with failure");
    return succeeded ? 1 : 0;
}
