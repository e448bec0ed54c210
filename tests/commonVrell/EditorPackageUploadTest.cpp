// Uploading a layout document's editor package against the stand-in server: the related editor
// document is created with the first page's size (0 by 0 without pages), the package uploaded to
// it, and the package file deleted afterwards.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCUploadEditorDocument.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class editor_package_upload : public OrderServerFixture
{
};

// Gives -1 when the request has no item at the position, so a dimension that was never sent cannot
// pass for the 0 expected of a document without pages.
float Dimension(const RecordedRequest& request, int position)
{
    const WireItem* item = wire::At(request.params, position);
    return item != nullptr ? static_cast<float>(item->number) : -1.0f;
}
} // namespace

TEST_F(editor_package_upload, TheEditorDocumentIsCreatedWithTheFirstPagesSizeThenTakesThePackage)
{
    struct Case
    {
        int32_t docId;
        int pages;
        float width;
        float height;
    };
    for (const Case c : {Case{100, 2, 400.0f, 600.0f}, Case{101, 0, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        // Requests pile up on the server from one pass to the next; without this the second case
        // would count two creations and two uploads.
        StandInServer().ClearRequests();
        KivraDocument document = NewServerDocument(L"upload", c.pages, c.docId);
        TarvoContentManagerUtil upload(document, 0, PathToWide(Repository() / "Temp"));
        ASSERT_TRUE(upload.UploadEditorDocument());

        const auto creations = RequestsOf(SCCreateRelatedEditorDocument::kCode);
        const auto uploads = RequestsOf(SCUploadEditorDocument::kCode);
        ASSERT_EQ(creations.size(), 1u);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(wire::Get(creations[0].params, SCCreateRelatedEditorDocument::DocumentId), c.docId);
        EXPECT_EQ(Dimension(creations[0], SCCreateRelatedEditorDocument::FirstDimension.kPosition), c.width);
        EXPECT_EQ(Dimension(creations[0], SCCreateRelatedEditorDocument::SecondDimension.kPosition),
                  c.height);
        const int32_t editorId = Model().Documents().at(c.docId).editorDocument;
        // An id of 0 means that no editor document was linked, and the comparison with the upload
        // below would then prove nothing.
        EXPECT_NE(editorId, 0);
        EXPECT_EQ(wire::Get(uploads[0].params, SCUploadEditorDocument::EditorDocumentId), editorId);
        EXPECT_EQ(uploads[0].attachments.size(), 1u);
        EXPECT_FALSE(upload.GetPackagePath().empty());
        EXPECT_FALSE(std::filesystem::exists(WideToPath(upload.GetPackagePath())))
            << "the package is deleted";
    }
}
