// The shape records byte for byte: the common part, the curve's and the note's parts, the old
// common-part version, and records that are cut or announce more than they hold.

#include "tests/common/annotations/AnnotTestSupport.h"

#include "common/NorlaMemSerializer.h"
#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotTextShape.h"

#include <gtest/gtest.h>

using annot_test::Bytes;

namespace
{
// The common part as written by version 2 (or with 32-bit times by version 1).
Bytes Common(int32_t kind, int32_t version = 2)
{
    Bytes b;
    // The order is kind, version, a 0, the spread's UID 33, another 0, the author's id 7 and the
    // name.
    b.U32(static_cast<uint32_t>(kind)).I32(version).I32(0).I32(33).I32(0).I32(7).W(u"Ana");
    // Version 1 has 8 bytes of times where version 2 has 16. The value 0xFFFFFFFF would come out
    // as -1 if it were read as signed.
    if (version == 1)
        b.U32(0xFFFFFFFFu).U32(1700000000u);
    else
        b.I64(1700000000).I64(1700000100);
    // Position, four colour parts, line width, then the password text. The seven numbers all
    // differ, so fields read in the wrong order fail a check.
    b.D(10).D(20).D(0.25).D(0.5).D(0.75).D(1).D(1.5).W(u"pbkdf2-sha256$1$x$y");
    return b;
}

// The curve's own part is a 1, the number of points and two doubles for each point: 4 + 4 + 3 * 16
// = 56 bytes. The first point repeats the position 10, 20 of the common part.
Bytes Curve()
{
    Bytes b = Common(kAnnotBezier);
    b.I32(1).I32(3).D(10).D(20).D(20).D(30).D(30).D(20);
    return b;
}

// The note's own part is a 1, width and height, four background parts, the font size, the text and
// four parts of the text colour.
Bytes Note(const std::u16string& text)
{
    Bytes b = Common(kAnnotTextShape);
    b.I32(1).D(100).D(50).D(1).D(1).D(0.5).D(1).D(14).W(text).D(0).D(0.5).D(0).D(1);
    return b;
}

// Takes the size apart from the bytes so that a test can end the record early. The cast gives the
// serializer the writable pointer it asks for; its last argument is 0 here to read and 1 below to
// write.
std::unique_ptr<NorlaAnnotShape> ReadRecord(const std::vector<unsigned char>& bytes, std::size_t size)
{
    NorlaMemSerializer reader(const_cast<unsigned char*>(bytes.data()), size, 0);
    return NorlaAnnotShape::ReadFromStream(reader);
}

std::vector<unsigned char> WriteRecord(const NorlaAnnotShape& shape)
{
    // Starts without a buffer of the caller's, so the bytes are copied out of the writer before it
    // goes out of scope.
    NorlaMemSerializer writer(nullptr, 0, 1);
    // Not a fatal check, because those of gtest need a function that returns void.
    EXPECT_TRUE(shape.Write(writer));
    const auto* data = static_cast<const unsigned char*>(writer.Data());
    return {data, data + writer.Size()};
}

// Compares with the values that Common writes for version 2. A shape just read must also be
// unselected and in no list.
void ExpectCommonFields(const NorlaAnnotShape& shape)
{
    EXPECT_EQ(shape.GetSpreadUID(), 33);
    EXPECT_EQ(shape.GetAuthorId(), 7);
    EXPECT_EQ(shape.GetAuthorName(), L"Ana");
    EXPECT_EQ(shape.GetCreated(), 1700000000);
    EXPECT_EQ(shape.GetModified(), 1700000100);
    EXPECT_EQ(shape.GetX(), 10);
    EXPECT_EQ(shape.GetY(), 20);
    EXPECT_EQ(shape.GetColor(), (NorlaAnnotColor{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(shape.GetLineWidth(), 1.5);
    EXPECT_EQ(shape.GetAuthorPassword(), L"pbkdf2-sha256$1$x$y");
    EXPECT_FALSE(shape.IsSelected());
    EXPECT_EQ(shape.GetList(), nullptr);
}
} // namespace

TEST(annot_model_record, ACurveRecordReadsFieldForFieldAndWritesTheSameBytes)
{
    const Bytes golden = Curve();
    const auto shape = ReadRecord(golden.data, golden.data.size());
    ASSERT_NE(shape, nullptr);
    auto* curve = dynamic_cast<NorlaAnnotBezier*>(shape.get());
    ASSERT_NE(curve, nullptr);
    ExpectCommonFields(*curve);
    ASSERT_EQ(curve->GetPoints().size(), 3u);
    EXPECT_EQ(curve->GetPoints()[1], NorlaAnnotPoint(20, 30));
    EXPECT_EQ(curve->GetControlPoints().size(), 2u) << "derived again after reading";
    // Equal bytes also cover the two zeros of the common part, which no getter here checks.
    EXPECT_EQ(WriteRecord(*curve), golden.data);
}

TEST(annot_model_record, ANoteRecordReadsFieldForFieldAndWritesTheSameBytes)
{
    const Bytes golden = Note(u"Hola\nmundo");
    const auto shape = ReadRecord(golden.data, golden.data.size());
    auto* note = dynamic_cast<NorlaAnnotTextShape*>(shape.get());
    ASSERT_NE(note, nullptr);
    ExpectCommonFields(*note);
    EXPECT_EQ(note->GetWidth(), 100);
    EXPECT_EQ(note->GetHeight(), 50);
    EXPECT_EQ(note->GetBackgroundColor(), (NorlaAnnotColor{1, 1, 0.5, 1}));
    EXPECT_EQ(note->GetFontSize(), 14);
    EXPECT_EQ(note->GetText(), L"Hola\nmundo");
    EXPECT_EQ(note->GetTextColor(), (NorlaAnnotColor{0, 0.5, 0, 1}));
    EXPECT_TRUE(note->NeedsLayout());
    EXPECT_EQ(WriteRecord(*note), golden.data);
}

TEST(annot_model_record, AnEmptyTextEndsInFourZeroBytesThenTheTextColour)
{
    NorlaAnnotTextShape note(0, 0, 10, 10);
    note.SetTextColor(0, 0.5, 0, 1);
    const auto bytes = WriteRecord(note);
    Bytes tail;
    // The length 0 takes four bytes and no terminator follows, so 4 + 4 * 8 = 36 bytes must close
    // the record.
    tail.U32(0).D(0).D(0.5).D(0).D(1);
    // Without this the subtraction below could point before the start of the bytes.
    ASSERT_GE(bytes.size(), tail.data.size());
    EXPECT_TRUE(std::equal(tail.data.begin(), tail.data.end(), bytes.end() - tail.data.size()));
}

TEST(annot_model_record, VersionOneTimesAreUnsigned32BitValues)
{
    // If these times were read as 64-bit values, the position and all that follows would be taken
    // 8 bytes too late.
    Bytes old = Common(kAnnotBezier, 1);
    old.I32(1).I32(0);
    const auto shape = ReadRecord(old.data, old.data.size());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetCreated(), 4294967295);
    EXPECT_EQ(shape->GetModified(), 1700000000);
    EXPECT_EQ(shape->GetLineWidth(), 1.5) << "the fields after the times follow";
    EXPECT_TRUE(dynamic_cast<NorlaAnnotBezier*>(shape.get())->GetPoints().empty())
        << "a count of 0 leaves the curve without points";
}

TEST(annot_model_record, OnlyCurvesAndNotesAreMade)
{
    struct Case
    {
        int kind;
        bool made;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}})
    {
        EXPECT_EQ(NorlaAnnotShape::Create(c.kind) != nullptr, c.made) << c.kind;
        // Kind 1 needs a note's body to be read as one; the other kinds start from a curve.
        Bytes record = c.kind == 1 ? Note(u"x") : Curve();
        // The kind is the record's first four bytes, so the rest stays as it was built.
        std::memcpy(record.data.data(), &c.kind, 4);
        EXPECT_EQ(ReadRecord(record.data, record.data.size()) != nullptr, c.made) << c.kind;
    }
    EXPECT_EQ(NorlaAnnotShape::Create(1)->GetKind(), kAnnotTextShape);
    EXPECT_EQ(NorlaAnnotShape::Create(2)->GetKind(), kAnnotBezier);
}

TEST(annot_model_record, ARecordCutAtAnyByteGivesNull)
{
    for (const Bytes& record : {Curve(), Note(u"texto")})
    {
        // The reader is told of the first cut bytes only, from none to one short of the full
        // record, so the end falls inside each field and between fields.
        for (std::size_t cut = 0; cut < record.data.size(); ++cut)
            EXPECT_EQ(ReadRecord(record.data, cut), nullptr) << "cut at " << cut;
        EXPECT_NE(ReadRecord(record.data, record.data.size()), nullptr);
    }
}

TEST(annot_model_record, APointCountBeyondTheBytesLeftFailsWithoutAllocating)
{
    Bytes record = Common(kAnnotBezier);
    // 2147483647 points of 16 bytes would need about 34 GB, while the 100 bytes added below hold
    // six.
    record.I32(1).I32(0x7FFFFFFF);
    record.data.resize(record.data.size() + 100, 0);
    EXPECT_EQ(ReadRecord(record.data, record.data.size()), nullptr);
    Bytes negative = Common(kAnnotBezier);
    // A negative count has to fail too, rather than pass for a huge unsigned one.
    negative.I32(1).I32(-1);
    EXPECT_EQ(ReadRecord(negative.data, negative.data.size()), nullptr);
}

TEST(annot_model_record, ANewShapeHasTheConstructorsValues)
{
    NorlaAnnotTextShape note(1, 2, 3, 4);
    EXPECT_EQ(note.GetColor(), (NorlaAnnotColor{0, 0, 0, 1}));
    EXPECT_EQ(note.GetBackgroundColor(), (NorlaAnnotColor{1, 1, 1, 1}));
    EXPECT_EQ(note.GetTextColor(), (NorlaAnnotColor{0, 0, 0, 1}));
    EXPECT_EQ(note.GetFontSize(), 12.0);
    EXPECT_EQ(note.GetLineWidth(), 0.0);
    EXPECT_EQ(note.GetCreated(), 0);
    EXPECT_TRUE(note.GetAuthorName().empty());
}

TEST(annot_model_record, TouchSetsCreatedOnceAndModifiedEachTime)
{
    NorlaAnnotBezier curve(0, 0);
    // A created time of 0 means not set yet, so the first Touch writes the same value into both.
    curve.Touch();
    EXPECT_GT(curve.GetCreated(), 0);
    EXPECT_EQ(curve.GetCreated(), curve.GetModified());
    // An old record's times: Touch changes only the modification time.
    Bytes old = Common(kAnnotBezier);
    old.I32(1).I32(0);
    auto shape = ReadRecord(old.data, old.data.size());
    shape->Touch();
    EXPECT_EQ(shape->GetCreated(), 1700000000);
    // Holds as long as the machine's clock is past 1700000100.
    EXPECT_GT(shape->GetModified(), 1700000100);
}
