// The session's annotation list record and its annotation settings with command 0xC1A44.

#include "common/NorlaMemSerializer.h"
#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "session/SessionAnnotList.h"
#include "session/SessionDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include <gtest/gtest.h>

using namespace tarvo::session;

namespace
{
// Adds the text notes first and the curve last, so the list ends up with notes + 1 shapes:
// Fill(list, 2) gives note 0, note 1 and the curve, and Fill(list, 0) gives the curve alone. The
// tests rely on both the count and this order.
void Fill(SessionAnnotList& list, int notes)
{
    for (int i = 0; i < notes; ++i)
    {
        auto* note = new NorlaAnnotTextShape(i, i, 50, 20);
        note->SetText(L"note " + std::to_wstring(i));
        list.Add(note);
    }
    auto* curve = new NorlaAnnotBezier(0, 0);
    curve->AddPoint(10, 5);
    curve->AddPoint(20, 0);
    list.Add(curve);
}

std::vector<NorlaAnnotShape*> ShapesOf(const NorlaAnnotShapeList& list)
{
    std::vector<NorlaAnnotShape*> shapes;
    list.AppendAll(shapes);
    return shapes;
}
} // namespace

TEST(SessionAnnotations, ListsReadBackInSequenceConsumingExactlyTheirRecords)
{
    SessionAnnotList first;
    SessionAnnotList second;
    Fill(first, 2);
    Fill(second, 0);
    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(first.Write(writer));
    ASSERT_TRUE(second.Write(writer));
    // A marker right behind the two records: a Read that takes a byte too few or too many would
    // make the later ReadInt32 return something other than 0x5A5A.
    ASSERT_TRUE(writer.WriteInt32(0x5A5A));

    // The reader is built on the writer's own memory, so the writer has to stay in scope while the
    // reader is used.
    NorlaMemSerializer reader(const_cast<void*>(writer.Data()), writer.Size(), 0);
    SessionAnnotList a;
    SessionAnnotList b;
    // Starts b with six shapes, so a Read that appended would end with seven instead of the one
    // curve that was written.
    Fill(b, 5);
    ASSERT_TRUE(a.Read(reader));
    ASSERT_TRUE(b.Read(reader));
    int32_t marker = 0;
    ASSERT_TRUE(reader.ReadInt32(marker));
    EXPECT_EQ(marker, 0x5A5A) << "the two lists took exactly their bytes";
    ASSERT_EQ(ShapesOf(a).size(), 3u);
    EXPECT_EQ(dynamic_cast<NorlaAnnotTextShape*>(ShapesOf(a)[1])->GetText(), L"note 1");
    // The back pointer has to name the list that was read into, not the one that was written.
    EXPECT_EQ(ShapesOf(a)[1]->GetList(), &a);
    ASSERT_EQ(ShapesOf(b).size(), 1u) << "reading replaces what the list held";
    EXPECT_EQ(ShapesOf(b)[0]->GetKind(), kAnnotBezier);
    EXPECT_TRUE(b.IsDirty());
}

TEST(SessionAnnotations, ACutListRecordFailsAndLeavesTheListAsItWas)
{
    SessionAnnotList full;
    Fill(full, 2);
    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(full.Write(writer));
    // The cuts run from an empty record to one that lacks only its last byte. In that last case
    // nearly everything has been read before the failure shows, so Read may not touch the list
    // until the whole record is in.
    for (uint64_t cut : {uint64_t{0}, uint64_t{6}, writer.Size() / 2, writer.Size() - 1})
    {
        NorlaMemSerializer reader(const_cast<void*>(writer.Data()), cut, 0);
        SessionAnnotList list;
        Fill(list, 0);
        // Compares pointers, not contents: a list rebuilt with equal copies would fail too.
        const std::vector<NorlaAnnotShape*> before = ShapesOf(list);
        // Clears the flag after filling, so that the check below sees only what Read does to it.
        list.SetClean();
        EXPECT_FALSE(list.Read(reader)) << cut;
        EXPECT_EQ(ShapesOf(list), before) << cut;
        EXPECT_EQ(before[0]->GetList(), &list) << cut;
        EXPECT_FALSE(list.IsDirty()) << cut;
    }
}

TEST(SessionAnnotations, TheDefaultsCommandStoresTheFiveDefaultsAndTheyHoldInTheNextRun)
{
    // The defaults file outlives a run. One left from an earlier run would replace the line width
    // of 1.0 expected first.
    std::filesystem::remove(SessionDisplaySettings::DefaultsFile());
    {
        SessionDisplaySettings settings;
        EXPECT_EQ(settings.GetLineWidth(), 1.0);
        EXPECT_EQ(settings.CreateCommand(0xC1A45), nullptr);
        auto command = settings.CreateCommand(kSaveAnnotDefaultsCmd);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->QueryAnnotDefaultsData(0xC1A0A), nullptr);
        ITarvoAnnotDefaultsData* data = command->QueryAnnotDefaultsData(kDisplayDefaultsIID);
        ASSERT_NE(data, nullptr);
        // The setters only fill the command; the settings take the values over when Process runs.
        data->SetLineWidth(2.5);
        data->SetFontSize(9);
        data->SetLineColor(1, 0, 0, 0.5);
        data->SetBackgroundColor(0.25, 0.5, 0.75, 1);
        data->SetTextColor(0, 0, 1, 1);
        EXPECT_EQ(settings.GetLineWidth(), 1.0) << "nothing changes before the command runs";
        ASSERT_TRUE(command->Process());
        EXPECT_EQ(settings.ProcessedCommands(kSaveAnnotDefaultsCmd), 1);
        EXPECT_EQ(settings.GetLineWidth(), 2.5);
    }
    // The first settings object is gone with its block, so these values can only come from the
    // stored file. All of them are exact in binary, which is why plain equality works.
    SessionDisplaySettings next;
    EXPECT_EQ(next.GetLineWidth(), 2.5);
    EXPECT_EQ(next.GetFontSize(), 9.0);
    double r = 0, g = 0, b = 0, a = 0;
    next.GetLineColor(r, g, b, a);
    EXPECT_EQ((std::vector<double>{r, g, b, a}), (std::vector<double>{1, 0, 0, 0.5}));
    next.GetBackgroundColor(r, g, b, a);
    EXPECT_EQ((std::vector<double>{r, g, b, a}), (std::vector<double>{0.25, 0.5, 0.75, 1}));
    next.GetTextColor(r, g, b, a);
    EXPECT_EQ((std::vector<double>{r, g, b, a}), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_FALSE(next.ShowsAnnotations()) << "the display flag starts off in every run";
}
