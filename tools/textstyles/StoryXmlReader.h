#pragma once
// Reads content XML into a text of a document by the reader's steps: each processing
// instruction is offered to the text style first; after each run of text the pending paragraph
// and character values become host attributes (the paragraph values reach the following
// paragraphs too, which carry what is not written again, as inserted text carries the character
// values before it); tables and cells take their values through the two entry points of the
// text style. A value that is not a number fails the attributes of its run: that is logged and
// reading goes on.
//
// Runs are gathered and put into the text together (before a table, and at the end), so that a
// story of many runs is written into the document once.

#include "host/text/Tables.h"
#include "host/text/TextStrands.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

class NorlaTextModel;
class NorlaTextStyle;

class StoryXmlReader
{
public:
    explicit StoryXmlReader(host::Document& doc) : doc_(doc) {}

    void Read(const xercesc::DOMElement& root, host::UID text);
    // One line per run or table value that could not be applied.
    const std::vector<std::wstring>& GetProblems() const { return problems_; }

private:
    // Runs of text read, each naming its format among the distinct formats met: most runs share
    // a format with others, and a format is kept and encoded once.
    struct FormatRuns
    {
        std::vector<host::StrandRun> formats; // each kept once, as read
        std::vector<char> selfEqual;          // whether each format equals itself (no NaN in it)
        std::vector<host::FormatRun> runs;
        std::unordered_multimap<std::size_t, int> byHash;
        int current = -1; // the format reached, when it is known
        // The format that values applied to a format made, by the two and the style applied.
        struct Step
        {
            int from;
            host::UID style;
            host::AttributeList values;
            int to;
        };
        std::unordered_multimap<std::size_t, Step> steps;

        void Clear();
        // The format reached from `from` by the values and style (merged into `reached`).
        int Follow(int from, host::UID style, const host::AttributeList& values,
                   const host::StrandRun& reached);
        // Lengthens the last run when it has the format reached (as equal neighbours join),
        // else adds a run.
        void Extend(int length, const host::StrandRun& reached);
        int Find(const host::StrandRun& format);
    };
    // Text read but not yet in the document, with the formatting of each run.
    struct Pending
    {
        host::UID text = host::kInvalidUID;
        int at = 0;
        std::u16string content;
        host::StrandRun paragraph; // the formatting reached so far
        host::StrandRun character;
        FormatRuns paragraphRuns;
        FormatRuns characterRuns;
        // What the text style reads the text through, until the pending runs go into it.
        std::shared_ptr<NorlaTextModel> model;
    };
    struct TableSize
    {
        int rows = 0;
        int columns = 0;
    };
    void ReadChildren(const xercesc::DOMNode& parent, Pending& pending, NorlaTextStyle& style,
                      TableSize& table);
    void Start(Pending& pending, host::UID text) const;
    // The pending values of the style, merged into the formatting reached.
    void TakePending(Pending& pending, NorlaTextStyle& style);
    void AddRun(Pending& pending, const std::u16string& content, NorlaTextStyle& style);
    void Flush(Pending& pending);
    void ReadTable(const xercesc::DOMElement& element, Pending& pending, NorlaTextStyle& style,
                   const TableSize& table);
    void ReadCell(const xercesc::DOMNode& cell, host::UID table, const host::CellArea& area,
                  NorlaTextStyle& style);
    void Report(const std::wstring& what, const std::exception& failure);

    host::Document& doc_;
    std::vector<std::wstring> problems_;
};
