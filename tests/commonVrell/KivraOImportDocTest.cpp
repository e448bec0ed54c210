// The import order against the stand-in server and its demo fixture: an open local document
// registered as a new layout document, bound to the server's records, with the server's adverts,
// its entities renumbered in boxes and insertion points, saved as the working copy; and what
// stays of the open document when the registration fails.

#include "tests/commonVrell/ImportModelServer.h"
#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraOImportDoc.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/text/TextStories.h"
#include "host/text/TrackChanges.h"
#include "session/api/ITarvoPageMarks.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireRecord.h"

#include "common/SCErrorTypes.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The instance goes out with the request; the workflow does not, and is expected in the document's
// record after the import.
constexpr int32_t kInstance = 1, kWorkflow = 1;
// Entity ids in the local document. kOldEI is on two boxes and has to give way to a server id,
// kOtherEI is on the box of type 100, and kUncreatedEI stands in an insertion point alone and has
// to survive unchanged.
constexpr int32_t kOldEI = 900, kOtherEI = 55, kUncreatedEI = 77;

// The constructor fills a request for Portada.indd, BuildLocalDocument opens a document of that
// name, and Run lets a new order work on both. A test may change request_ or script the server
// between these steps, then reads the document's records, the server model and the requests
// received.
class ImportDoc : public OrderServerFixture
{
protected:
    ImportDoc()
    {
        request_.m_NombreDoc = L"Portada.indd";
        request_.m_idInstPub = kInstance;
        request_.mIdObjFunc = 4;
        AddPage(1, 1);
        AddPage(2, 1);
        AddPage(3, 5); // no page of its own
    }

    void AddPage(int number, int position)
    {
        // Each record is allocated on its own, so its address stays good when infos_ grows.
        auto& info = *infos_.emplace_back(std::make_unique<mkivra__InfoImportDoc>());
        info.m_NumPagDoc = number;
        info.m_PosInsert = position;
        info.m_nNumTintas = 4;
        info.m_nModulosH = 5;
        info.m_nModulosV = 8;
        info.m_nMedianilH = 4000;
        info.m_nMedianilV = 3000;
        pointers_.push_back(&info);
        // Set again after each push_back, because growing the vector may move its array and leave
        // the request with an old pointer.
        request_.m_InfoImportDoc = pointers_.data();
        request_.__sizeInfoImportDoc = static_cast<int>(pointers_.size());
    }

    // Usable after BuildLocalDocument; until then doc_ is null.
    host::Document& D() { return *doc_; }
    // The page number counts from 0 and picks the spread. The bars in the text are the places of
    // insertion points, whose ids MarkInsPoints sets afterwards.
    host::UID Frame(int page, double top, const std::u16string& text, int32_t eiId, int32_t eiType)
    {
        const host::UID frame = host::TextStories::CreateTextFrame(
            D(), D().GetSpreads()[static_cast<std::size_t>(page)], D().GetLayers().front(),
            {40, top, 300, 60}, WithInsPoints(text));
        NorlaVrellItemData data(VrellPageItem(&D(), frame));
        data.SetEIId(eiId);
        data.SetEIType(eiType);
        return frame;
    }
    // The local document: two boxes of one entity (one holding its insertion point and that of an
    // entity the import does not create), a box whose type is no entity's, and a box with a
    // box id, a snapshot and a preview.
    void BuildLocalDocument()
    {
        doc_ = &App().NewDocument(L"Portada.indd", 2, 595, 842);
        // Two boxes on different pages share one entity id and type, so the import has to create
        // one entity for both and not one per box.
        first_ = Frame(0, 40, u"Titular |y |fin", kOldEI, 101);
        second_ = Frame(1, 40, u"Sigue", kOldEI, 101);
        typed_ = Frame(0, 200, u"Pie", kOtherEI, 100);
        NorlaVrellItemData(VrellPageItem(&D(), first_)).SetTagObjectType(6);
        {
            NorlaVrellItemData data(VrellPageItem(&D(), first_));
            data.SetTagObjectType(6);
            // The tag carries the entity id a second time, so it must be renumbered along with the
            // box record.
            data.SetTagObjectId(kOldEI);
        }
        // The ids follow the order of the bars in the text: the first point gets 900, the second
        // 77.
        MarkInsPoints({&D(), host::TextStories::GetStory(D(), first_)}, {kOldEI, kUncreatedEI});
        previewed_ = Frame(1, 300, u"Foto", 0, 0);
        NorlaVrellItemData data(VrellPageItem(&D(), previewed_));
        // Box id 7 and the preview data are local leftovers; a successful import replaces the one
        // and clears the others.
        data.SetBoxId(7);
        data.SetSnapshotHash("abc");
        data.SetHasPreview(true);
        data.SetPreviewName(L"prev.png");
    }

    // Starts a fresh order on the same request, so a test can run a second import after a failed
    // one. Wait comes before the error code is read, since the result counts once the order has
    // finished. The order stays in order_ for checks on its message.
    KivraOImportDoc& Run(int32_t expectedError = 0)
    {
        order_ = std::make_unique<KivraOImportDoc>(&request_, true);
        order_->Run();
        order_->Wait();
        EXPECT_EQ(order_->GetErrorCode(), expectedError) << WideToUtf8(order_->GetMessage());
        return *order_;
    }
    NorlaVrellItemData::Stored Record(host::UID box)
    {
        return NorlaVrellItemData(VrellPageItem(&D(), box)).GetStored();
    }
    // The count starts at 0 and must stay below the number of insertion points in the story, as
    // the index is not checked.
    int32_t InsPointOf(host::UID frame, int nth)
    {
        return InsPoints({&D(), host::TextStories::GetStory(D(), frame)})[static_cast<std::size_t>(nth)]
            .second;
    }

    // Declared before order_, which holds the request's address: members are destroyed in reverse
    // order, so the order goes before the request and the page records it points to.
    mkivra__ImportDocument_Request request_;
    std::vector<std::unique_ptr<mkivra__InfoImportDoc>> infos_;
    std::vector<mkivra__InfoImportDoc*> pointers_;
    std::unique_ptr<KivraOImportDoc> order_;
    host::Document* doc_ = nullptr;
    host::UID first_ = 0, second_ = 0, typed_ = 0, previewed_ = 0;
};
} // namespace

TEST_F(ImportDoc, TheOpenDocumentIsRegisteredBoundAndSavedAsItsWorkingCopy)
{
    BuildLocalDocument();
    // Changes tracked in the local document are taken as they stand.
    const host::UID tracked = host::TextStories::GetStory(D(), second_);
    // Tracking starts after the text was made, so the inserted "Y " is the one change counted. The
    // import has to accept it and switch tracking off, leaving "Y Sigue".
    host::TrackChanges::SetTracking(D(), {tracked}, true);
    host::TextStories::ReplaceText(D(), tracked, 0, 0, u"Y ");
    ASSERT_EQ(host::TrackChanges::CountChanges(D(), tracked), 1);
    int refreshed = 0;
    {
        // The replaced callback must be in place while the order runs.
        ScopedWorkflowSeams workflow;
        workflow->refreshContentPalette = [&] { ++refreshed; };
        Run();
    }
    EXPECT_EQ(refreshed, 1) << "the content palette shows the imported entities";
    EXPECT_FALSE(host::TrackChanges::IsTracking(D(), tracked));
    EXPECT_EQ(host::TrackChanges::CountChanges(D(), tracked), 0);
    EXPECT_EQ(host::TextStories::GetText(D(), tracked).substr(0, 7), u"Y Sigue");

    // What the server was asked.
    const auto requests = RequestsOf(SCRegisterDocPages::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const WireItem& params = requests[0].params;
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::Item0), 1);
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::PubInstanceId), kInstance);
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::ObjFuncId), 4);
    EXPECT_EQ(wire::Get(params, SCRegisterDocPages::DocumentName), L"Portada.indd");
    EXPECT_FALSE(wire::Get(params, SCRegisterDocPages::AsTemplate));
    const auto& sentPages = wire::Get(params, SCRegisterDocPages::Pages);
    // The request describes three pages, but the document has two, so the entry for page 3 is not
    // sent.
    ASSERT_EQ(sentPages.size(), 2u);
    // The run 4000, 3000, 5, 8, 4 holds the gutters, modules and inks from AddPage, and the 2
    // after it is the page number.
    EXPECT_EQ(
        Describe(sentPages[1]),
        "array[int:0, int:1, int:4000, int:3000, int:5, int:8, int:4, int:2, empty, empty, empty, empty, "
        "empty, empty, empty, empty, empty, int:1, empty, empty]");
    const auto& sentEIs = wire::Get(params, SCRegisterDocPages::Entities);
    // One entity for the two boxes with id 900. Neither the box of type 100 nor the insertion
    // point with id 77 adds another.
    ASSERT_EQ(sentEIs.size(), 1u);
    EXPECT_EQ(wire::Get(sentEIs[0], SDCreateEI::EIId), kOldEI);

    // The document is the server's new document now.
    const KivraDocument document(&D(), host::Database::kRootUID);
    const int32_t docId = document.GetDocId();
    const ContentModel::Document* registered = Model().FindDocument(docId);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(document.GetDocKind(), kKivraDocLayout);
    EXPECT_EQ(document.GetCEId(), kWorkflow);
    EXPECT_EQ(document.GetInstPupId(), kInstance);
    const auto& serverPages = wire::Get(registered->record, SDInfoDoc::Pages);
    ASSERT_EQ(serverPages.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const NorlaVrellPageData page(document.GetPageByIndex(i));
        EXPECT_EQ(page.GetPageId(), wire::Get(serverPages[static_cast<std::size_t>(i)], SDInfoPages::PageId));
        EXPECT_EQ(page.GetEIId(), wire::Get(serverPages[static_cast<std::size_t>(i)], SDInfoPages::EIId));
    }
    // The check-in value is the server id of the first page.
    EXPECT_EQ(document.GetCheckInValue(), wire::Get(serverPages[0], SDInfoPages::PageId));

    // The entity created for the boxes: its new id in both boxes and in its insertion point.
    int32_t newEI = 0;
    // Entities of kind 1 are passed over, which leaves the one made for the boxes. If there were
    // none, newEI would stay 0 and the check below would end the test.
    for (const WireItem& ei : wire::Get(registered->record, SDInfoDoc::EIs))
        if (wire::Get(ei, SDInfoEI::Kind) != 1)
            newEI = wire::Get(ei, SDInfoEI::EIId);
    ASSERT_NE(newEI, 0);
    EXPECT_TRUE(document.IsEICheckedOut(newEI));
    for (host::UID box : {first_, second_})
    {
        const auto record = Record(box);
        EXPECT_EQ(record.eiId, newEI);
        EXPECT_EQ(record.eiType, 101);
        EXPECT_NE(record.boxId, 0);
        EXPECT_EQ(record.documentId, docId);
    }
    EXPECT_EQ(Record(first_).tagObjectId, newEI);
    EXPECT_EQ(InsPointOf(first_, 0), newEI);
    // Id 77 has no counterpart among the created entities, so the insertion point keeps it.
    EXPECT_EQ(InsPointOf(first_, 1), kUncreatedEI);
    // A box of no entity's type joins its page's entity; the other box loses its snapshot and preview.
    EXPECT_NE(Record(typed_).eiType, 100);
    // The box lies on the first page, hence the entity of serverPages[0].
    EXPECT_EQ(Record(typed_).eiId, wire::Get(serverPages[0], SDInfoPages::EIId));
    EXPECT_EQ(Record(previewed_).snapshotHash, "");
    EXPECT_EQ(Record(previewed_).previewName, L"");
    EXPECT_NE(Record(previewed_).boxId, 7);

    // The advert the instance's import layout gives the first page.
    std::vector<KivraPageItem> items;
    KivraPage(&D(), document.GetPageByIndex(0).GetUID()).GetPageItems(items, true, true, true, true);
    const auto advert = std::find_if(items.begin(), items.end(),
                                     [](const KivraPageItem& item)
                                     { return item.GetItemKind() == 1 && item.GetItemId() == 7001; });
    // Ends the test before the iterator is dereferenced if the advert is not there.
    ASSERT_NE(advert, items.end());
    EXPECT_EQ(advert->GetRelativeVirtualPath(), L"anuncios/faldon-1.png");
    const fs::path folder = Repository() / "Paginas" / std::to_string(docId);
    EXPECT_TRUE(fs::exists(folder / "faldon-1.png"));

    // The working copy: the server's name with the requested name's extension.
    const fs::path copy = folder / "Portada.indd.indd";
    std::wstring path;
    ASSERT_TRUE(document.GetFilePath(path));
    // The document was registered as Portada.indd, extension included, and the working copy adds
    // the extension to that name, which gives .indd twice.
    EXPECT_EQ(WideToPath(path), copy);
    KivraDocument saved;
    // Closed first, so that Open reads the saved file and not the document in memory. The ids
    // compared below were copied out earlier, as D() must not be used from here on.
    App().CloseDocument(D());
    ASSERT_TRUE(saved.Open(PathToWide(copy), false));
    EXPECT_EQ(saved.GetDocId(), docId);
    EXPECT_TRUE(saved.IsEICheckedOut(newEI));
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
}

using import_model::kModelDocument;

// Pages whose import layout names a model page take the model's template boxes, with the tag
// texts put in, its order and both template marks; a model that cannot be fetched is a warning
// naming it, and the import still succeeds.
TEST_F(ImportDoc, ModelPagesGiveTemplateBoxesTagsOrderAndMarks)
{
    TempFolder models("import-models");
    // The layouts and the model have to be served before Run, which asks for them.
    import_model::ServeLayoutsAndModel(App(), models.Path(), Model().Store());

    BuildLocalDocument();
    Run();
    // Cleared before the first ASSERT, so that a failure there leaves no scripted reply behind.
    StandInServer().ClearScript(SCGetDocuments::kCode);
    const auto fetched = RequestsOf(SCGetDocuments::kCode);
    // Both pages use the model, yet it is fetched with a single request.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(wire::Get(fetched[0].params, SCGetDocuments::Item1), std::vector<int32_t>{kModelDocument});

    const KivraDocument document(&D(), host::Database::kRootUID);
    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const KivraPage page(&D(), document.GetPageByIndex(index).GetUID());
        std::vector<KivraPageItem> items;
        page.GetPageItems(items, true, true, true, true);
        std::vector<std::u16string> templates;
        // Imported boxes of the local document are skipped here, so the list shows just what came
        // from the model.
        for (const KivraPageItem& item : items)
            if (item.IsTemplate())
                templates.push_back(
                    host::TextStories::GetText(D(), host::TextStories::GetStory(D(), item.GetUID())));
        ASSERT_EQ(templates.size(), 1u) << "the model's template box alone";
        // rfind from position 0 is a test for the start of the text; whatever follows the date is
        // left open.
        EXPECT_EQ(templates[0].rfind(u"Edición del 2 de marzo", 0), 0u)
            << WideToUtf8(Utf16ToWide(templates[0].data(), templates[0].size()));
        EXPECT_EQ(page.GetOrder(), 1);
        const auto marks =
            host::QueryObjectInterface<ITarvoPageMarks>(page.GetUIDRef(), tarvo::session::kPageMarksIID);
        ASSERT_NE(marks, nullptr);
        EXPECT_TRUE(marks->GetTemplateMarkA());
        EXPECT_TRUE(marks->GetTemplateMarkB());
    }
    EXPECT_EQ(KivraDocument(kModelDocument, kKivraDocLayout).IsValid(), false) << "the model is closed again";
}

TEST_F(ImportDoc, AModelThatCannotBeFetchedIsAWarningNamingIt)
{
    TempFolder models("import-models");
    import_model::ServeLayouts(models.Path(), Model().Store());
    ScriptedReply refusal;
    refusal.error = {ERR_NODOC, L"No such document."};
    StandInServer().ScriptReply(SCGetDocuments::kCode, refusal);

    BuildLocalDocument();
    // The order reports its own code and not the ERR_NODOC of the refusal; the server's text comes
    // through at the end of the message.
    Run(ERR_FICHERO_NO_EXISTE);
    StandInServer().ClearScript(SCGetDocuments::kCode);
    EXPECT_EQ(order_->GetMessage(), L"The model documents 105 could not be fetched: No such document.");
    const KivraDocument document(&D(), host::Database::kRootUID);
    EXPECT_NE(document.GetDocId(), 0) << "the document is on the server all the same";
}

TEST_F(ImportDoc, AnUnknownNameIsError9AndNothingIsSent)
{
    BuildLocalDocument();
    // The open document is called Portada.indd. A name without the extension does not match it,
    // and the order stops before it contacts the server.
    request_.m_NombreDoc = L"Portada";
    Run(ERR_NODOC);
    EXPECT_EQ(order_->GetMessage(), L"");
    EXPECT_TRUE(RequestsOf(SCRegisterDocPages::kCode).empty());
    EXPECT_EQ(KivraDocument(&D(), host::Database::kRootUID).GetDocId(), 0);
}

TEST_F(ImportDoc, AFailedRegistrationLeavesTheOpenDocumentAsItWas)
{
    BuildLocalDocument();
    const auto before = Record(previewed_);
    // The record of the box of type 100, whose entity and type a successful import changes.
    const auto firstBefore = Record(typed_);
    // Set by hand, so that a flag cleared on the way through the failed runs shows up below.
    D().SetModified(true);

    ScriptedReply refused;
    refused.error = {ERR_IMPORTDOC, L"Instance closed"};
    StandInServer().ScriptReply(SCRegisterDocPages::kCode, refused);
    Run(ERR_IMPORTDOC);
    EXPECT_EQ(order_->GetMessage(), L"Instance closed");
    // The second failure is a fault instead of a reply with an error, and gives ERR_SOAP.
    StandInServer().ScriptFault(SCRegisterDocPages::kCode, {});
    Run(ERR_SOAP);
    StandInServer().ClearScript(SCRegisterDocPages::kCode);

    EXPECT_EQ(D().GetName(), L"Portada.indd");
    // An empty juce::File means that the document still has no file, so neither failed run saved
    // it.
    EXPECT_EQ(D().GetFile(), juce::File());
    EXPECT_TRUE(D().IsModified());
    EXPECT_EQ(Record(previewed_), before);
    EXPECT_EQ(Record(typed_), firstBefore);
    EXPECT_EQ(KivraDocument(&D(), host::Database::kRootUID).GetDocId(), 0);
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));

    // The same document imports afterwards.
    Run();
    // An id from the server shows that the two failures left nothing in the document that blocks a
    // later import.
    EXPECT_NE(KivraDocument(&D(), host::Database::kRootUID).GetDocId(), 0);
}

TEST_F(ImportDoc, AsATemplateNoAdvertIsPlaced)
{
    BuildLocalDocument();
    // The first page receives advert 7001 in a normal import; with this flag the whole document
    // must stay without items of kind 1.
    request_.m_asTemplate = true;
    Run();
    EXPECT_TRUE(wire::Get(RequestsOf(SCRegisterDocPages::kCode)[0].params, SCRegisterDocPages::AsTemplate));
    std::vector<KivraPageItem> items;
    KivraDocument(&D(), host::Database::kRootUID).GetPageItems(items, true, true, true, true);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const KivraPageItem& item) { return item.GetItemKind() == 1; }));
}
