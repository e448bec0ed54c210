// Every typed record and server object against the wire layout it shares with the server: the
// item count of a new record and the item type at each position, and what its getters give on
// a missing or differently typed item.
#include "soap/records/DocumentRecords.h"
#include "soap/records/LookupRecords.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/SOAuxData.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/SyncRecords.h"
#include "soap/records/TarvoObjectKind.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace
{
// "0i 1t 3b": position and type letter(s) of every position a class reads or writes.
// i int, b bool, t text, n narrow text, dt date-time, d date, f double, 64 base64, F file,
// v value, L list, Li list of ints, O server object.
std::string Describe(std::span<const FieldInfo> layout)
{
    // Entries are joined in the order the class lists them, without sorting, so a layout declared
    // in another order gives a different text. An empty layout gives an empty text.
    std::string text;
    for (const FieldInfo& field : layout)
    {
        // Built on the first call and shared by later ones. A kind that is missing here makes at()
        // throw below, so a new ItemKind needs its letters added before a layout can use it.
        static const std::map<ItemKind, std::string> kLetters = {
            {ItemKind::Int, "i"},      {ItemKind::Bool, "b"},      {ItemKind::Text, "t"},
            {ItemKind::CString, "n"},  {ItemKind::DateTime, "dt"}, {ItemKind::Date, "d"},
            {ItemKind::Double, "f"},   {ItemKind::Float, "fl"},    {ItemKind::Base64, "64"},
            {ItemKind::File, "F"},     {ItemKind::Value, "v"},     {ItemKind::List, "L"},
            {ItemKind::IntList, "Li"}, {ItemKind::Object, "O"}};
        // The separator goes in front of each entry except the first, so the text has no space at
        // either end.
        if (!text.empty())
            text += ' ';
        // Position and letters are joined without a gap. A Base64 item at position 3 therefore
        // reads "364", which is 3 followed by 64 and not position 364, as in the SDPresetInfo row.
        text += std::to_string(field.position) + kLetters.at(field.kind);
    }
    return text;
}

// An item of a type that no position of the given kind reads.
xsd__anyType* WrongItem(ItemKind kind)
{
    // The text holds digits on purpose: a getter that parsed it would return 12, while the
    // expected result is the default 0.
    if (kind == ItemKind::Int)
    {
        // The count of -1 asks gSOAP for a single object and not for an array of them.
        auto* text = soap_new_xsd__string_(nullptr, -1);
        text->__item = L"12";
        return text;
    }
    // The other kinds get an int of 1. It is not zero, so a getter that converted it would give
    // true or 1.0 and be told apart from one that returns its default.
    auto* number = soap_new_xsd__int_(nullptr, -1);
    number->__item = 1;
    return number;
}

// Whether the getter of the kind reads the default at the position.
bool ReadsDefault(const norlas__array* array, const FieldInfo& field)
{
    const int p = field.position;
    // There is no default label, so compilers that check enum switches can point out a kind that
    // was added without a case. Each case calls the getter that belongs to the kind and compares
    // with that getter's neutral result: zero, false, empty text or null.
    switch (field.kind)
    {
    case ItemKind::Int:
        return GetIntItem(array, p) == 0;
    case ItemKind::Bool:
        return !GetBoolItem(array, p);
    case ItemKind::Text:
        return GetTextItem(array, p).empty();
    case ItemKind::CString:
        return GetCStringItem(array, p).empty();
    case ItemKind::DateTime:
        return GetDateTimeItem(array, p).empty();
    case ItemKind::Date:
        return GetDateItem(array, p).empty();
    case ItemKind::Double:
    case ItemKind::Float: // no record holds one
        return GetDoubleItem(array, p) == 0.0;
    case ItemKind::Base64:
        return GetBase64Item(array, p).empty();
    case ItemKind::File:
        return GetFileNameItem(array, p).empty();
    case ItemKind::Value:
        return true; // any item is a value
    case ItemKind::List:
    // Lists, int lists and nested objects are all stored as sub-arrays, so one lookup covers the
    // three kinds, and null means that no array is there.
    case ItemKind::IntList:
    case ItemKind::Object:
        return GetSubArray(array, p) == nullptr;
    }
    // Reached only by a kind without a case above. Returning false makes the calling expectation
    // fail, so a forgotten kind cannot pass unnoticed.
    return false;
}

// One class under test with its type erased: the expected values from the table, the layout the
// class declares, and two factories. Both tests below work from these fields without knowing the
// class.
struct RecordCase
{
    std::string name;
    int itemCount; // of a new record; -1 for classes only ever wrapped around server data
    // The expected layout in the notation that Describe produces. Positions the class neither
    // reads nor writes are left out, so gaps in the numbers are normal.
    std::string layout;
    // A view of the layout table of the class, not a copy. It stays valid because R::kLayout is a
    // static member.
    std::span<const FieldInfo> actualLayout;
    // Empty for a class that cannot be created as a new record, so it has to be tested before it
    // is called.
    std::function<std::unique_ptr<SoapData>()> makeNew;
    // Creates a view on an array that the caller keeps owning and has to keep alive for as long as
    // the view is used.
    std::function<std::unique_ptr<SoapData>(norlas__array*)> wrap;
};

// Builds the case for class R from the typed-in expectations and from what R itself declares. The
// same template serves classes with and without a default item count.
template <class R>
RecordCase Record(std::string name, int itemCount, std::string layout)
{
    // The values follow the field order of RecordCase, and makeNew starts out as null until the
    // check below finds that R can be created new.
    RecordCase c{std::move(name), itemCount, std::move(layout),
                 R::kLayout,      nullptr,   [](norlas__array* array) { return std::make_unique<R>(array); }};
    // Whether R declares kItemCount decides if it can be created from nothing. With if constexpr
    // the branch is dropped for other classes, so they compile even without a default constructor.
    if constexpr (requires { R::kItemCount; })
        c.makeNew = [] { return std::make_unique<R>(); };
    return c;
}

// Does the same as Record. The separate name only marks the rows of server objects in the table,
// and they go through the same checks.
template <class R>
RecordCase Object(std::string name, int itemCount, std::string layout)
{
    return Record<R>(std::move(name), itemCount, std::move(layout));
}

// GoogleTest finds this function through the namespace of RecordCase and uses it to show the class
// name in its messages, where it would otherwise print the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adding a class means adding a row here. The count may exceed the last listed position, since it
// includes items that no field uses: SDQuery has 10 items but lists nothing at 5, 6 and 9. Among
// the server objects SOPage, SOUser and SODepartment have a real count because they can also be
// created new, while the others carry -1.
std::vector<RecordCase> Cases()
{
    return {
        // Workflow and stage records.
        Record<SDCE>("SDCE", 16, "0i 1t 2i 3i 4i 5i 6i 7i 8i 9i 10i 11i 12i 13i 14i 15i"),
        Record<SDCEPageStage>("SDCEPageStage", 4, "0i 1t 2i 3i"),
        Record<SDCEPageStageRel>("SDCEPageStageRel", 2, "0i 1i"),
        Record<SDInstPubStage>("SDInstPubStage", 4, "0i 1t 2i 3i"),
        Record<SDGroupInstStage>("SDGroupInstStage", 5, "0i 1t 2i 3i 4b"),
        Record<SDEiStage>("SDEiStage", 4, "0i 1t 2i 3i"),
        Record<SDObjFuncStage>("SDObjFuncStage", 7, "0i 1t 2i 3i 4b 5b 6i"),
        Record<SDValidNextStage>("SDValidNextStage", 3, "1i 2i"),
        Record<SDVirtualPath>("SDVirtualPath", 6, "0i 1t 2i 3t 4t 5i"),
        Record<SDDefAuxData>("SDDefAuxData", 8, "0i 1i 2t 3i 4b 5v 6b 7b"),
        Record<SDPageStageInfo>("SDPageStageInfo", 2, "0i 1i"),
        // Global lookup records.
        Record<SDAction>("SDAction", 5, "0i 1t 2t 3i 4L"),
        Record<SDDefAuxDataList>("SDDefAuxDataList", 2, "0i 1t"),
        Record<SDObjFuncType>("SDObjFuncType", 6, "0i 1t 2i 3i 4L 5i"),
        Record<SDObjFuncName>("SDObjFuncName", 12, "0i 1t 2t 3i 4i 5i 6i 7i 8b 11i"),
        Record<SDObjFuncClass>("SDObjFuncClass", 3, "0i 1t 2i"),
        Record<SDEIType>("SDEIType", 5, "0i 1t 2i 3b 4b"),
        Record<SDSchema>("SDSchema", 5, "0i 1t 2i 3b 4i"),
        Record<SDGeneratorTaskName>("SDGeneratorTaskName", 4, "0i 1t 2t 3b"),
        Record<SDGeneratorDocName>("SDGeneratorDocName", 5, "0i 1t 2t 3b 4i"),
        Record<SDCustomPIData>("SDCustomPIData", 6, "0i 1t 2t 3t 4t 5i"),
        Record<SDBinaryFileType>("SDBinaryFileType", 2, "0i 1t"),
        Record<SDBinaryStage>("SDBinaryStage", 7, "0i 1t 2i 3i 4i 5b 6b"),
        Record<SDDummyLayout>("SDDummyLayout", 5, "0i 1t 2i 3i 4i"),
        // Query, filter and preference records.
        Record<SDQuery>("SDQuery", 10, "0i 1t 2i 3i 4i 7b 8b"),
        Record<SDQueryDefLine>("SDQueryDefLine", 10, "0i 1i 2t 3i 4i 5i 6i 7t 8t 9t"),
        Record<SDDirectQueryParameter>("SDDirectQueryParameter", 5, "0i 1t 2i 3i 4i"),
        Record<SDQueryParameter>("SDQueryParameter", 2, "1t"),
        Record<SDFilter>("SDFilter", 7, "0i 1t 2i 3i 4b 5b 6L"),
        Record<SDDefFilter>("SDDefFilter", 6, "0i 2i 3n 4t 5t"),
        Record<SDFilterParameter>("SDFilterParameter", 7, "0i 1i 2b 3i 4t 5t 6n"),
        Record<SDUserPref>("SDUserPref", 4, "0i 3t"),
        Record<SDPropAuxData>("SDPropAuxData", 2, "0i 1v"),
        Record<SDPubField>("SDPubField", 4, "0i 1t 2t 3i"),
        // Binary-asset and item records.
        Record<SDInfoBinaries>("SDInfoBinaries", 20, "0i 2t 3F 9F 10i 11t 12t 13t 14F 15F 16b 18b 19i"),
        Record<SDBinFileProperty>("SDBinFileProperty", 5, "0i 1t 2i 3i"),
        Record<SDBinaryRelationInfo>("SDBinaryRelationInfo", 3, "0i 1i 2i"),
        Record<SDObjFunc>("SDObjFunc", 3, "0i 1t"),
        Record<SDObjfuncEi>("SDObjfuncEi", 6, "0i"),
        Record<SDObjfuncPage>("SDObjfuncPage", 6, "0i"),
        Record<SDSketchPageGeometry>("SDSketchPageGeometry", 3, "0i 1Li 2Li"),
        Record<SDExportGroup>("SDExportGroup", 4, "2t 3t"),
        Record<SDExportParam>("SDExportParam", 3, "0t 2t"),
        Record<SDChannel>("SDChannel", -1, "0i 1t 2b 3i 4i"),
        Record<SDUpdateGroup>("SDUpdateGroup", -1, "0L 1L 2L"),
        Record<SDObject>("SDObject", 4, "0i 1i 2i 3i"),
        // Document, page and entity records.
        Record<SDInfoDoc>("SDInfoDoc", 29,
                          "0i 1i 2t 3i 4t 5F 7L 8L 9i 10t 12i 13i 14i 19i 20i 21b 23i 24t 25i 26i 27i 28i"),
        Record<SDInfoPages>("SDInfoPages", 20, "0i 1i 2i 3i 4i 5i 6i 7i 8i 9t 11i 17i 19i"),
        Record<SDInfoEI>("SDInfoEI", 22, "0i 1b 2b 3b 4i 5i 9t 11i 12b 20i 21L"),
        Record<SDArrayInfoEI>("SDArrayInfoEI", 1, "0L"),
        Record<SDInfoEILayout>("SDInfoEILayout", 8, "1i 2i 3i 4i 5i 6i 7i"),
        Record<SDCreateEI>("SDCreateEI", 6, "0i 1i 2i 4i"),
        Record<SDApplyDocPage>("SDApplyDocPage", 11, "0i 1i 2i 3L 4L 5b 6b 7i 8i 9i 10i"),
        Record<SDDocPageAd>("SDDocPageAd", 7, "0i 1i 2i 3i 4i 5t 6i"),
        Record<SDReplaceTag>("SDReplaceTag", 2, "0t 1t"),
        Record<SDPagesToCheckout>("SDPagesToCheckout", 8, "0i"),
        // Synchronisation and stage records.
        Record<SDInfoSyncDocPages>("SDInfoSyncDocPages", 21,
                                   "0i 1i 2i 3i 4i 6i 7t 8i 9t 10b 11t 12i 13i 14L 15b 18i 20i"),
        Record<SDInfoStage>("SDInfoStage", 2, "0i 1i"),
        Record<SDObjectStageInfo>("SDObjectStageInfo", 6, "0i 1i 2i 3b 4b 5t"),
        Record<SDContentFile>("SDContentFile", 4, "0i 1i 2t 3b"),
        Record<SDPagePreviewInfo>("SDPagePreviewInfo", 8, "0i 1i 5i 6i 7t"),
        // Style, preset and library records.
        Record<SDDocStyle>("SDDocStyle", 6, "0i 2F"),
        Record<SDCharacterStyleInfo>("SDCharacterStyleInfo", 2, "0t 1t"),
        Record<SDPresetInfo>("SDPresetInfo", 5, "0i 1t 2i 364"),
        Record<SDLibrary>("SDLibrary", 3, "0i 1t 2F"),
        Record<SDGDInfoDoc>("SDGDInfoDoc", 8, "0i 1i 2F 3i 4i 5i 6i 7i"),
        // Server objects.
        Object<SOPublication>("SOPublication", -1, "0i 1i 3i 4t 5i 6t 7t"),
        Object<SOInstanceGroup>("SOInstanceGroup", -1,
                                "0i 1i 3i 4i 5t 6i 8d 9b 11d 12t 13i 14O 15i 16b 17i 18t"),
        Object<SOPubInstance>("SOPubInstance", -1,
                              "0i 1i 2t 3i 4t 5i 8i 9i 10t 11i 12i 13i 14i 16L 17i 18i 19i 20i 21i 22t 23L "
                              "24dt 25i 26b 27L 28O 29b 30f 31i 33b 34i"),
        Object<SOObjFuncReal>(
            "SOObjFuncReal", -1,
            "0i 1i 2t 3i 5i 7i 8t 9i 10i 11i 12i 14i 16i 17i 18i 19i 20i 21t 22t 24O 25L 26i "
            "27t 28L 29b 30L 31t 32i 33i 34dt"),
        Object<SOPage>("SOPage", 45,
                       "0i 1i 2t 3i 5i 7i 8i 9i 10i 11i 12i 13dt 14i 15b 16i 17i 18t 19i 20i 21t 22i 23i 24i "
                       "25i 26t 27t 28t 29t 30L 31i 32O 33i 34t 35i 36b 37L 38L 41b 42i 43i 44t"),
        Object<SOInfEntity>(
            "SOInfEntity", -1,
            "0i 1i 2t 3i 4i 5i 6i 7i 8t 9i 10i 11i 12i 13i 14t 15t 16t 17t 18dt 19dt 21i 22i 23i "
            "24i 25L 26b 27L 28L 29i 30i 31i 32i 33i 34i 35t 36i 37i"),
        Object<SODocument>("SODocument", -1, "0i 1i 5t 6i 7b 8L 9t"),
        Object<SOLibrary>("SOLibrary", -1, "0i 1i 5t 6i 7i 8L"),
        Object<SOPublicity>("SOPublicity", -1, "0i 1i 3i 4t 5i 6i 7i 8i 9t 10L 11i 12i 13i 14t 15i 16i"),
        Object<SOFolder>("SOFolder", -1, "0i 1i"),
        Object<SOTask>("SOTask", -1,
                       "0i 1i 2t 3i 4i 5i 6i 7t 8t 9dt 10dt 11dt 12dt 13i 14i 15i 16t 17t 18t 19dt 20dt 21dt "
                       "22dt 23t 24i 25b 26i 27i 28i 29t"),
        Object<SOUser>("SOUser", 5, "0i 1i 3t 4t"),
        Object<SODepartment>("SODepartment", 6, "0i 1i 3t 4Li 5Li"),
        Object<SOBinaries>("SOBinaries", -1, "0i 1i 3t 4i 5t 6t 7L 8t 9t 10t 14i 15i"),
        Object<SOSketches>("SOSketches", -1, "0i 1i 6L"),
    };
}

// Empty because the row supplies all input. It ties both tests to the one list of cases.
class RecordLayoutTest : public testing::TestWithParam<RecordCase>
{
};

// Gives each test the name of its class, so the names in the table have to be unique and limited
// to letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<RecordCase>& info)
{
    return info.param.name;
}
} // namespace

// Compares the declared layout with the expected one, then, for classes that can be created new,
// checks the size and ownership of a fresh record.
TEST_P(RecordLayoutTest, NewRecordHasItsItemCountAndEveryPositionItsType)
{
    const RecordCase& c = GetParam();
    // Comparing one text for the whole layout makes a failure show both versions side by side,
    // with the differing position in its context.
    EXPECT_EQ(Describe(c.actualLayout), c.layout);
    if (c.itemCount >= 0)
    {
        // A position equal to the item count would already lie behind the last item. SDInfoDoc
        // shows the limit: its highest position is 28 and its count is 29.
        for (const FieldInfo& field : c.actualLayout)
            EXPECT_LT(field.position, c.itemCount) << "position " << field.position;
    }

    // Ties the table to the class. A count of -1 for a class that declares kItemCount fails here,
    // and so does a real count for a class that does not.
    ASSERT_EQ(c.makeNew != nullptr, c.itemCount >= 0);
    if (!c.makeNew)
        return;
    const auto record = c.makeNew();
    ASSERT_EQ(record->GetItemCount(), c.itemCount);
    // A record created without a gSOAP context has to own its array and report no context, since
    // nothing else would release the array.
    EXPECT_TRUE(record->OwnsArray());
    EXPECT_EQ(record->GetContext(), nullptr);
}

// Reads each position of the layout twice, once from an array with no items and once from an array
// whose items have the wrong type. In both cases the getter has to answer with its default and not
// fail.
TEST_P(RecordLayoutTest, GettersGiveDefaultsOnMissingAndDifferentlyTypedItems)
{
    const RecordCase& c = GetParam();
    // Nothing at all: a view of an empty array.
    norlas__array empty;
    const auto onEmpty = c.wrap(&empty);
    // Every position holding a type its getter does not read.
    norlas__array wrong;
    // The array has to reach the highest position used, so its size is that position plus one. For
    // "1i 2i" this gives 3, and position 0 is left without a test item.
    int size = 0;
    for (const FieldInfo& field : c.actualLayout)
        size = std::max(size, field.position + 1);
    ResizeItems(&wrong, size);
    // Fills the positions named in the layout and no others, choosing for each an item its own
    // getter has to refuse.
    for (const FieldInfo& field : c.actualLayout)
        *wrong.ItemAt(field.position) = WrongItem(field.kind);
    const auto onWrong = c.wrap(&wrong);

    for (const FieldInfo& field : c.actualLayout)
    {
        // The arrays are read back through the views, so the check also covers that wrapping keeps
        // the array it was given.
        EXPECT_TRUE(ReadsDefault(onEmpty->GetArray(), field)) << "position " << field.position;
        EXPECT_TRUE(ReadsDefault(onWrong->GetArray(), field)) << "position " << field.position;
    }
    // Both arrays are local variables, so a view that took ownership would try to delete them at
    // the end of the test.
    EXPECT_FALSE(onWrong->OwnsArray());
}

// ValuesIn copies the cases out of the temporary vector, so nothing refers to it afterwards.
INSTANTIATE_TEST_SUITE_P(AllClasses, RecordLayoutTest, testing::ValuesIn(Cases()), CaseName);

// Feeds SOBase::Create with arrays that differ in their kind code and checks which class comes
// back. The factory decides by item 0 alone, and a code without a class gives null.
TEST(ServerObjects, CreateBuildsTheClassOfTheKindAndNothingForTheOthers)
{
    // The codes have gaps: 11, 15 and 17 are missing here and must give no object. The type names
    // are compared with one another within the same program, so their exact spelling does not
    // matter.
    const std::map<int32_t, std::string> expected = {
        {1, typeid(SOPublication).name()}, {2, typeid(SOInstanceGroup).name()},
        {3, typeid(SOPubInstance).name()}, {4, typeid(SOObjFuncReal).name()},
        {5, typeid(SOPage).name()},        {6, typeid(SOInfEntity).name()},
        {7, typeid(SODocument).name()},    {8, typeid(SOLibrary).name()},
        {9, typeid(SOPublicity).name()},   {10, typeid(SOFolder).name()},
        {12, typeid(SOTask).name()},       {13, typeid(SOUser).name()},
        {14, typeid(SODepartment).name()}, {16, typeid(SOBinaries).name()},
        {18, typeid(SOSketches).name()},
    };
    // Runs from one below zero to past the last known code, so both ends of the range and the gaps
    // inside it are covered.
    for (int32_t kind = -1; kind <= 20; ++kind)
    {
        norlas__array array;
        ResizeItems(&array, 2);
        SetIntItem(&array, 0, kind);
        // The id depends on the kind, for example 705 for kind 5, so a mix-up of items 0 and 1
        // would be seen.
        SetIntItem(&array, 1, 700 + kind);
        const std::unique_ptr<SOBase> object = SOBase::Create(&array);
        const auto found = expected.find(kind);
        if (found == expected.end())
        {
            EXPECT_EQ(object, nullptr) << "kind " << kind;
            // There is no object to examine for this code, and the checks below would read through
            // a null pointer.
            continue;
        }
        ASSERT_NE(object, nullptr) << "kind " << kind;
        // Applied to the object and not to the pointer, typeid gives the class that was really
        // created behind the SOBase pointer.
        EXPECT_EQ(typeid(*object).name(), found->second);
        EXPECT_EQ(object->GetArray(), &array); // wrapped, not owned
        EXPECT_FALSE(object->OwnsArray());
        EXPECT_EQ(object->Get(SOBase::Id), 700 + kind);
    }

    // A kind stored as the text "5" is not converted to the page kind 5. It counts as no kind at
    // all, and a null array likewise gives null.
    norlas__array textKind;
    ResizeItems(&textKind, 1);
    SetTextItem(&textKind, 0, L"5");
    EXPECT_EQ(SOBase::Create(&textKind), nullptr);
    EXPECT_EQ(SOBase::Create(nullptr), nullptr);
}

// Shows that a new server object starts with its kind code and nothing else, and that the same
// code later tells which class to create for a nested object.
TEST(ServerObjects, NewObjectsCarryTheirKindAndNestedObjectsAreCreatedByKind)
{
    const SOPage page;
    ASSERT_EQ(page.GetItemCount(), 45);
    EXPECT_EQ(page.Get(SOPage::Kind), 5);
    // The remaining items stay null in a new page, unlike the placeholders that appear once a
    // record is filled for sending.
    for (int i = 1; i < 45; ++i)
        EXPECT_EQ(GetRawItem(page.GetArray(), i), nullptr) << i;
    EXPECT_EQ(SOUser().Get(SOUser::Kind), 13);
    EXPECT_EQ(SODepartment().Get(SODepartment::Kind), 14);

    SOPage outer;
    // The value 3 would be a known kind code, but here it is a bare int where an array is
    // expected, so it must not lead to an object.
    SetIntItem(outer.GetArray(), SOPage::Nested.kPosition, 3);
    EXPECT_EQ(outer.GetObject(SOPage::Nested), nullptr); // an int there
    SOUser inner;
    inner.Set(SOUser::Name, L"ana");
    SetSubArray(outer.GetArray(), SOPage::Nested.kPosition, inner.GetArray());
    const auto nested = outer.GetObject(SOPage::Nested);
    // The page does not say which class is nested. SOUser results from the kind code 13 that the
    // inner array carries in its first item.
    ASSERT_NE(dynamic_cast<SOUser*>(nested.get()), nullptr);
    EXPECT_EQ(nested->Get(SOUser::Name), L"ana");

    // A page whose colour was never set reports white and not 0, which would be black. A colour
    // that was set comes back unchanged.
    EXPECT_EQ(outer.GetColourValue(), 0xFFFFFF);
    outer.Set(SOPage::Colour, 0x102030);
    EXPECT_EQ(outer.GetColourValue(), 0x102030);
    // The gutter is stored as a whole number of thousandths: 4250 divided by 1000 gives 4.25.
    outer.Set(SOPage::HorizontalGutter, 4250);
    EXPECT_DOUBLE_EQ(outer.GetHorizontalGutterValue(), 4.25);
}

// The names cover codes 0 to 18, which makes 19 entries. Code 19 is the first one outside, and it
// throws where SOBase::Create would return null.
TEST(ServerObjects, KindNamesAreATableThatRefusesUnknownCodes)
{
    EXPECT_EQ(GetObjectKindName(0), "None");
    EXPECT_EQ(GetObjectKindName(6), "EI");
    EXPECT_EQ(GetObjectKindName(18), "Sketch");
    EXPECT_EQ(ObjectKindNames().size(), 19u);
    EXPECT_THROW(GetObjectKindName(19), std::out_of_range);
}

// Covers lists of plain ints, first on their own and then as two parallel lists that together form
// points.
TEST(ServerObjects, DepartmentAndSketchListsReadEntriesAndPairs)
{
    SODepartment department;
    department.Append(SODepartment::FirstIds, 4);
    // The first Append had no list to add to and had to create one. Indexes start at 0, so the
    // entry at 1 is this 9.
    department.Append(SODepartment::FirstIds, 9);
    EXPECT_EQ(department.Count(SODepartment::FirstIds), 2);
    EXPECT_EQ(department.GetAt(SODepartment::FirstIds, 1), 9);
    // A list that was never filled behaves as an empty one: its count is 0, and reading an entry
    // gives 0 without an error.
    EXPECT_EQ(department.Count(SODepartment::SecondIds), 0);
    EXPECT_EQ(department.GetAt(SODepartment::SecondIds, 0), 0);

    SDSketchPageGeometry geometry;
    geometry.Set(SDSketchPageGeometry::Id, 3);
    int32_t a = -1;
    int32_t b = -1;
    geometry.Append(SDSketchPageGeometry::First, 10);
    EXPECT_FALSE(geometry.GetPoint(0, a, b)); // only one list
    geometry.Append(SDSketchPageGeometry::First, 11);
    geometry.Append(SDSketchPageGeometry::Second, 20);
    // The shorter list sets the number of points. First now holds 10 and 11 and Second holds 20,
    // so there is one complete pair.
    EXPECT_EQ(geometry.GetPointCount(), 1);
    ASSERT_TRUE(geometry.GetPoint(0, a, b));
    EXPECT_EQ(std::pair(a, b), std::pair(10, 20));
    // Index 1 has the value 11 in the first list but no partner in the second, so it gives no
    // point.
    EXPECT_FALSE(geometry.GetPoint(1, a, b));
}

// The constructor presets the value in a record it creates itself, but not in one that wraps an
// existing array.
TEST(Records, NewObjectRecordCarries14InItem3)
{
    EXPECT_EQ(SDObject().Get(SDObject::Item3), 14);
    norlas__array array;
    // The array has room for item 3, so the 0 read below shows that the view wrote nothing there,
    // not that the item was out of range.
    ResizeItems(&array, 4);
    EXPECT_EQ(SDObject(&array).Get(SDObject::Item3), 0); // a view changes nothing
}

// Elements are moved in and out of a list through a record that the caller provides, and a failed
// read leaves that record alone.
TEST(Records, ListElementsAreReadIntoTheCallersRecordAndAppendedFilled)
{
    SDInfoDoc document;
    EXPECT_EQ(document.Count(SDInfoDoc::Pages), 0);
    SDInfoPages page;
    page.Set(SDInfoPages::PageId, 41);
    page.Set(SDInfoPages::PageNumber, 3);
    document.Append(SDInfoDoc::Pages, page);
    // The same record is used for both elements. Only the id changes, so the second element
    // carries 42 together with the page number 3 set earlier.
    page.Set(SDInfoPages::PageId, 42);
    document.Append(SDInfoDoc::Pages, page);
    ASSERT_EQ(document.Count(SDInfoDoc::Pages), 2);

    SDInfoPages read;
    ASSERT_TRUE(document.GetElement(SDInfoDoc::Pages, 1, read));
    EXPECT_EQ(read.Get(SDInfoPages::PageId), 42);
    EXPECT_EQ(read.Get(SDInfoPages::PageNumber), 3);
    // Appended with every position filled, so each reaches the server.
    EXPECT_TRUE(GetRawItem(read.GetArray(), 18)->IsEmpty());

    // Index equal to the count: false, and the record keeps what it held.
    EXPECT_FALSE(document.GetElement(SDInfoDoc::Pages, 2, read));
    EXPECT_EQ(read.Get(SDInfoPages::PageId), 42);
    SDInfoEI entity;
    EXPECT_FALSE(document.GetElement(SDInfoDoc::EIs, 0, entity)); // no list
    // Puts a bare int into a list meant for records. Count includes it, since it counts entries
    // whatever their type, but GetElement has to refuse it because it cannot be read as a record.
    AddIntToListItem(document.GetArray(), SDInfoDoc::EIs.kPosition, 5);
    EXPECT_EQ(document.Count(SDInfoDoc::EIs), 1);
    EXPECT_FALSE(document.GetElement(SDInfoDoc::EIs, 0, entity)); // the entry is no array
}

// Assignment depends on who owns the source array. An array owned by the record is copied, while
// one that belongs to a gSOAP context is shared.
TEST(Records, AssigningAHeapRecordCopiesAndAContextRecordShares)
{
    // Held by pointer so that the source can be destroyed in the middle of the test, before the
    // copy is read for the last time.
    auto source = std::make_unique<SDCEPageStage>();
    source->Set(SDCEPageStage::Name, L"Proof");
    SDCEPageStage copy;
    copy = *source;
    EXPECT_TRUE(copy.OwnsArray());
    EXPECT_NE(copy.GetArray(), source->GetArray());
    // If the two records shared an array, this change would also show up in the source on the next
    // line.
    copy.Set(SDCEPageStage::Name, L"Final");
    EXPECT_EQ(source->Get(SDCEPageStage::Name), L"Proof");
    source.reset(); // the copy outlives its source
    EXPECT_EQ(copy.Get(SDCEPageStage::Name), L"Final");

    // The records that use the context live in the block below, so they are gone before its memory
    // is released.
    struct soap* context = soap_new();
    {
        SDCEPageStage inContext(context);
        EXPECT_FALSE(inContext.OwnsArray());
        inContext.Set(SDCEPageStage::StageId, 7);
        SDCEPageStage shared;
        shared = inContext;
        // Both records point at one array, so a change made through either is visible in the
        // other. Neither may free it, and neither may be used after the context has been cleaned
        // up.
        EXPECT_EQ(shared.GetArray(), inContext.GetArray());
        EXPECT_FALSE(shared.OwnsArray());
        EXPECT_EQ(shared.GetContext(), context);
        // A view of the context's array takes its context.
        const SDCEPageStage view(inContext.GetArray());
        EXPECT_EQ(view.GetContext(), context);
        EXPECT_EQ(view.Get(SDCEPageStage::StageId), 7);
    }
    // The order matters in gSOAP: first the managed C++ objects are destroyed, then the remaining
    // managed data is released, and the context itself goes last because both earlier steps still
    // need it.
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}

// The reference text and the name of the attached file have to stay equal, but setting a reference
// must not invent a file that was never attached.
TEST(Records, FileReferenceRenamesTheAttachedFile)
{
    SDInfoDoc withoutFile;
    withoutFile.SetFileReference(L"p12.indd");
    EXPECT_EQ(withoutFile.Get(SDInfoDoc::FileReference), L"p12.indd");
    EXPECT_EQ(withoutFile.Get(SDInfoDoc::File), L"");

    const auto path = std::filesystem::temp_directory_path() / "tarvo-record-file.indd";
    {
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // disk before SetFile gets the path.
        std::ofstream(path) << "layout";
    }
    SDInfoDoc withFile;
    withFile.SetFile(SDInfoDoc::File, path.wstring(), "PaginaInDesign");
    EXPECT_EQ(withFile.Get(SDInfoDoc::File), L"tarvo-record-file.indd"); // the file-name part
    // This one call updates two items: the reference text and the file name that goes with the
    // attachment.
    withFile.SetFileReference(L"p12(00003).indd");
    EXPECT_EQ(withFile.Get(SDInfoDoc::FileReference), L"p12(00003).indd");
    EXPECT_EQ(withFile.Get(SDInfoDoc::File), L"p12(00003).indd");
    ASSERT_NE(withFile.GetFile(SDInfoDoc::File), nullptr);
    // The rename leaves the type of the attachment as it was. It is a C string, so it is compared
    // by content and not by address.
    EXPECT_STREQ(withFile.GetFile(SDInfoDoc::File)->file->type, "PaginaInDesign");
    std::filesystem::remove(path);
}

// Covers the value item with its different types, an assignment that copies even from a view, and
// the filling of unused positions.
TEST(AuxData, RecordOfTwelveItemsWhoseAssignmentAlwaysCopies)
{
    SOAuxData value;
    ASSERT_EQ(ItemCount(value.GetArray()), 12);
    EXPECT_TRUE(value.OwnsArray());
    value.SetId(39);
    value.SetValue(L"<LAYOUT/>");
    value.SetInt9(1);
    value.SetInt10(2);
    value.SetKey(L"ITEMSVIEW");
    EXPECT_EQ(value.GetValue()->ValueAsText(), L"<LAYOUT/>");
    // Replaces the earlier text with a number, which reads back as text with six decimals.
    value.SetValue(2.5);
    EXPECT_EQ(value.GetValue()->ValueAsText(), L"2.500000");
    // Clearing the value still leaves an item that GetValue can return, so the next line may read
    // through the pointer and gets an empty text.
    value.SetValue(nullptr);
    EXPECT_EQ(value.GetValue()->ValueAsText(), L"");

    SOAuxData copy;
    {
        // This separate array is freed at the end of the block, before the copy is examined. If
        // the assignment shared the array of the view, the checks after the block would read freed
        // memory.
        auto array = std::unique_ptr<norlas__array>(CopyArray(value.GetArray(), nullptr));
        const SOAuxData view(array.get());
        EXPECT_FALSE(view.OwnsArray());
        EXPECT_EQ(view.GetKey(), L"ITEMSVIEW");
        copy = view;
    } // the viewed array is gone; the copy is its own
    EXPECT_TRUE(copy.OwnsArray());
    EXPECT_EQ(copy.GetId(), 39);
    EXPECT_EQ(copy.GetInt10(), 2);
    EXPECT_EQ(copy.GetKey(), L"ITEMSVIEW");
    // Neither the property flag nor the label was set on the source, so both read as their
    // defaults after the copy.
    EXPECT_FALSE(copy.IsProperty());
    EXPECT_EQ(copy.GetLabel(), L"");

    // Filling puts a placeholder into each position that is still null, so all twelve items exist
    // afterwards. Position 7 shows this best: the layout below does not list it, and it still gets
    // an empty item.
    const norlas__array* filled = copy.GetFilledArray();
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(GetRawItem(filled, i), nullptr) << i;
    EXPECT_TRUE(GetRawItem(filled, 7)->IsEmpty());
    EXPECT_EQ(Describe(SOAuxData::kLayout), "0i 1t 2i 3b 4b 5b 6v 8i 9i 10i 11t");
}
