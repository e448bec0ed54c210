// The session's content entities and the annotation lists it keeps for the spreads of open
// documents.

#include "session/api/ITarvoAnnotationList.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "session/api/SessionInterfaceIDs.h"
#include "session/TarvoSession.h"
#include "tests/support/TempFolder.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace tarvo::session;

namespace
{
class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
};

class Mark : public NorlaAnnotShape
{
public:
    int32_t GetKind() const override { return 1; }

protected:
    bool WriteShape(NorlaSerializer&) const override { return true; }
    bool ReadShape(NorlaSerializer&) override { return true; }
};

class SessionContent : public testing::Test
{
protected:
    SessionContent() { tarvo_.Register(session_); }

    std::unique_ptr<ITarvoAnnotationList> ListOf(host::Document& doc, host::UID uid)
    {
        return host::QueryObjectInterface<ITarvoAnnotationList>({&doc, uid}, kSpreadAnnotationListIID);
    }
    std::wstring RootText(int32_t id)
    {
        TarvoContentEntity* entity = tarvo_.ContentManager().QueryContentEntity(6, id, true, false);
        if (entity == nullptr)
            return L"(none)";
        const std::wstring text =
            NorlaXMLChConv(entity->GetContentXML()->getDocumentElement()->getTextContent()).GetWide();
        ReleaseContentRecord(entity);
        return text;
    }

    // Declared first: the content entities hold XML documents until the session goes.
    XercesScope xerces_;
    TempFolder folder_{"content"};
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
};
} // namespace

TEST_F(SessionContent, AnnotationListsBelongToTheSpreadsOfOpenDocuments)
{
    host::Document& doc = session_.GetApplication().NewDocument(L"a", 2);
    const std::vector<host::UID> spreads = doc.GetSpreads();
    auto mark = std::make_unique<Mark>();
    mark->SetAuthorId(4);
    NorlaAnnotShapeList::Add(ListOf(doc, spreads[0])->GetList(), std::move(mark));

    std::vector<NorlaAnnotShape*> shapes;
    NorlaAnnotShapeList::GetShapes(ListOf(doc, spreads[0])->GetList(), shapes);
    ASSERT_EQ(shapes.size(), 1u) << "every query reaches the one list of the spread";
    EXPECT_EQ(shapes[0]->GetList(), &ListOf(doc, spreads[0])->GetList());
    shapes.clear();
    NorlaAnnotShapeList::GetShapes(ListOf(doc, spreads[1])->GetList(), shapes);
    EXPECT_TRUE(shapes.empty());
    EXPECT_EQ(ListOf(doc, doc.GetPages(spreads[0]).front()), nullptr) << "pages have none";

    const juce::File file((folder_.Path() / "a.tdoc").string());
    session_.GetApplication().SaveDocumentAs(doc, file);
    session_.GetApplication().CloseDocument(doc);
    host::Document& again = session_.GetApplication().OpenDocument(file);
    NorlaAnnotShapeList::GetShapes(ListOf(again, spreads[0])->GetList(), shapes);
    EXPECT_TRUE(shapes.empty()) << "the session keeps them only while the document is open";
}

TEST_F(SessionContent, ContentEntitiesAreCountedAndReplaced)
{
    SessionContentManager& manager = tarvo_.ContentManager();
    EXPECT_EQ(RootText(5), L"(none)");
    ASSERT_TRUE(manager.PutContentEntity(6, 5, "<EI><CONTENT>uno</CONTENT></EI>"));
    TarvoContentEntity* held = manager.QueryContentEntity(6, 5, true, false);
    held->SetModified(true);
    ASSERT_TRUE(manager.PutContentEntity(6, 5, "<EI><CONTENT>dos</CONTENT></EI>"));
    EXPECT_EQ(NorlaXMLChConv(held->GetContentXML()->getDocumentElement()->getTextContent()).GetWide(),
              std::wstring(L"uno"))
        << "a holder keeps the entity it was given";
    ReleaseContentRecord(held);
    EXPECT_EQ(RootText(5), L"dos");
    EXPECT_FALSE(manager.PutContentEntity(6, 5, "<EI><CONTENT>"));
    EXPECT_EQ(RootText(5), L"dos") << "XML that does not parse replaces nothing";
    EXPECT_EQ(manager.QueryContentEntity(16, 5, true, false), nullptr) << "kind and id name the entity";
}

TEST_F(SessionContent, ContentXMLLoadsNothingFromOutside)
{
    const auto secret = folder_.Path() / "secret.txt";
    std::ofstream(secret) << "SECRET";
    const std::string xml =
        "<!DOCTYPE EI [<!ENTITY s SYSTEM \"file://" + secret.string() + "\">]><EI>a&s;b</EI>";
    const bool kept = tarvo_.ContentManager().PutContentEntity(6, 9, xml);
    EXPECT_TRUE(!kept || RootText(9).find(L"SECRET") == std::wstring::npos);
}
