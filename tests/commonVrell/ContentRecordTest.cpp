// Content records and their schemas, the node functions, and the entity trees built from the
// records the session substitute hands out.
#include "commonVrell/ContentManager/ContentNodeAttributes.h"
#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "commonVrell/ContentManager/ContentSchema.h"
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "tests/commonVrell/KivraFixture.h"

#include "common/Logger.h"
#include "common/NorlaXMLChConv.h"
#include "tests/support/TempFolder.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::Pair;

namespace
{
// Checks how content records number new nodes, what a schema says about an element's children and
// attributes, and how entity trees come out of the XML. The tests share this small schema, which
// holds a nested choice, attributes with a default, a fixed value or neither, and an element of
// simple type. A record made by NewRecord starts counting after 4, owns its document and goes with
// its last release. Documents parsed without a record are released by the test itself. The last
// fixture reaches the trees through the session's records.
const std::string kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="Doc"><xs:complexType>
    <xs:sequence>
      <xs:choice><xs:element ref="P"/><xs:element ref="GRAPHIC"/></xs:choice>
      <xs:element ref="Q"/>
    </xs:sequence>
    <xs:attribute name="nodeid" type="xs:string"/>
    <xs:attribute name="lastid" type="xs:string"/>
  </xs:complexType></xs:element>
  <xs:element name="P"><xs:complexType>
    <xs:attribute name="nodeid" type="xs:string"/>
    <xs:attribute name="a" type="xs:string" default="x"/>
    <xs:attribute name="b" type="xs:string" fixed="y"/>
    <xs:attribute name="c" type="xs:string"/>
  </xs:complexType></xs:element>
  <xs:element name="Q"><xs:complexType>
    <xs:attribute name="role" type="xs:string" fixed="picture"/>
  </xs:complexType></xs:element>
  <xs:element name="GRAPHIC"><xs:complexType/></xs:element>
  <xs:element name="Plain" type="xs:string"/>
</xs:schema>)";

// Goes from Xerces' UTF-16 over wide text to UTF-8, so that results compare with plain literals
// and print readably.
std::string Utf8(const XMLCh* text)
{
    return WideToUtf8(NorlaXMLChConv(text).GetWide());
}

// The document is taken over from the parser, which would otherwise delete it at the end of this
// function. The caller must release it or hand it to a record.
xercesc::DOMDocument* Parse(const std::string& xml)
{
    xercesc::XercesDOMParser parser;
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test");
    parser.parse(source);
    return parser.adoptDocument();
}

// A record as the session hands it out; counts how often it is destroyed.
class CountedRecord : public ContentRecord
{
public:
    // The second number is the entity's id, which the refusal of a node past the largest id names
    // as "entity 5".
    CountedRecord(xercesc::DOMDocument* document, int& destroyed)
        : ContentRecord(6, 5, document), destroyed_(destroyed)
    {
    }

protected:
    // Counts before the base class ends the record, since no member may be touched afterwards.
    void Destroy() override
    {
        ++destroyed_;
        ContentRecord::Destroy();
    }

private:
    // Refers to a variable of the test, so the count can still be read once the record is gone;
    // that variable has to outlive the record.
    int& destroyed_;
};

// The caller gets the record with one reference and gives it back through ReleaseContentRecord.
// The last node id is set to 4 here whatever the XML's "lastid" says, so the next node gets 5.
ContentRecord* NewRecord(const std::string& xml, int& destroyed, const std::string& schema = kSchema)
{
    auto* record = new CountedRecord(Parse(xml), destroyed);
    record->SetSchema(schema, L"test.xsd");
    record->SetLastNodeId(4);
    return record;
}

TEST(content_record, ConsecutiveNodeIdsAndLastId)
{
    int destroyed = 0;
    ContentRecord* record = NewRecord(R"(<Doc nodeid="1" lastid="4"/>)", destroyed);
    xercesc::DOMElement* root = record->GetDocument()->getDocumentElement();
    // Last id 4 gives 5 for the first node and 6 for the second, and the root's "lastid" follows
    // to 6.
    xercesc::DOMElement* first = ContentRecordAppendNewNode(*record, root, L"P");
    xercesc::DOMElement* second = ContentRecordAppendNewNode(*record, root, L"Q");
    // P's type declares "nodeid" too, and filling in defaults blanks declared attributes, so the 5
    // shows that the id outlasts that step.
    EXPECT_EQ(ContentNodeIdOf(first), 5);
    EXPECT_EQ(ContentNodeIdOf(second), 6);
    EXPECT_EQ(Utf8(root->getAttribute(u"lastid")), "6");
    EXPECT_TRUE(record->IsModified());
    EXPECT_EQ(Utf8(first->getAttribute(u"a")), "x");
    EXPECT_EQ(Utf8(first->getAttribute(u"b")), "y");
    // getAttribute answers an empty text for a missing attribute as well, so just hasAttribute
    // shows that "c" was really set.
    EXPECT_TRUE(first->hasAttribute(u"c"));
    EXPECT_EQ(Utf8(first->getAttribute(u"c")), "");
    ReleaseContentRecord(record);
    EXPECT_EQ(destroyed, 1);
}

// A record whose last node id is at or near the largest gives the ids up to it, then refuses the
// next node in words: nothing is made, never an id wrapped past the largest.
TEST(content_record, PastTheLargestIdANodeIsRefusedInWords)
{
    struct Case
    {
        int32_t last;
        std::vector<int32_t> made;
    };
    // With 2147483645 as the last id two nodes are still made, 2147483646 and 2147483647, and the
    // third is refused; starting from the largest, the first one already is.
    const Case cases[] = {
        {2147483647, {}}, {2147483646, {2147483647}}, {2147483645, {2147483646, 2147483647}}};
    for (const Case& one : cases)
    {
        int destroyed = 0;
        ContentRecord* record = NewRecord(R"(<Doc nodeid="1" lastid="4"/>)", destroyed);
        // Replaces the 4 that NewRecord set.
        record->SetLastNodeId(one.last);
        xercesc::DOMElement* root = record->GetDocument()->getDocumentElement();
        std::vector<int32_t> made;
        for (std::size_t i = 0; i < one.made.size(); ++i)
            made.push_back(ContentNodeIdOf(ContentRecordAppendNewNode(*record, root, L"P")));
        EXPECT_EQ(made, one.made) << one.last;
        // Taken right before the refused attempt. In the case that makes no node the attribute
        // still reads "4" from the XML while the record's last id is the largest, so it is
        // compared with this copy and not with the record.
        const std::string lastId = Utf8(root->getAttribute(u"lastid"));
        const XMLSize_t children = root->getChildElementCount();
        try
        {
            ContentRecordAppendNewNode(*record, root, L"P");
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "a node past the largest id, after " << one.last;
        }
        catch (const NorlaException& e)
        {
            EXPECT_EQ(e.Message(),
                      "The node cannot be made: entity 5 has used every node id up to the largest, "
                      "2147483647.");
        }
        EXPECT_EQ(root->getChildElementCount(), children) << "nothing is made";
        EXPECT_EQ(Utf8(root->getAttribute(u"lastid")), lastId);
        EXPECT_EQ(record->GetLastNodeId(), 2147483647);
        ReleaseContentRecord(record);
    }
}

TEST(content_record, DestroyedOnceAfterTheLastRelease)
{
    int destroyed = 0;
    ContentRecord* record = NewRecord("<Doc/>", destroyed);
    // Together with the reference it was made with, the record now has three, so the third release
    // is the one that destroys it.
    record->AddReference();
    record->AddReference();
    ReleaseContentRecord(record);
    ReleaseContentRecord(record);
    EXPECT_EQ(destroyed, 0);
    ReleaseContentRecord(record);
    EXPECT_EQ(destroyed, 1);
    // A null record is accepted and nothing happens.
    ReleaseContentRecord(nullptr);
}

TEST(content_record, SchemaQueries)
{
    ContentSchema schema;
    ASSERT_TRUE(schema.Load(kSchema));
    std::vector<std::wstring> children;
    // The choice nested in Doc's sequence is flattened into the list in document order, P before
    // Q.
    schema.AllowedChildElements(L"Doc", children);
    EXPECT_THAT(children, ElementsAre(L"P", L"Q")) << "GRAPHIC left out";
    std::vector<std::pair<std::wstring, std::wstring>> defaults;
    schema.DefaultAttributes(L"P", defaults);
    // Default and fixed values both come back as the value, an attribute with neither as empty
    // text. "nodeid" is declared for P as well but is not listed.
    EXPECT_THAT(defaults, ElementsAre(Pair(L"a", L"x"), Pair(L"b", L"y"), Pair(L"c", L"")));
    std::vector<std::wstring> none;
    schema.AllowedChildElements(L"Plain", none);
    schema.AllowedChildElements(L"Missing", none);
    EXPECT_TRUE(none.empty()) << "simple types and unknown names answer nothing";
    std::vector<std::wstring> pictures;
    // Of Doc's children Q alone declares "role" with the value "picture".
    schema.ChildElementsWithAttributeValue(L"Doc", L"role", L"picture", pictures);
    EXPECT_THAT(pictures, ElementsAre(L"Q"));
}

// Applying the defaults sets every attribute the element's type declares, "nodeid" included,
// over what the element held; an undeclared element or a null one is left alone.
TEST(content_record, ApplyDefaultsSetsEveryDeclaredAttribute)
{
    ContentSchema schema;
    ASSERT_TRUE(schema.Load(kSchema));
    // P starts with a declared attribute of its own value, a "nodeid" and the undeclared "d", so
    // overwriting and leaving alone show side by side.
    xercesc::DOMDocument* document =
        Parse(R"(<Doc nodeid="1"><P nodeid="7" a="mine" d="kept"/><Plain/></Doc>)");
    xercesc::DOMElement* p = document->getDocumentElement()->getFirstElementChild();
    schema.ApplyDefaults(p);
    // Here "nodeid" is blanked, unlike in the list of defaults, which leaves it out. Code that
    // applies the defaults to an existing node therefore has to set the id again afterwards.
    EXPECT_EQ(Utf8(p->getAttribute(u"nodeid")), "");
    EXPECT_EQ(Utf8(p->getAttribute(u"a")), "x");
    EXPECT_EQ(Utf8(p->getAttribute(u"b")), "y");
    EXPECT_TRUE(p->hasAttribute(u"c"));
    EXPECT_EQ(Utf8(p->getAttribute(u"d")), "kept") << "not declared, not touched";

    // Plain is of simple type and so has no attributes to set.
    xercesc::DOMElement* plain = p->getNextElementSibling();
    schema.ApplyDefaults(plain);
    EXPECT_EQ(plain->getAttributes()->getLength(), 0u);
    schema.ApplyDefaults(nullptr);
    document->release();
}

// The node filter answers every node kind, whatever mask it is given.
TEST(content_record, TheNodeFilterShowsEveryKind)
{
    KivraContentNodeFilterByIndex filter;
    EXPECT_EQ(filter.GetWhatToShow(), 0xFFFFu);
    // Asking for elements alone does not narrow the mask, which still has the sixteen low bits
    // set.
    filter.SetWhatToShow(xercesc::DOMNodeFilter::SHOW_ELEMENT);
    EXPECT_EQ(filter.GetWhatToShow(), 0xFFFFu);
}

TEST(content_record, FindNodeById)
{
    int destroyed = 0;
    // The children cover the edge cases: an id of 0, one that is no number, and the same id twice.
    ContentRecord* record = NewRecord(
        R"(<Doc nodeid="3" lastid="9"><P nodeid="0"/><P nodeid="x"/><Q nodeid="7"/><Q nodeid="7"/></Doc>)",
        destroyed);
    EXPECT_EQ(ContentRecordFindNodeById(*record, 3), record->GetDocument()->getDocumentElement());
    xercesc::DOMElement* seven = ContentRecordFindNodeById(*record, 7);
    ASSERT_NE(seven, nullptr);
    // Two nodes have id 7. The one before the first has id "x", the one before the second has 7,
    // so this tells which was found. The u16string makes it a comparison of text and not of
    // pointers.
    EXPECT_EQ(seven->getPreviousElementSibling()->getAttribute(u"nodeid"), std::u16string(u"x"))
        << "the first";
    // A node with "nodeid" 0 is there, yet it is not returned; 0 is also what an unreadable id
    // comes out as.
    EXPECT_EQ(ContentRecordFindNodeById(*record, 0), nullptr) << "node id 0 is never found";
    EXPECT_EQ(ContentRecordFindNodeById(*record, 8), nullptr);
    EXPECT_EQ(ContentRecordChildNameForAttribute(*record, record->GetDocument()->getDocumentElement(),
                                                 L"role", L"picture"),
              L"Q");
    ReleaseContentRecord(record);
}

TEST(content_record, NodeAttributes)
{
    xercesc::DOMDocument* document = Parse(
        R"(<Doc nodeid=" 12 " nofixedimagewidth="TRUE"><P nodeid="1x" nofixedimagewidth="true"/></Doc>)");
    const xercesc::DOMElement* root = document->getDocumentElement();
    // Spaces around the number are ignored, but the whole text has to be a number: "1x" gives 0
    // and not 1.
    EXPECT_EQ(ContentNodeIdOf(root), 12);
    EXPECT_EQ(ContentNodeIdOf(root->getFirstElementChild()), 0);
    EXPECT_FALSE(ContentNodeHasNoFixedImageWidth(root)) << "case matters";
    EXPECT_TRUE(ContentNodeHasNoFixedImageWidth(root->getFirstElementChild()));
    document->release();
}

TEST(content_record, BrokenSchemaLeavesAnEmptyHolder)
{
    ContentSchema schema;
    // The XML breaks off inside a tag. Load reports the failure by its result, and queries on the
    // empty holder answer nothing instead of failing.
    EXPECT_FALSE(schema.Load("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element"));
    EXPECT_TRUE(schema.IsEmpty());
    std::vector<std::wstring> children;
    schema.AllowedChildElements(L"Doc", children);
    EXPECT_TRUE(children.empty());
    EXPECT_FALSE(schema.Load(""));
}

TEST(content_record, SchemaImportIsNotFetched)
{
    // A real listener on the loopback address stands where the schema points, so that an attempt
    // to fetch would be seen.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system chooses a free one; getsockname below reads back which.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Has both an import and an include that point at the listener, next to declarations of its
    // own that must still load.
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:x="urn:x">
        <xs:import namespace="urn:x" schemaLocation=")" +
                               url + R"(/x.xsd"/>
        <xs:include schemaLocation=")" +
                               url + R"(/y.xsd"/>
        <xs:element name="Doc"><xs:complexType><xs:sequence><xs:element ref="P"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="P"><xs:complexType/></xs:element>
      </xs:schema>)";
    ContentSchema loaded;
    EXPECT_TRUE(loaded.Load(schema));
    std::vector<std::wstring> children;
    loaded.AllowedChildElements(L"Doc", children);
    EXPECT_THAT(children, ElementsAre(L"P"));
    // The system completes a connection to a listening socket before accept is called, so an
    // attempt made during Load would make the socket readable. Load has returned by now, so a
    // timeout of 0 is enough.
    pollfd pending{listener, POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "no connection reached the listener";
    close(listener);
}

// In a death test's child whose address space has 200 MB to spare: loads the schema, says what the
// log holds and exits 0 when it loaded, 1 when it did not.
[[noreturn]] void LoadInBoundedAddressSpace(const std::string& bytes, const std::filesystem::path& logs)
{
    // The limit is set relative to what the process already has mapped, since a fixed one could
    // fall below it. With 150000 kB mapped it becomes 150000 × 1024 + 209715200 = 363315200 bytes.
    long mappedKilobytes = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            mappedKilobytes = std::stol(line.substr(7));
    rlimit limit{};
    // Reads both limits first, so that the hard one is handed back as it was and just the soft one
    // changes.
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(mappedKilobytes) * 1024 + (200 << 20);
    setrlimit(RLIMIT_AS, &limit);
    Logger::Instance().SetFolder(logs);
    ContentSchema schema;
    const bool loaded = schema.Load(bytes);
    // A death test matches its pattern against the child's standard error, so the log has to be
    // copied there.
    std::fprintf(stderr, "%s", ReadWholeFile(Logger::Instance().CurrentFile()).c_str());
    std::fflush(stderr);
    // Leaves at once with the result as exit status, without running destructors or exit handlers.
    std::_Exit(loaded ? 0 : 1);
}

// A schema whose entity references add more than any XML from outside may (999 references to
// 300,000 characters, in a documentation's text or each the value of an attribute of one element)
// is not loaded, with a log line that says why, before the schema reader builds what they add
// (more than a gigabyte, as it reads namespaces); one within the bound loads.
TEST(content_record, ASchemaWhoseEntitiesAddPastTheBoundIsNotLoaded)
{
    // In this style the child starts the test program anew and runs this test up to the statement
    // under test, so it does not inherit the state of threads in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TempFolder logs("schema logs");
    std::string references, attributes;
    for (int i = 0; i < 999; ++i)
    {
        references += "&e;";
        // The attributes are numbered because XML does not allow the same name twice on one
        // element.
        attributes += " a" + std::to_string(i) + "=\"&e;\"";
    }
    // The entity is declared once with 300,000 characters. The first argument goes into the text
    // of the documentation element, the second into its start tag.
    const auto schema = [](const std::string& text, const std::string& given)
    {
        return "<!DOCTYPE xs:schema [<!ENTITY e \"" + std::string(300000, 'x') + "\">]>" +
               R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:annotation><xs:documentation)" +
               given + ">" + text +
               R"(</xs:documentation></xs:annotation><xs:element name="Doc"/></xs:schema>)";
    };
    // A regular expression, hence the escaped brackets around the log level.
    const char* const refused = "\\[WARN\\] content schema not loaded: line 1: its entity references add "
                                "more than 1000000 characters to the document";
    const struct
    {
        const char* name;
        std::string bytes;
        int status;
        const char* logged;
    } cases[] = {
        {"Text", schema(references, ""), 1, refused},
        {"AttributesOfOneElement", schema("", attributes), 1, refused},
        {"WithinTheBound", schema("&e;&e;", ""), 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case logs to a folder of its own, so that one case does not read the lines of
        // another.
        EXPECT_EXIT(LoadInBoundedAddressSpace(c.bytes, logs / c.name), testing::ExitedWithCode(c.status),
                    c.logged);
    }
}

TEST(entity_tree, NodeTypesByName)
{
    // The name has to match completely and in case: "Image", "images" and the empty name all give
    // 0, the code for no known type.
    const std::pair<std::wstring, int> cases[] = {
        {L"structure", 1}, {L"text", 2},     {L"image", 3}, {L"table", 4}, {L"math", 5},  {L"external", 6},
        {L"manual", 7},    {L"geometry", 8}, {L"Image", 0}, {L"", 0},      {L"images", 0}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(ContentNodeTypeFromName(name), code) << WideToUtf8(name);
}

TEST(entity_tree, BuildsNodesWithoutGraphicsIndexingTheLater)
{
    // Of the five children GRAPHIC and TABLEGRAPHIC are dropped with what they contain, which
    // leaves three.
    xercesc::DOMDocument* document = Parse(R"(<Doc nodeid="1" lastid="9" nodeType="structure">
        <P nodeid="7" nodeType="external" extra="e">outside</P>
        <GRAPHIC><P nodeid="8"/></GRAPHIC>
        <TABLEGRAPHIC/>
        <Q nodeid="7" nodeType="text">inside</Q>
        <P nodeid="z" nodeType="text"/>
      </Doc>)");
    TarvoContentManagerUtil::EITree tree;
    tree.BuildFromXml(document);
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.lastId, 9);
    EXPECT_EQ(tree.root->nodeType, 1);
    ASSERT_EQ(tree.root->children.size(), 3u) << "no GRAPHIC subtrees";
    const auto& external = *tree.root->children[0];
    EXPECT_EQ(external.text, L"outside");
    // "nodeid" and "nodeType" become fields of the node, so the attribute list keeps just the
    // rest.
    EXPECT_THAT(external.attributes, ElementsAre(Pair("extra", L"e")));
    EXPECT_EQ(tree.root->children[1]->text, L"") << "only external and manual nodes keep text";
    // The first node with id 7 stays in the tree and is merely not reachable through the index.
    // ContentRecordFindNodeById settles the same clash the other way and gives the first.
    EXPECT_EQ(tree.index.at(7), tree.root->children[1].get()) << "of two node ids 7 the later";
    EXPECT_FALSE(tree.index.contains(8));
    EXPECT_EQ(tree.root->children[2]->nodeId, 0);
    // The attribute says "text", which would be 2, but without a readable id the type is not taken
    // over.
    EXPECT_EQ(tree.root->children[2]->nodeType, 0) << "a node id that is no number";
    EXPECT_EQ(tree.root->children[0]->parent, tree.root.get());
    document->release();
}

// The tree's last id is read whole: past the largest id it is the largest, never a tree left unbuilt.
TEST(entity_tree, LastIdIsReadWholeAndBounded)
{
    // Thirteen digits with leading zeros are still 12, so the length alone does not decide. One
    // past the largest, 2147483648, is held at 2147483647, and so is a number too long for 64
    // bits.
    const std::pair<std::string, int32_t> cases[] = {{"9", 9},
                                                     {"0000000000012", 12},
                                                     {"2147483647", 2147483647},
                                                     {"2147483648", 2147483647},
                                                     {"9999999999", 2147483647},
                                                     {"123456789012345678901234567890", 2147483647}};
    for (const auto& [text, last] : cases)
    {
        xercesc::DOMDocument* document =
            Parse(R"(<Doc nodeid="1" lastid=")" + text + R"("><P nodeid="2" nodeType="text"/></Doc>)");
        TarvoContentManagerUtil::EITree tree;
        tree.BuildFromXml(document);
        EXPECT_NE(tree.root, nullptr) << text;
        EXPECT_EQ(tree.lastId, last) << text;
        // Shows that the children were built too, not just the root.
        EXPECT_TRUE(tree.index.contains(2)) << text;
        document->release();
    }
}

TEST(entity_tree, EmptyLastIdBuildsNothing)
{
    // An empty "lastid" stops the build before the root, although the nodes themselves are well
    // formed; a number that is too large does not.
    xercesc::DOMDocument* document = Parse(R"(<Doc nodeid="1" lastid=""><P nodeid="2"/></Doc>)");
    TarvoContentManagerUtil::EITree tree;
    tree.BuildFromXml(document);
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_TRUE(tree.index.empty());
    document->release();
}

// Adds nothing to KivraFixture but a suite name of its own; its tests need the session, while the
// trees above are built from plain XML.
class entity_tree_records : public KivraFixture
{
};

TEST_F(entity_tree_records, LoadedOnceFromTheSessionsRecord)
{
    // Stores the record as entity 12 in the session, from where GetEITree loads it by that id.
    ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(
        6, 12, R"(<Doc nodeid="1" lastid="3"><P nodeid="3"/></Doc>)", kSchema, L"doc.xsd"));
    TarvoContentManagerUtil util;
    TarvoContentManagerUtil::EITree& tree = util.GetEITree(12);
    EXPECT_EQ(tree.eiId, 12);
    EXPECT_EQ(tree.lastId, 3);
    EXPECT_FALSE(tree.schema.IsEmpty());
    // The same address means that the second call gave back the kept tree instead of building
    // another.
    EXPECT_EQ(&util.GetEITree(12), &tree) << "cached";
    // An unknown id gives an empty tree and not an exception, so callers have to look at the root
    // or at the id, which stays 0.
    const TarvoContentManagerUtil::EITree& missing = util.GetEITree(13);
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_EQ(missing.eiId, 0);
}

TEST_F(entity_tree_records, RecordWithBrokenSchemaStillBuilds)
{
    // The session takes the record with its cut-off schema; the failure shows when the tree is
    // loaded, and there it costs the schema but not the nodes.
    ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 14, R"(<Doc nodeid="1" lastid="1"/>)",
                                                         "<xs:schema", L"broken.xsd"));
    TarvoContentManagerUtil util;
    const TarvoContentManagerUtil::EITree& tree = util.GetEITree(14);
    EXPECT_NE(tree.root, nullptr);
    EXPECT_TRUE(tree.schema.IsEmpty());
}
} // namespace
