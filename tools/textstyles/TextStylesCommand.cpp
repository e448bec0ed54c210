/*
 * Runs a command line that either exports one story of a document to an XML file or imports such a
 * file into a new text frame of a document. RunTextStylesCommand sorts the arguments, starts the
 * XML library and a host session, and hands over to Export or Import. Those two open and close the
 * document and leave the conversion to the story content functions. Failures travel as exceptions
 * up to RunTextStylesCommand, which turns them into a message and exit status 1.
 */
#include "tools/textstyles/TextStylesCommand.h"

#include "tools/textstyles/StoryContentXml.h"

#include "common/SafeXmlParser.h"
#include "common/TextConversions.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace xercesc;

namespace
{
// A path the command line gives: its bytes are read as UTF-8, what is not replaced.
juce::File FileOf(const std::string& path)
{
    // A relative path is resolved against the working directory first, since juce::File expects an
    // absolute one.
    return juce::File(juce::String(Utf8ToWide(fs::absolute(path).string()).c_str()));
}

const char* const kUsage = "usage: tarvo-textstyles [--config-home DIR] export DOC.tdoc STORY OUT.xml\n"
                           "       tarvo-textstyles [--config-home DIR] import IN.xml DOC.tdoc OUT.tdoc\n"
                           "       tarvo-textstyles --help\n";

// Marks mistakes in the command line itself, after which the usage is printed along with the
// message.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::string LibraryText(const XMLCh* text)
{
    // Xerces strings are UTF-16, and a null one gives an empty text.
    return text == nullptr ? std::string()
                           : WideToUtf8(Utf16ToWide(text, std::char_traits<char16_t>::length(text)));
}

std::string ReadWholeFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are, so the parser sees the file's own encoding and line
    // ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the target and renamed over it, so a failed run leaves no file.
void WriteWholeFile(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.string() + ".part";
    {
        // For "a.xml" the bytes go to "a.xml.part" first. The inner block ends the stream's life,
        // and so closes the file, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
            throw std::runtime_error("cannot write " + path.string());
    }
    fs::rename(temporary, path);
}

// Stories are numbered from 1 in the order GetStories lists them. Text that is no valid number
// becomes 0 and so meets the same error as a number past the end.
host::UID StoryOf(const host::Document& doc, const std::string& number)
{
    const std::vector<host::UID> stories = host::TextStories::GetStories(doc);
    size_t index = 0;
    try
    {
        size_t used = 0;
        index = std::stoul(number, &used);
        // std::stoul stops at the first character that is no digit: "2x" yields 2 with one of two
        // characters used, and is refused.
        if (used != number.size())
            index = 0;
    }
    catch (const std::exception&)
    {
        index = 0;
    }
    if (index < 1 || index > stories.size())
        throw std::runtime_error("the document has no story " + number + " (it has " +
                                 std::to_string(stories.size()) + ")");
    return stories[index - 1];
}

// The first argument is the word "export", so the document, story number and output path are at 1,
// 2 and 3. The XML is complete in memory and the document closed before the output file is
// touched.
int Export(host::Application& app, const std::vector<std::string>& args, std::ostream& out)
{
    host::Document& doc = app.OpenDocument(FileOf(args[1]), false);
    const host::UID story = StoryOf(doc, args[2]);
    DOMDocument* dom = WriteStoryContentXml(doc, story);
    const std::string text = SerialiseContentXml(*dom);
    dom->release();
    app.CloseDocument(doc);
    WriteWholeFile(args[3], text);
    out << "wrote story " << args[2] << " to " << args[3] << "\n";
    return 0;
}

DOMDocument* ParseContentXml(SafeXmlParser& parser, const std::string& text)
{
    // Without namespace processing a name with a colon is just a name, and an undeclared prefix is
    // no error.
    parser.setDoNamespaces(false);
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "content");
    DOMDocument* dom = nullptr;
    try
    {
        dom = parser.ParseSafely(source);
    }
    catch (const SafeXmlError& failure)
    {
        throw std::runtime_error(std::string("cannot read the content XML: ") + failure.what());
    }
    // The parser is set to allow a document type, so one with only internal declarations passes
    // here. A non-empty system or public identifier ends the import.
    if (const DOMDocumentType* type = dom->getDoctype())
        if ((type->getSystemId() != nullptr && *type->getSystemId() != 0) ||
            (type->getPublicId() != nullptr && *type->getPublicId() != 0))
            throw std::runtime_error("the document type names an external file, which is never read");
    return dom;
}

// The XML is read and parsed before the document is opened, so malformed content fails without
// creating a frame. The parser stays in scope for as long as its DOM document is used.
int Import(host::Application& app, const std::vector<std::string>& args, std::ostream& out)
{
    const std::string text = ReadWholeFile(args[1]);
    SafeXmlParser parser(XmlDocumentType::Allowed);
    DOMDocument* dom = ParseContentXml(parser, text);
    host::Document& doc = app.OpenDocument(FileOf(args[2]), false);
    const std::vector<host::UID> spreads = doc.GetSpreads();
    const std::vector<host::UID> layers = doc.GetLayers();
    if (spreads.empty() || layers.empty())
        throw std::runtime_error("the document has no spread to put the story on");
    const host::UID frame =
        host::TextStories::CreateTextFrame(doc, spreads.front(), layers.front(), {36, 36, 400, 600});
    const host::UID story = host::TextStories::GetStory(doc, frame);
    // If this throws partway, the save below is not reached and no output document is written.
    InsertStoryContentXml(doc, story, *dom->getDocumentElement());
    const std::vector<host::UID> stories = host::TextStories::GetStories(doc);
    // Counted after the insertion, from 1, so the printed number is the story's place in the list
    // at saving and has the form export takes.
    const auto number = std::find(stories.begin(), stories.end(), story) - stories.begin() + 1;
    app.SaveDocumentAs(doc, FileOf(args[3]));
    app.CloseDocument(doc);
    out << "story " << number << "\n";
    return 0;
}
} // namespace

int RunTextStylesCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // Asked for, the usage is the run's output and no failure.
    if (std::find_if(arguments.begin(), arguments.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != arguments.end())
    {
        out << kUsage;
        return 0;
    }
    std::vector<std::string> args;
    try
    {
        // The option and its folder are taken out wherever they stand, leaving the positional
        // arguments. Given twice, the last folder wins.
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            if (arguments[i] == "--config-home")
            {
                if (i + 1 >= arguments.size())
                    throw UsageError("--config-home needs a folder");
                // Has to happen before the session below is created, so that whatever reads the
                // variable from then on finds the new folder.
                setenv("XDG_CONFIG_HOME", arguments[++i].c_str(), 1);
            }
            else
                args.push_back(arguments[i]);
        }
        // Four counts the command word and its three arguments.
        if (args.size() != 4 || (args[0] != "export" && args[0] != "import"))
            throw UsageError("expected export or import and three arguments");
        XMLPlatformUtils::Initialize();
        // This block destroys the context and the session before the XML library is shut down.
        int status = 1;
        {
            host::Session session;
            host::ScopedExecutionContext context(session);
            // What the program would show (a failed server call) goes to the error output.
            session.GetUserInterface().SetTextListener(
                [&err](const std::string& kind, const std::wstring& text)
                { err << kind << ": " << WideToUtf8(text) << "\n"; });
            host::Application& app = session.GetApplication();
            try
            {
                status = args[0] == "export" ? Export(app, args, out) : Import(app, args, out);
            }
            catch (...)
            {
                // Closes a document that Export or Import left open when it threw, while the
                // session still exists, then passes the exception on to the handlers below.
                app.CloseAll();
                throw;
            }
        }
        XMLPlatformUtils::Terminate();
        return status;
    }
    catch (const UsageError& failure)
    {
        // Must precede the std::exception handler, which would otherwise catch this derived type
        // and leave out the usage.
        err << "tarvo-textstyles: " << failure.what() << "\n" << kUsage;
    }
    catch (const std::exception& failure)
    {
        err << "tarvo-textstyles: " << failure.what() << "\n";
    }
    // The XML library's own exceptions are errors too, never an abort.
    catch (const OutOfMemoryException&)
    {
        err << "tarvo-textstyles: out of memory\n";
    }
    catch (const XMLException& failure)
    {
        // XMLException and DOMException do not derive from std::exception, so the handler above
        // does not catch them.
        err << "tarvo-textstyles: " << LibraryText(failure.getMessage()) << "\n";
    }
    catch (const DOMException& failure)
    {
        err << "tarvo-textstyles: " << LibraryText(failure.getMessage()) << "\n";
    }
    // Reached only after a handler has reported a failure.
    return 1;
}
