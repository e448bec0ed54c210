/*
 * Lets callers read a received array by field name and C++ type instead of by bare index.
 * SOBase::Create looks at item 0 and builds the matching class; callers then pass a field constant
 * to the inherited Get or Set, where the constant's type selects the overload and its template
 * argument gives the position. The classes add no data members of their own, so the state is in
 * the array, and two wrappers over one array see each other's writes. Pages, users and departments
 * can also be built new, with a fixed number of items.
 */
#pragma once
// The per-kind server objects: positional views over the server's object arrays. Item 0 is the
// kind and item 1 the server id; name and observations are the texts the item model shows.

#include "soap/records/AssetRecords.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/SOBase.h"
#include "soap/records/WorkflowRecords.h"

// A publication.
class SOPublication : public SOBase
{
public:
    // Without an argument this is a view of no array, so GetArray() is null; it does not create a
    // publication. The other classes here with a defaulted array argument behave the same, while
    // SOPage(), SOUser() and SODepartment() allocate a real object.
    explicit SOPublication(norlas__array* array = nullptr) : SOBase(array) {}

    // An ItemN constant carries its own position in its name, so the name and the template
    // argument have to change together.
    static constexpr IntField<3> Item3{};
    static constexpr TextField<4> Name{};
    static constexpr IntField<5> Item5{};
    static constexpr TextField<6> StylesDocName{};
    static constexpr TextField<7> ShortName{};
    // Fields in position order, the two inherited ones first. Position 2 has no constant and is
    // left out, so an index into this table is not an item position: Item3 is entry 2.
    static constexpr FieldInfo kLayout[] = {Kind, Id, Item3, Name, Item5, StylesDocName, ShortName};

    // The value of item 0 that belongs to this class. The array constructor does not compare the
    // two, so whoever wraps an array directly must know its kind already; SOBase::Create looks at
    // the kind first, through its own constants and not through this one.
    static constexpr int32_t kKind = 1;
};

// A group of publication instances.
class SOInstanceGroup : public SOBase
{
public:
    explicit SOInstanceGroup(norlas__array* array = nullptr) : SOBase(array) {}

    // Positions 2, 7 and 10 have no constant in this class. The gaps must stay, because closing
    // them would shift the later fields onto the wrong items.
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    // The name's position depends on the kind: 4 in a publication, 5 here, 8 in a function object
    // and 18 in a page. It has to be read through the class that fits the array.
    static constexpr TextField<5> Name{};
    static constexpr IntField<6> StageId{};
    // A date without a time, read by GetDateItem. Get returns std::string for DateTimeField too,
    // so mixing up the two field types would still compile in the callers.
    static constexpr DateField<8> WantedInitialDate{};
    static constexpr BoolField<9> IsTemplate{};
    static constexpr DateField<11> WantedFinalDate{};
    static constexpr TextField<12> Item12{};
    static constexpr IntField<13> Item13{};
    // Read with SOBase::GetObject, which passes the inner array to Create. The result is null when
    // the position holds no array, but also when the inner object's kind has no class.
    static constexpr ObjectField<14> Nested{};
    static constexpr IntField<15> CopyNumber{};
    static constexpr BoolField<16> ManualNumeration{};
    static constexpr IntField<17> Item17{};
    static constexpr TextField<18> StylesDocName{};
    // 16 entries for positions 0 to 18, since 2, 7 and 10 are skipped. StageId, at position 6, is
    // therefore entry 5.
    static constexpr FieldInfo kLayout[] = {Kind,
                                            Id,
                                            Item3,
                                            Item4,
                                            Name,
                                            StageId,
                                            WantedInitialDate,
                                            IsTemplate,
                                            WantedFinalDate,
                                            Item12,
                                            Item13,
                                            Nested,
                                            CopyNumber,
                                            ManualNumeration,
                                            Item17,
                                            StylesDocName};

    static constexpr int32_t kKind = 2;
};

// A publication instance.
class SOPubInstance : public SOBase
{
public:
    explicit SOPubInstance(norlas__array* array = nullptr) : SOBase(array) {}

    // The classes that declare observations all have them at position 2; the others leave that
    // position without a constant.
    static constexpr TextField<2> Observations{};
    static constexpr IntField<3> Item3{};
    static constexpr TextField<4> Name{};
    static constexpr IntField<5> StageId{};
    static constexpr IntField<8> Item8{};
    static constexpr IntField<9> Item9{};
    static constexpr TextField<10> Item10{};
    static constexpr IntField<11> Item11{};
    static constexpr IntField<12> Item12{};
    static constexpr IntField<13> SchemaId{};
    static constexpr IntField<14> Item14{};
    // Names no element class, unlike PageStages and Channels below, whose second argument fixes
    // the record type that GetElement fills.
    static constexpr ListField<16> ExtraProperties{};
    static constexpr IntField<17> FlatPlanType{};
    static constexpr IntField<18> DocNameGenerator{};
    static constexpr IntField<19> PdfNameGenerator{};
    static constexpr IntField<20> Item20{};
    static constexpr IntField<21> Item21{};
    static constexpr TextField<22> StylesDocName{};
    // Walked with Count and GetElement. GetElement returns false for an entry that is not an array
    // and leaves the output record as it was, so a loop that reuses one record must test the
    // result or it will see the previous stage again.
    static constexpr ListField<23, SDPageStageInfo> PageStages{};
    // Comes back as text in a std::string, not as a time type.
    static constexpr DateTimeField<24> ClosedDate{};
    static constexpr IntField<25> ClosedByUserId{};
    static constexpr BoolField<26> TrackChanges{};
    static constexpr ListField<27, SDChannel> Channels{};
    static constexpr ObjectField<28> Nested{};
    static constexpr BoolField<29> NotifyAdvertising{};
    // A true floating-point item, so it is used as read, unlike the page gutters, which are
    // integers that need dividing.
    static constexpr DoubleField<30> Price{};
    static constexpr IntField<31> FolioNumbering{};
    // Position 32, just before this one, has no constant.
    static constexpr BoolField<33> LastPageBeforeFirst{};
    static constexpr IntField<34> DummyLayoutId{};
    // 31 entries for positions 0 to 34, with 6, 7, 15 and 32 left out. A new field needs both its
    // constant and an entry here, at the place its position gives it.
    static constexpr FieldInfo kLayout[] = {Kind,
                                            Id,
                                            Observations,
                                            Item3,
                                            Name,
                                            StageId,
                                            Item8,
                                            Item9,
                                            Item10,
                                            Item11,
                                            Item12,
                                            SchemaId,
                                            Item14,
                                            ExtraProperties,
                                            FlatPlanType,
                                            DocNameGenerator,
                                            PdfNameGenerator,
                                            Item20,
                                            Item21,
                                            StylesDocName,
                                            PageStages,
                                            ClosedDate,
                                            ClosedByUserId,
                                            TrackChanges,
                                            Channels,
                                            Nested,
                                            NotifyAdvertising,
                                            Price,
                                            FolioNumbering,
                                            LastPageBeforeFirst,
                                            DummyLayoutId};

    static constexpr int32_t kKind = 3;
};

// A function object.
class SOObjFuncReal : public SOBase
{
public:
    explicit SOObjFuncReal(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr TextField<2> Observations{};
    static constexpr IntField<3> Item3{};
    // Stage ids also move between kinds: position 5 here and in a publication instance, 6 in an
    // instance group, 4 in an information entity and 14 in a binary asset.
    static constexpr IntField<5> StageId{};
    static constexpr IntField<7> Item7{};
    static constexpr TextField<8> Name{};
    static constexpr IntField<9> Item9{};
    static constexpr IntField<10> Colour{};
    // Get returns the stored number as it is. A 0 stays 0 here, whereas SOPage::GetColourValue
    // turns it into white.
    static constexpr IntField<11> Item11{};
    static constexpr IntField<12> Item12{};
    static constexpr IntField<14> Item14{};
    static constexpr IntField<16> Item16{};
    static constexpr IntField<17> ClassId{};
    static constexpr IntField<18> SchemaId{};
    static constexpr IntField<19> Item19{};
    static constexpr IntField<20> ContentsSequence{};
    static constexpr TextField<21> Item21{};
    static constexpr TextField<22> Item22{};
    static constexpr ObjectField<24> Nested{};
    static constexpr ListField<25> ExtraProperties{};
    static constexpr IntField<26> Item26{};
    static constexpr TextField<27> StylesDocName{};
    static constexpr ListField<28, SDPageStageInfo> PageStages{};
    static constexpr BoolField<29> Item29{};
    static constexpr ListField<30, SDChannel> Channels{};
    static constexpr TextField<31> Item31{};
    static constexpr IntField<32> Item32{};
    static constexpr IntField<33> Item33{};
    // The highest position in this class, so an array needs 35 items for each field to have a
    // slot.
    static constexpr DateTimeField<34> Item34{};
    // Read row by row, the entries are still in position order. Positions 4, 6, 13, 15 and 23 are
    // skipped, which leaves 30 entries; StageId, at position 5, is entry 4.
    static constexpr FieldInfo kLayout[] = {
        Kind,   Id,       Observations,    Item3,  StageId,          Item7,
        Name,   Item9,    Colour,          Item11, Item12,           Item14,
        Item16, ClassId,  SchemaId,        Item19, ContentsSequence, Item21,
        Item22, Nested,   ExtraProperties, Item26, StylesDocName,    PageStages,
        Item29, Channels, Item31,          Item32, Item33,           Item34};

    static constexpr int32_t kKind = 4;
};

// A page. Gutters are kept in thousandths.
class SOPage : public SOBase
{
public:
    // A new object on the heap, or in the context.
    SOPage() : SOBase(5, nullptr, 45) {}
    // The array belongs to the context, so copies of this page share it and a Set through one
    // shows in the others. A page made by SOPage() is copied in full instead. A null context gives
    // the same result as SOPage().
    explicit SOPage(struct soap* context) : SOBase(5, context, 45) {}
    // Takes no default argument, because SOPage() already means a new page. A bare nullptr does
    // not compile either, as it fits this constructor and the context one equally well; the
    // pointer needs its type.
    explicit SOPage(norlas__array* array) : SOBase(array) {}

    static constexpr TextField<2> Observations{};
    static constexpr IntField<3> PageStageId{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<7> DocumentId{};
    static constexpr IntField<8> Item8{};
    static constexpr IntField<9> Item9{};
    static constexpr IntField<10> Item10{};
    static constexpr IntField<11> Item11{};
    static constexpr IntField<12> WorkflowId{};
    static constexpr DateTimeField<13> LastCheckInDate{};
    static constexpr IntField<14> Item14{};
    static constexpr BoolField<15> Item15{};
    static constexpr IntField<16> ServerNumber{};
    static constexpr IntField<17> InkCount{};
    static constexpr TextField<18> Name{};
    static constexpr IntField<19> DocumentPageCount{};
    static constexpr IntField<20> Item20{};
    static constexpr TextField<21> TemplateName{};
    static constexpr IntField<22> Columns{};
    static constexpr IntField<23> Rows{};
    // An integer in thousandths. GetHorizontalGutterValue divides by 1000.0 and not by 1000, so
    // the fraction survives: 12700 gives 12.7, where integer division would give 12.
    static constexpr IntField<24> HorizontalGutter{};
    // Has no helper of its own, so a caller who wants the value divides by 1000.0 as the
    // horizontal one does; 2500 stands for 2.5.
    static constexpr IntField<25> VerticalGutter{};
    static constexpr TextField<26> Item26{};
    static constexpr TextField<27> Item27{};
    static constexpr TextField<28> LayoutCheckedOutBy{};
    static constexpr TextField<29> Item29{};
    // The entries are SDObjfuncPage records, while the list of the same name in SOInfEntity holds
    // SDObjfuncEi records. GetElement takes its output type from the field, so the two cannot be
    // swapped by accident.
    static constexpr ListField<30, SDObjfuncPage> FunctionObjects{};
    // The raw number, in which 0 is possible. Code that needs a colour to paint with should call
    // GetColourValue.
    static constexpr IntField<31> Colour{};
    static constexpr ObjectField<32> Nested{};
    static constexpr IntField<33> Item33{};
    static constexpr TextField<34> ContentCheckedOutBy{};
    static constexpr IntField<35> InDesignPageNumber{};
    static constexpr BoolField<36> PdfValid{};
    static constexpr ListField<37> ExtraProperties{};
    static constexpr ListField<38, SDChannel> Channels{};
    // Positions 39 and 40 before this have no constant, but a new page still has slots for them,
    // and GetFilledArray puts placeholders there while they are empty.
    static constexpr BoolField<41> Item41{};
    static constexpr IntField<42> Item42{};
    static constexpr IntField<43> Item43{};
    static constexpr TextField<44> Item44{};
    // 41 entries for 45 items, since 4, 6, 39 and 40 have no constant. The table's length must
    // therefore not be used as the item count.
    static constexpr FieldInfo kLayout[] = {Kind,
                                            Id,
                                            Observations,
                                            PageStageId,
                                            Item5,
                                            DocumentId,
                                            Item8,
                                            Item9,
                                            Item10,
                                            Item11,
                                            WorkflowId,
                                            LastCheckInDate,
                                            Item14,
                                            Item15,
                                            ServerNumber,
                                            InkCount,
                                            Name,
                                            DocumentPageCount,
                                            Item20,
                                            TemplateName,
                                            Columns,
                                            Rows,
                                            HorizontalGutter,
                                            VerticalGutter,
                                            Item26,
                                            Item27,
                                            LayoutCheckedOutBy,
                                            Item29,
                                            FunctionObjects,
                                            Colour,
                                            Nested,
                                            Item33,
                                            ContentCheckedOutBy,
                                            InDesignPageNumber,
                                            PdfValid,
                                            ExtraProperties,
                                            Channels,
                                            Item41,
                                            Item42,
                                            Item43,
                                            Item44};

    // The constructors for new pages write the literal 5 into item 0, so the two values have to
    // stay equal.
    static constexpr int32_t kKind = 5;
    // The highest position, 44, plus one for item 0. The constructors repeat the number as a
    // literal: a field added at position 45 would need 46 here and in both of them.
    static constexpr int kItemCount = 45;

    // Item 31; 0 reads as white (0xFFFFFF).
    int32_t GetColourValue() const;
    // Item 24 as a value.
    double GetHorizontalGutterValue() const { return Get(HorizontalGutter) / 1000.0; }
};

// An information entity.
class SOInfEntity : public SOBase
{
public:
    explicit SOInfEntity(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr TextField<2> Observations{};
    // The class id is at position 3 here but at 17 in a function object.
    static constexpr IntField<3> ClassId{};
    static constexpr IntField<4> StageId{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr IntField<7> Item7{};
    static constexpr TextField<8> Name{};
    static constexpr IntField<9> Item9{};
    static constexpr IntField<10> Item10{};
    static constexpr IntField<11> Item11{};
    static constexpr IntField<12> Item12{};
    static constexpr IntField<13> Item13{};
    static constexpr TextField<14> PubInstanceName{};
    static constexpr TextField<15> Item15{};
    // How a checkout is recorded differs by kind: text here and in SOBinaries, a yes or no in
    // SODocument, and a user id in SOLibrary.
    static constexpr TextField<16> CheckedOutBy{};
    static constexpr TextField<17> Creator{};
    static constexpr DateTimeField<18> LastCheckInDate{};
    static constexpr DateTimeField<19> CreationDate{};
    // Position 20 is the one gap in this class; from here the positions run on to 37 without a
    // break.
    static constexpr IntField<21> Item21{};
    static constexpr IntField<22> SchemaId{};
    static constexpr IntField<23> Item23{};
    static constexpr IntField<24> ContentsSequence{};
    static constexpr ListField<25, SDObjfuncEi> FunctionObjects{};
    static constexpr BoolField<26> IsTemplate{};
    static constexpr ListField<27> ExtraProperties{};
    static constexpr ListField<28, SDChannel> Channels{};
    static constexpr IntField<29> Item29{};
    static constexpr IntField<30> Item30{};
    static constexpr IntField<31> Item31{};
    static constexpr IntField<32> Item32{};
    static constexpr IntField<33> Item33{};
    static constexpr IntField<34> Item34{};
    static constexpr TextField<35> Item35{};
    static constexpr IntField<36> Item36{};
    static constexpr IntField<37> Item37{};
    // 37 entries for positions 0 to 37. Up to CreationDate, at 19, index and position agree; after
    // the gap at 20 the index is one lower, so Item21 is entry 20.
    static constexpr FieldInfo kLayout[] = {Kind,
                                            Id,
                                            Observations,
                                            ClassId,
                                            StageId,
                                            Item5,
                                            Item6,
                                            Item7,
                                            Name,
                                            Item9,
                                            Item10,
                                            Item11,
                                            Item12,
                                            Item13,
                                            PubInstanceName,
                                            Item15,
                                            CheckedOutBy,
                                            Creator,
                                            LastCheckInDate,
                                            CreationDate,
                                            Item21,
                                            SchemaId,
                                            Item23,
                                            ContentsSequence,
                                            FunctionObjects,
                                            IsTemplate,
                                            ExtraProperties,
                                            Channels,
                                            Item29,
                                            Item30,
                                            Item31,
                                            Item32,
                                            Item33,
                                            Item34,
                                            Item35,
                                            Item36,
                                            Item37};

    static constexpr int32_t kKind = 6;
};

// A document.
class SODocument : public SOBase
{
public:
    explicit SODocument(norlas__array* array = nullptr) : SOBase(array) {}

    // Positions 2 to 4 have no constant, here or in SOLibrary, and both classes have the name at
    // 5.
    static constexpr TextField<5> Name{};
    static constexpr IntField<6> Item6{};
    // Tells whether the document is checked out but not by whom; SOLibrary holds an integer user
    // id at this same position.
    static constexpr BoolField<7> CheckedOut{};
    static constexpr ListField<8> ExtraProperties{};
    static constexpr TextField<9> Item9{};
    // The jump from Id to Name crosses three positions, so entry 2 stands for position 5.
    static constexpr FieldInfo kLayout[] = {Kind, Id, Name, Item6, CheckedOut, ExtraProperties, Item9};

    static constexpr int32_t kKind = 7;
};

// A library.
class SOLibrary : public SOBase
{
public:
    explicit SOLibrary(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr TextField<5> Name{};
    static constexpr IntField<6> Item6{};
    // An integer, where SODocument has a flag at the same position. An array wrapped in the wrong
    // one of the two classes would be read through the wrong item reader.
    static constexpr IntField<7> CheckedOutByUserId{};
    static constexpr ListField<8> ExtraProperties{};
    // Six entries for positions 0 to 8, with 2 to 4 left out as in SODocument.
    static constexpr FieldInfo kLayout[] = {Kind, Id, Name, Item6, CheckedOutByUserId, ExtraProperties};

    static constexpr int32_t kKind = 8;
};

// An advert.
class SOPublicity : public SOBase
{
public:
    explicit SOPublicity(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr IntField<3> Item3{};
    // No constant here is called Name, and the same goes for SOFolder and SOSketches. Template
    // code that uses T::Name does not compile for these three classes.
    static constexpr TextField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr IntField<7> Item7{};
    static constexpr IntField<8> Item8{};
    static constexpr TextField<9> Item9{};
    // The entries are arrays themselves; GetElement wraps one in an SDPubField and assigns it to
    // the caller's record.
    static constexpr ListField<10, SDPubField> Fields{};
    static constexpr IntField<11> Item11{};
    static constexpr IntField<12> Item12{};
    static constexpr IntField<13> Item13{};
    static constexpr TextField<14> Item14{};
    static constexpr IntField<15> Item15{};
    static constexpr IntField<16> Item16{};
    // With position 2 as the one gap, each entry after Id has an index one below its position:
    // Item3 is entry 2 and Item16 is entry 15.
    static constexpr FieldInfo kLayout[] = {Kind,  Id,     Item3,  Item4,  Item5,  Item6,  Item7,  Item8,
                                            Item9, Fields, Item11, Item12, Item13, Item14, Item15, Item16};

    static constexpr int32_t kKind = 9;
};

// A folder.
class SOFolder : public SOBase
{
public:
    explicit SOFolder(norlas__array* array = nullptr) : SOBase(array) {}

    // Just the two inherited fields. The array behind a folder may still be longer, as
    // GetItemCount() reports the array's own length and not the length of this table.
    static constexpr FieldInfo kLayout[] = {Kind, Id};

    static constexpr int32_t kKind = 10;
};

// A task; the acceptance state shows as Accepted, Rejected or Pending.
class SOTask : public SOBase
{
public:
    explicit SOTask(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr TextField<2> Observations{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr TextField<7> Name{};
    static constexpr TextField<8> Item8{};
    // The wanted dates of a task carry a time, while the fields of the same names in
    // SOInstanceGroup are plain dates. Code shared between the two kinds gets differently read
    // strings.
    static constexpr DateTimeField<9> WantedInitialDate{};
    static constexpr DateTimeField<10> WantedFinalDate{};
    static constexpr DateTimeField<11> InitialDate{};
    static constexpr DateTimeField<12> FinalDate{};
    // The stored integer as it is; neither Get nor Set limits it to 0 to 100.
    static constexpr IntField<13> RealizationPercent{};
    static constexpr IntField<14> Item14{};
    static constexpr IntField<15> Item15{};
    static constexpr TextField<16> Item16{};
    static constexpr TextField<17> Item17{};
    static constexpr TextField<18> Item18{};
    static constexpr DateTimeField<19> AssignationDate{};
    static constexpr DateTimeField<20> ReceptionDate{};
    static constexpr DateTimeField<21> ReceptionConfirmationDate{};
    static constexpr DateTimeField<22> AcceptationDate{};
    static constexpr TextField<23> NameExtension{};
    static constexpr IntField<24> GeneratorId{};
    static constexpr BoolField<25> Obsolete{};
    // The stored number. Nothing in this class checks it or turns it into one of the three texts.
    static constexpr IntField<26> AcceptanceState{};
    static constexpr IntField<27> Item27{};
    static constexpr IntField<28> Item28{};
    static constexpr TextField<29> Item29{};
    // Without gaps: 30 entries for positions 0 to 29, so here an index into the table is also the
    // item position.
    static constexpr FieldInfo kLayout[] = {Kind,
                                            Id,
                                            Observations,
                                            Item3,
                                            Item4,
                                            Item5,
                                            Item6,
                                            Name,
                                            Item8,
                                            WantedInitialDate,
                                            WantedFinalDate,
                                            InitialDate,
                                            FinalDate,
                                            RealizationPercent,
                                            Item14,
                                            Item15,
                                            Item16,
                                            Item17,
                                            Item18,
                                            AssignationDate,
                                            ReceptionDate,
                                            ReceptionConfirmationDate,
                                            AcceptationDate,
                                            NameExtension,
                                            GeneratorId,
                                            Obsolete,
                                            AcceptanceState,
                                            Item27,
                                            Item28,
                                            Item29};

    // Follows 10, because kind 11 has no class and SOBase::Create returns null for it.
    static constexpr int32_t kKind = 12;
};

// A user.
class SOUser : public SOBase
{
public:
    // A new object on the heap, or in the context.
    SOUser() : SOBase(13, nullptr, 5) {}
    // The user's array belongs to the context and must not be used after the context has freed its
    // objects. With a null context the record owns a heap array instead.
    explicit SOUser(struct soap* context) : SOBase(13, context, 5) {}
    // Wraps without copying, so Set changes the array that was passed in.
    explicit SOUser(norlas__array* array) : SOBase(array) {}

    static constexpr TextField<3> Item3{};
    static constexpr TextField<4> Name{};
    // Four entries for five items: position 2 has a slot in a new user but no constant.
    static constexpr FieldInfo kLayout[] = {Kind, Id, Item3, Name};

    static constexpr int32_t kKind = 13;
    // The last position, 4, plus one. Both constructors for new users repeat it as a literal, so a
    // change has to reach all three places.
    static constexpr int kItemCount = 5;
};

// A department with two lists of ids.
class SODepartment : public SOBase
{
public:
    // A new object on the heap, or in the context.
    SODepartment() : SOBase(14, nullptr, 6) {}
    // Six empty items with 14 in item 0; the name and both lists start out empty, and Append fills
    // a list later.
    explicit SODepartment(struct soap* context) : SOBase(14, context, 6) {}
    explicit SODepartment(norlas__array* array) : SOBase(array) {}

    static constexpr TextField<3> Name{};
    // The entries are plain integers and not arrays, so they are read with Count and GetAt rather
    // than GetElement. Append passes the department's own array and this position on, not the
    // inner list.
    static constexpr IntListField<4> FirstIds{};
    static constexpr IntListField<5> SecondIds{};
    // Position 2 is left out, so FirstIds, at position 4, is entry 3.
    static constexpr FieldInfo kLayout[] = {Kind, Id, Name, FirstIds, SecondIds};

    static constexpr int32_t kKind = 14;
    // Position 5, the second id list, is the last one, hence six items. The constructors for new
    // departments hold the same number as a literal.
    static constexpr int kItemCount = 6;
};

// A binary asset.
class SOBinaries : public SOBase
{
public:
    explicit SOBinaries(norlas__array* array = nullptr) : SOBase(array) {}

    static constexpr TextField<3> Name{};
    static constexpr IntField<4> Item4{};
    static constexpr TextField<5> FileName{};
    static constexpr TextField<6> Item6{};
    static constexpr ListField<7> ExtraProperties{};
    // Text, as in SOInfEntity, and not the user id that SOLibrary keeps.
    static constexpr TextField<8> CheckedOutBy{};
    static constexpr TextField<9> ThumbnailPath{};
    static constexpr TextField<10> Item10{};
    // Positions 11 to 13 have no constant, so this field comes four places after Item10.
    static constexpr IntField<14> StageId{};
    static constexpr IntField<15> FileTypeId{};
    // 12 entries for positions 0 to 15, with 2 and 11 to 13 left out. StageId, at position 14, is
    // entry 10.
    static constexpr FieldInfo kLayout[] = {
        Kind,          Id,     Name,    Item4,     FileName, Item6, ExtraProperties, CheckedOutBy,
        ThumbnailPath, Item10, StageId, FileTypeId};

    // Kind 15, just below, has no class, and SOBase::Create gives null for it.
    static constexpr int32_t kKind = 16;
};

// A sketch with the geometry of its pages.
class SOSketches : public SOBase
{
public:
    explicit SOSketches(norlas__array* array = nullptr) : SOBase(array) {}

    // One SDSketchPageGeometry per entry, read with Count and GetElement. Positions 2 to 5 before
    // it have no constant.
    static constexpr ListField<6, SDSketchPageGeometry> PageGeometries{};
    // Entry 2 stands for position 6, so the table says nothing about the items in between.
    static constexpr FieldInfo kLayout[] = {Kind, Id, PageGeometries};

    // The highest kind among these classes; 17 below it has none.
    static constexpr int32_t kKind = 18;
};
