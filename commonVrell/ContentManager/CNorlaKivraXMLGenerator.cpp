/*
 * Walks a text range line by line and writes it below a parent element as text nodes and
 * processing instructions. WriteTextRange checks and clamps the range, WriteStoryRange marks the
 * parent and pushes a formatting state, and StoryRangeWalk does the writing. Within a line the
 * order is formatting, frame, then for each index the hyperlink and anchor marks before the
 * character itself. Text collects in the sink, while the formatting state and the graphic writers
 * add to the parent directly, so the sink is flushed before they run to keep the document in
 * reading order.
 */
#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"

#include "commonVrell/ContentManager/ContentXmlFormat.h"
#include "commonVrell/ContentManager/ContentXmlSink.h"
#include "commonVrell/ContentManager/ContentXmlTextParts.h"
#include "commonVrell/handles/IDHyperlink.h"
#include "commonVrell/textstyles/NorlaTextStyle.h"

#include "common/NorlaXMLChConv.h"

#include "host/text/Composer.h"
#include "host/text/Tables.h"
#include "host/text/TextScanner.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <map>
#include <optional>

using namespace xercesc;

namespace
{
// The lines of a text that has no frames of its own (a cell's or a note's): broken at
// paragraph ends and forced line breaks only.
std::vector<host::ComposedLine> UnframedLines(const std::u16string& content)
{
    std::vector<host::ComposedLine> lines;
    int start = 0;
    for (int i = 0; i < static_cast<int>(content.size()); ++i)
        if (content[i] == host::TextStories::kParagraphEnd ||
            content[i] == host::TextStories::kForcedLineBreak)
        {
            // The break character belongs to the line it ends: "ab", a paragraph end and "c" give
            // a line at 0 of length 3 and a line at 3 of length 1.
            lines.push_back({.start = start, .length = i + 1 - start});
            start = i + 1;
        }
    // Only a text without a closing break has a rest; one that ends in a break gets no empty line
    // after it.
    if (start < static_cast<int>(content.size()))
        lines.push_back({.start = start, .length = static_cast<int>(content.size()) - start});
    return lines;
}

// One call's walk over the composed lines of a story range.
class StoryRangeWalk
{
public:
    // The story's database must be a host::Document, which WriteTextRange has checked before the
    // walk is built.
    StoryRangeWalk(CNorlaKivraXMLGenerator& writer, const host::UIDRef& story, ContentXmlSink& sink,
                   int start, int end)
        : writer_(writer), story_(story), doc_(*dynamic_cast<host::Document*>(story.database)), sink_(sink),
          content_(host::TextStories::GetText(doc_, story.uid)), scanner_(doc_, story.uid),
          hyperlinkList_(HyperlinksOfStory(story.database, story.uid)),
          hyperlinks_(*hyperlinkList_, story.uid), hyperlinkData_(hyperlinkList_->size()),
          docId_(content_xml::DocumentIdOf(story.database)), start_(start), end_(end)
    {
        // The first anchor of the story's list at each index.
        const auto anchors = AnchorsOfStory(story.database, story.uid);
        // The positions count within the anchor's own story, so anchors of another story are left
        // out. emplace() keeps the entry already there, which is why the first one at an index
        // wins.
        for (const auto& anchor : *anchors)
            if (anchor->GetAnchorStory() == story.uid)
                anchors_.emplace(anchor->GetAnchorPosition(), anchor);
    }

    void Run()
    {
        for (const host::ComposedLine& line : Lines())
        {
            // The line's end is exclusive: a line from 0 to 10 is skipped when the range starts at
            // 10.
            if (line.start + line.length <= start_)
                continue;
            if (line.start >= end_)
                break;
            WriteLine(line);
        }
        sink_.Flush();
    }

private:
    std::vector<host::ComposedLine> Lines() const
    {
        if (doc_.GetType(story_.uid) != host::ObjectType::Story)
            return UnframedLines(content_);
        host::ComposedStory composed = host::Composer::Compose(doc_, story_.uid);
        // The overset lines follow the composed ones, so text that fits in no frame is written
        // too, and Run() can stop at the first line past the range.
        composed.lines.insert(composed.lines.end(), composed.oversetLines.begin(),
                              composed.oversetLines.end());
        return composed.lines;
    }

    void WriteLine(const host::ComposedLine& line)
    {
        // A range may start inside a line; the part before it is not written.
        const int first = std::max(line.start, start_);
        // The state is held by pointer in the writer's stack, so a nested text that pushes its own
        // state may grow the vector without moving this one.
        NorlaTextStyle* style = writer_.CurrentTextStyle();
        // Paragraph formatting is written where the range starts and after each paragraph end. A
        // line that only wraps within its paragraph does not repeat it.
        if (first == start_ || first == 0 || content_[static_cast<std::size_t>(first - 1)] == u'\r')
        {
            sink_.Flush();
            style->WriteParagraph(first, sink_.GetDocument(), sink_.GetParent());
            style->WriteCharacter(first, sink_.GetDocument(), sink_.GetParent());
            style->WriteCPI(first, sink_.GetDocument(), sink_.GetParent());
        }
        // Overset lines, and the lines of texts without frames, carry no frame instruction.
        if (line.frame != host::kInvalidUID && line.frame != lastFrame_)
        {
            lastFrame_ = line.frame;
            const std::wstring frame = std::to_wstring(line.frame);
            sink_.Instruction(u"TEXTINBOX", frame);
            // Every frame of this host is a graphic frame itself.
            sink_.Instruction(u"TEXTINFRAME", frame);
        }
        const int lineEnd = line.start + line.length;
        // nextRun starts at the line's first index, so the character formatting is asked for at
        // every line start as well as at every run.
        int handled = 0, nextRun = first;
        for (int index = first; index < lineEnd && index < end_; ++index, ++handled)
        {
            if (index == nextRun)
            {
                sink_.Flush();
                style->WriteCharacter(index, sink_.GetDocument(), sink_.GetParent());
                style->WriteCPI(index, sink_.GetDocument(), sink_.GetParent());
                // A run counts as at least one character. With a length of 0, nextRun would stay
                // at an index the loop has passed, and the rest of the line would get no further
                // formatting.
                nextRun = index + std::max(scanner_.GetRunLength(index), 1);
            }
            WriteMarks(index);
            // The break kind describes how the line ends, so only its last character receives it;
            // the others get 0.
            WriteCharacter(index, index == lineEnd - 1 ? line.forcedBreakKind : 0);
        }
        // A line that leaves no text waiting in the sink gets neither HYPHEN nor NEWLINE.
        if (!sink_.HasPending())
            return;
        sink_.Flush();
        if (line.hyphenated)
            sink_.Instruction(u"HYPHEN");
        // first + handled is the index after the last one written. For a line from 0 to 10, a
        // range ending at 20 gives 10 < 20 and a NEWLINE; a range ending at 6 stops at 6 and gets
        // none.
        if (first + handled < end_)
            sink_.Instruction(u"NEWLINE");
    }

    // The hyperlink ends and starts, then the text anchor, at the index.
    void WriteMarks(int index)
    {
        for (const IDHyperlinkEvent& event : hyperlinks_.At(index))
        {
            // A hyperlink's start and end are written from one reading of the hyperlink.
            std::optional<HyperlinkInstructions>& data = hyperlinkData_[event.ordinal];
            // Read at whichever event comes first, so a range that starts inside a hyperlink still
            // gets the data for its end.
            if (!data)
                data = HyperlinkData(*event.hyperlink);
            sink_.FilteredInstruction(u"HYPERLINK", event.start ? data->on : data->off);
        }
        if (const auto found = anchors_.find(index); found != anchors_.end())
        {
            const auto& anchor = found->second;
            const bool named = anchor->GetNameUID() != host::kInvalidUID;
            // Colons separate the fields, so those within the name are escaped.
            sink_.FilteredInstruction(u"ANCHOR", content_xml::Reference(docId_, anchor->GetUID()) + L":" +
                                                     content_xml::EscapeColons(anchor->GetName()) + L":" +
                                                     content_xml::Boolean(named));
        }
    }

    // The data of a hyperlink's start and end instructions, filtered.
    struct HyperlinkInstructions
    {
        std::u16string on, off;
    };

    HyperlinkInstructions HyperlinkData(IDHyperlink& hyperlink) const
    {
        const int32_t docId = hyperlink.GetDocumentId(docId_);
        const std::wstring reference = content_xml::Reference(docId, hyperlink.GetUID());
        // The digit after the reference tells the two forms apart: 1 is followed by the URL, 2 by
        // the destination's reference, its name and the document id. Free text is escaped because
        // colons separate the fields.
        const std::wstring on =
            hyperlink.IsURL()
                ? L"on:" + reference + L":1:" + content_xml::EscapeColons(hyperlink.GetDestinationURL())
                : L"on:" + reference + L":2:" + content_xml::Reference(docId, hyperlink.GetDestinationUID()) +
                      L":" + content_xml::EscapeColons(hyperlink.GetDestinationName()) + L":" +
                      std::to_wstring(docId);
        return {ContentXmlSink::Filter(on), ContentXmlSink::Filter(L"off:" + reference)};
    }

    void WriteCharacter(int index, int forcedBreakKind)
    {
        const char16_t c = content_[static_cast<std::size_t>(index)];
        if (c == host::TextStories::kParagraphEnd)
        {
            // A break kind with a name replaces the paragraph end by that instruction; otherwise
            // the character stays in the text.
            if (const char16_t* name = content_xml::ForcedBreakName(forcedBreakKind))
                sink_.Instruction(name);
            else
                sink_.Append(c);
            return;
        }
        if (!content_xml::IsSpecialCharacter(c) || content_xml::StaysInText(c))
        {
            sink_.Append(c);
            return;
        }
        // When no footnote is written here, the character goes on to the plain instruction further
        // down.
        if (c == host::TextStories::kFootnoteCharacter &&
            content_xml::WriteFootnoteAt(sink_, doc_, story_.uid, index, docId_))
            return;
        if (c == host::TextStories::kAnchorCharacter)
        {
            // Both calls write straight to the parent, so the text before the object has to be
            // there first.
            sink_.Flush();
            writer_.WriteObjectReplacement(story_, index, sink_.GetParent());
            writer_.WriteInlineItem(story_, index, sink_.GetParent());
            return;
        }
        // The name of the character comes first, and the table or insertion point it stands for
        // follows it.
        sink_.Instruction(content_xml::SpecialCharacterName(c));
        if (c == host::TextStories::kTableCharacter)
            writer_.WriteTableGraphic(sink_.GetParent(), story_, index);
        else if (c == u'\uFEFF')
            content_xml::WriteInsertionPoint(sink_, story_, index);
    }

    CNorlaKivraXMLGenerator& writer_;
    host::UIDRef story_;
    host::Document& doc_;
    ContentXmlSink& sink_;
    // A copy taken once, so the indices of the walk refer to one fixed text.
    std::u16string content_;
    host::TextScanner scanner_;
    // Declared before hyperlinks_ and hyperlinkData_, which are built from it: members are
    // initialised in the order of declaration.
    std::shared_ptr<ArrayPtrIDHyperlink> hyperlinkList_;
    HyperlinkEventIndex hyperlinks_;
    // By the hyperlink's place in the list, once its first event is written.
    std::vector<std::optional<HyperlinkInstructions>> hyperlinkData_;
    std::map<int, std::shared_ptr<IDHyperlinkDestination>> anchors_;
    int32_t docId_;
    int start_, end_;
    host::UID lastFrame_ = host::kInvalidUID;
};
} // namespace

CNorlaKivraXMLGenerator::CNorlaKivraXMLGenerator(DOMDocument* document)
    : document_(document), ownsDocument_(document == nullptr)
{
    // A document given by the caller is used as it is; the skeleton below is only for the writer's
    // own.
    if (document_ != nullptr)
        return;
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
    document_ = implementation->createDocument(nullptr, u"QuenbyDoc", nullptr);
    DOMElement* root = document_->getDocumentElement();
    root->setAttribute(u"version", u"1");
    for (const char16_t* name : {u"CONTENT", u"LAYOUT", u"INTERACTIVE", u"ENTITY"})
        root->appendChild(document_->createElement(name));
}

CNorlaKivraXMLGenerator::~CNorlaKivraXMLGenerator()
{
    styles_.clear();
    // Releasing the document frees its nodes too, so elements taken from a standalone document
    // must not be used after the writer is gone.
    if (ownsDocument_)
        document_->release();
}

void CNorlaKivraXMLGenerator::AddListener(Listener* listener)
{
    // Removing the listener first keeps it in the list once. The pointer is not owned.
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
}

uint64_t CNorlaKivraXMLGenerator::MakeRange(int32_t start, int32_t end)
{
    // The casts through uint32_t keep a negative start from spreading its sign into the end's
    // half. Start 5 and end 12 give 0x0000000C00000005.
    return static_cast<uint64_t>(static_cast<uint32_t>(start)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(end)) << 32);
}

void CNorlaKivraXMLGenerator::PushTextStyle(host::Document& doc, host::UID text)
{
    auto style = std::make_unique<NorlaTextStyle>(&doc);
    style->SetHostObjects(std::make_shared<NorlaTextModel>(doc, text));
    styles_.push_back(std::move(style));
}

void CNorlaKivraXMLGenerator::PopTextStyle()
{
    // Needs a matching push, since pop_back() on an empty vector is undefined; ScopedTextStyle
    // pairs the two.
    styles_.pop_back();
}

NorlaTextStyle* CNorlaKivraXMLGenerator::CurrentTextStyle() const
{
    return styles_.empty() ? nullptr : styles_.back().get();
}

void CNorlaKivraXMLGenerator::WriteTextRange(const host::UIDRef& story, uint64_t range, DOMElement* parent,
                                             int32_t tagObjectType, int32_t tagObjectId)
{
    // The tags are stored before the checks, so they change even when nothing is written.
    tagObjectType_ = tagObjectType;
    tagObjectId_ = tagObjectId;
    auto* doc = dynamic_cast<host::Document*>(story.database);
    if (doc == nullptr || parent == nullptr || !doc->Contains(story.uid))
        return;
    const auto type = doc->GetType(story.uid);
    // A text that is not a story, such as a cell's or a note's, is written only while it has an
    // owner.
    if (type != host::ObjectType::Story && host::TextStories::GetOwner(*doc, story.uid) == host::kInvalidUID)
        return;
    const int length = static_cast<int>(host::TextStories::GetText(*doc, story.uid).size());
    const auto start = static_cast<int32_t>(range & 0xFFFFFFFFu);
    // An end past the text is cut to its length: 5 to 12 in a text of 8 becomes 5 to 8. A negative
    // end stays negative and fails the test below.
    const int end = std::min(static_cast<int32_t>(range >> 32), length);
    // A range the text does not hold writes nothing.
    if (start < 0 || start > end)
        return;
    WriteStoryRange(story, start, end, parent);
}

void CNorlaKivraXMLGenerator::WriteStoryRange(const host::UIDRef& story, int start, int end,
                                              DOMElement* parent)
{
    auto& doc = *dynamic_cast<host::Document*>(story.database);
    const int32_t docId = content_xml::DocumentIdOf(story.database);
    // The parent is marked before the walk, so it carries its references even when the range is
    // empty.
    if (const host::UID holder = content_xml::AnchoredItemOfStory(doc, story.uid);
        holder != host::kInvalidUID)
        parent->setAttribute(u"inlineref", NorlaXMLChConv(content_xml::Reference(docId, holder)).GetXMLCh());
    // The reference is to the cell's table, not to the cell.
    if (const host::UID cell = host::Tables::FindCell(doc, story.uid); cell != host::kInvalidUID)
        parent->setAttribute(u"tableref", NorlaXMLChConv(content_xml::Reference(
                                                             docId, host::Tables::GetTableOfCell(doc, cell)))
                                              .GetXMLCh());
    // Has to live until Run() returns, because WriteLine uses the current state without a null
    // check.
    ScopedTextStyle style(*this, doc, story.uid);
    ContentXmlSink sink(document_, parent);
    StoryRangeWalk(*this, story, sink, start, end).Run();
}
