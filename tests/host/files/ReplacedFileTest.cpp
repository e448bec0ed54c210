// Two programs with one document open. Whichever way the first one saves (its changes into the
// file, or the document whole into a new file renamed over it), and when anyone else puts another
// file in its place, the second one's save is refused in the same words, whichever way it would
// save; what the first one saved stays, and the second one can still save as another file.
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/SavedFiles.h"

#include "host/files/DocumentFile.h"
#include "host/kernel/HostError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace host;
using namespace savedfiles;

namespace
{
const juce::Identifier bodyId{"body"};

enum class Way
{
    Changes, // a frame renamed: written into the file
    Whole,   // a frame with a large value deleted: more than a tenth of the file is freed
};

// A document of two frames, each with a large value of its own; their UIDs.
std::pair<UID, UID> WriteTwoFrames(const juce::File& file)
{
    Document doc(L"two frames");
    const UID layer = doc.CreateLayer(L"Layer");
    const UID spread = doc.CreateSpread();
    const UID a = doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
    const UID b = doc.CreateFrame(spread, layer, {20, 0, 10, 10}, FrameContent::Text);
    doc.SetObjectName(a, L"a");
    doc.SetObjectName(b, L"b");
    doc.SetProperty(a, bodyId, generationdoc::Payload(1, 3 << 20));
    doc.SetProperty(b, bodyId, generationdoc::Payload(2, 3 << 20));
    DocumentFile::Save(doc, file, FileKind::Document);
    return {a, b};
}

void Change(Document& doc, UID frame, Way way)
{
    if (way == Way::Changes)
        doc.SetObjectName(frame, L"renamed");
    else
        doc.DeleteObject(frame);
}

// What a frame is in the saved file: "deleted", or its name.
std::wstring Saved(const juce::File& file, UID frame)
{
    const auto doc = OpenAlone(file);
    return doc->Contains(frame) ? doc->GetObjectName(frame) : L"deleted";
}

std::wstring After(Way way)
{
    return way == Way::Changes ? L"renamed" : L"deleted";
}

struct FirstSave
{
    const char* name;
    std::optional<Way> way; // none: the first one does not save, another file is moved in
};

const FirstSave kFirstSaves[] = {
    {"the first one saves its changes", Way::Changes},
    {"the first one saves the document whole", Way::Whole},
    {"another file is moved into its place", std::nullopt},
};

// What happens to the file while the second one has it open.
void Replace(const FirstSave& first, const juce::File& file, UID frame, const std::filesystem::path& folder)
{
    const std::string path = file.getFullPathName().toStdString();
    if (!first.way)
    {
        Document other(L"other");
        DocumentFile::Save(other, ToFile(folder / "other.tdoc"), FileKind::Document);
        std::filesystem::rename(folder / "other.tdoc", path);
        return;
    }
    auto doc = OpenAlone(file);
    Change(*doc, frame, *first.way);
    const ino_t before = InodeOf(path);
    DocumentFile::Save(*doc, file, FileKind::Document);
    // Written into the file, or a new file renamed over it.
    EXPECT_EQ(InodeOf(path) == before, *first.way == Way::Changes);
}
} // namespace

TEST(ReplacedFile, ASaveOverAFileReplacedOrChangedSinceItWasReadIsRefusedWhicheverWayEitherSaves)
{
    for (const FirstSave& first : kFirstSaves)
        for (const Way secondWay : {Way::Changes, Way::Whole})
        {
            SCOPED_TRACE(std::string(first.name) + (secondWay == Way::Changes
                                                        ? ", the second one would save its changes"
                                                        : ", the second one would save it whole"));
            TempFolder folder;
            const juce::File file = ToFile(folder / "shared.tdoc");
            const std::string path = file.getFullPathName().toStdString();
            const auto [a, b] = WriteTwoFrames(file);
            auto second = OpenAlone(file);

            Replace(first, file, a, folder.Path());
            Change(*second, b, secondWay);
            try
            {
                DocumentFile::Save(*second, file, FileKind::Document);
                ADD_FAILURE() << "the second one saved over it";
            }
            catch (const HostError& e)
            {
                EXPECT_EQ(std::string(e.what()),
                          "Cannot save " + path +
                              ": the file was changed on disk while its document was open");
            }
            if (first.way)
            {
                EXPECT_EQ(Saved(file, a), After(*first.way));
                EXPECT_EQ(Saved(file, b), L"b");
            }
            EXPECT_EQ(Leftovers(folder.Path(), "shared.tdoc"), std::vector<std::string>{});

            // Saved as another file, the second one's work is kept there, and saved there again.
            const juce::File elsewhere = ToFile(folder / "elsewhere.tdoc");
            DocumentFile::Save(*second, elsewhere, FileKind::Document);
            EXPECT_EQ(Saved(elsewhere, a), L"a");
            EXPECT_EQ(Saved(elsewhere, b), After(secondWay));
            second->SetObjectName(a, L"later");
            DocumentFile::Save(*second, elsewhere, FileKind::Document);
            EXPECT_EQ(Saved(elsewhere, a), L"later");
        }
}
