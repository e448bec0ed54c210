#pragma once
// The in-process Ghostscript: loads the interpreter library from the image library's client path
// (the plug-in's Resources folder) on first use and runs one interpreter per command through its
// gsapi entry points, so that no gs program has to be on the PATH. The built-in delegate commands
// are registered with the image library, whose PostScript, EPS and PDF readers hand their command
// to InvokePostscriptDelegate: the library calls it through its symbol table, and the definition
// of it in GSPostscriptDelegate.cpp, exported from the program or the plug-in, is the one found.
// Used from the thread that uses the image library.

#include <string>
#include <vector>

// The image library's C interface, as Magick++ declares it (inside MagickLib).
#include <Magick++.h>

using MagickLib::ExceptionInfo;

// One built-in delegate: a conversion (mode 0) or a rasterising reader (mode 1, stealth).
struct GSDelegateRecord
{
    const char* path;
    const char* decode;
    const char* encode;
    const char* commands;
    int mode;
    int stealth;
    unsigned long signature;
};

// What fills a delegate's placeholders: conversions take the input and output files (%i, %o);
// the "gs-" readers, in order, the text and graphics alpha bits, the resolution, the page
// options, the output file and the input file.
struct GSCommandValues
{
    unsigned textAlphaBits = 4;
    unsigned graphicsAlphaBits = 4;
    std::string resolution = "72x72";
    std::vector<std::string> pageOptions; // each its own argument; none leaves the slot out
    std::string outputFile;
    std::string inputFile;
};

inline constexpr const char* kGhostscriptLibraryName = "libgs.so.10";

// Loads the library once; a failed load is tried again by the next call.
void InitGSLib();
void FreeGSLib();
bool GSLibLoaded();
// Fills the built-in delegate table and registers its records with the image library, whose
// delegate configuration file is then not needed (idempotent; call it after InitializeMagick,
// before the first read). Warns in the log when the library's PostScript delegate does not reach
// this program's in-process run.
void InitGSDelegates();
const std::vector<GSDelegateRecord>& GSDelegates();
// The record converting decode into encode; null when there is none.
const GSDelegateRecord* FindGSDelegate(const std::string& decode, const std::string& encode = "");

// The argument vector of one delegate run. The template is split first, then each placeholder
// fills one whole argument, so a value can never add an argument of its own.
std::vector<std::string> FillGSCommand(const GSDelegateRecord& record, const GSCommandValues& values);

// Runs Ghostscript with the arguments (without a program name): 1 on success, else 0 with the
// reason thrown into exception when there was an interpreter to ask. With verbose set the
// arguments are echoed to standard error.
int NorlaInvokePostscriptDelegate(int verbose, const std::vector<std::string>& arguments,
                                  ExceptionInfo* exception);

// The same for a command line as the image library's readers build it from a delegate record:
// split into arguments as the library splits it (double or single quotes hold one together).
extern "C" int NorlaInvokePostscriptDelegate(int verbose, const char* command, ExceptionInfo* exception);

// Whether the image library's calls of InvokePostscriptDelegate reach the definition in this
// program (or plug-in) rather than the library's own, which would start a gs program.
bool GSDelegateRouted();
