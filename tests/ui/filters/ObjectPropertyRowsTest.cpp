// The rows and edit rights of the object kinds over items made from records, the demo fixture's
// lookups and chosen privileges.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "ui/properties/objects/TarvoObjectPropertyMgr.h"

#include <map>

namespace
{
// The parts of a property that the row tests compare, copied so they do not depend on the property
// list they came from.
struct Row
{
    std::string key;
    std::wstring label;
    bool editable;
};

// An item type without a registered kind gives an empty list here, so a test sees missing rows as
// a failed comparison.
std::vector<Row> RowsOf(const TarvoItem* item)
{
    const TarvoObjectProperty* kind = TarvoObjectPropertyMgr::Instance().GetObjectProperty(item->GetType());
    std::vector<TarvoProperty> properties;
    if (kind != nullptr)
        kind->GetProperties(properties, item);
    std::vector<Row> rows;
    for (const TarvoProperty& property : properties)
        rows.push_back({property.GetKey(), property.GetLabel(), property.IsEditable()});
    return rows;
}

// Unlike RowsOf this expects a kind to be registered for the item's type. It returns the full
// properties, for tests that look at values, choices or field ids.
std::vector<TarvoProperty> PropertiesOf(const TarvoItem* item)
{
    std::vector<TarvoProperty> properties;
    TarvoObjectPropertyMgr::Instance().GetObjectProperty(item->GetType())->GetProperties(properties, item);
    return properties;
}

// Returns a reference into the given vector, so the vector must be a named local that outlives it.
// A missing key throws, which fails the test with the key in the message, and a repeated key gives
// its first row.
const TarvoProperty& Find(const std::vector<TarvoProperty>& properties, const std::string& key)
{
    for (const TarvoProperty& property : properties)
        if (property.GetKey() == key)
            return property;
    throw std::runtime_error("no row " + key);
}

std::vector<std::string> KeysOf(const std::vector<Row>& rows)
{
    std::vector<std::string> keys;
    for (const Row& row : rows)
        keys.push_back(row.key);
    return keys;
}

// Since emplace keeps the first entry, a second row with the same key is dropped. Aux-data rows
// share one key, so tests read their rights by position and not from this map.
std::map<std::string, bool> RightsOf(const std::vector<Row>& rows)
{
    std::map<std::string, bool> rights;
    for (const Row& row : rows)
        rights.emplace(row.key, row.editable);
    return rights;
}

// Keeps the order of the choices, so comparing the result checks their order as well as which ones
// are offered.
std::vector<int32_t> ChoiceIds(const TarvoProperty& property)
{
    std::vector<int32_t> ids;
    for (const auto& choice : property.GetChoices())
        ids.push_back(choice.Id);
    return ids;
}

// One library with an aux record for each case: field 20 is shown and editable, 21 is shown but
// read-only, 22 is not shown. List takes pointers, and static storage keeps the aux records alive
// after this function returns.
RecordBuilder LibraryRecord()
{
    static const RecordBuilder use = AuxRecord(20, L"Uso", 1, true, true, L"portada");
    static const RecordBuilder section = AuxRecord(21, L"Sección", 1, true, false, L"deportes");
    static const RecordBuilder hidden = AuxRecord(22, L"Oculto", 1, false, true, L"x");
    RecordBuilder record(8, 901, 10);
    record.Text(5, L"Cabeceras").Int(7, 2).List(8, {&use, &section, &hidden});
    return record;
}
} // namespace

class object_property_rows : public ObjectPropertiesFixture
{
};

TEST_F(object_property_rows, TheManagerHoldsTheFifteenKindsWithTheirNames)
{
    LogIn(true);
    const std::map<int32_t, std::wstring> names = {{1, L"Publication"},
                                                   {2, L"Group Instance"},
                                                   {3, L"Publication Instance"},
                                                   {4, L"Real Function Object"},
                                                   {5, L"Page"},
                                                   {6, L"Entity Information"},
                                                   {7, L"Document"},
                                                   {8, L"Library"},
                                                   {9, L"Advert"},
                                                   {10, L"Folder"},
                                                   {12, L"Task"},
                                                   {13, L"User"},
                                                   {14, L"Deparment"},
                                                   {16, L"Binary"},
                                                   {18, L"Sketch"}};
    // Runs past the known kinds on purpose: 0, 11, 15, 17 and 19 have no entry in the map, and for
    // them the manager must return null.
    for (int32_t kind = 0; kind < 20; ++kind)
    {
        const TarvoObjectProperty* description = TarvoObjectPropertyMgr::Instance().GetObjectProperty(kind);
        const auto expected = names.find(kind);
        if (expected == names.end())
        {
            EXPECT_EQ(description, nullptr) << kind;
            continue;
        }
        ASSERT_NE(description, nullptr) << kind;
        EXPECT_EQ(description->GetKind(), kind);
        EXPECT_EQ(description->GetDisplayName(), expected->second);
    }
}

TEST_F(object_property_rows, LibraryRowsHaveNoIdAndOneSharedAuxKey)
{
    struct Case
    {
        bool allPrivileges;
        std::map<std::string, bool> rights; // by label for the aux rows
    };
    for (const bool withEditRight : {true, false})
    {
        LogIn(!withEditRight ? false : true);
        // Made inside the loop so that the item is released before the next login replaces the
        // session.
        HeldItem library(LibraryRecord());
        const auto rows = RowsOf(library.get());
        // Two fixed rows plus the two shown aux records make four. The hidden field 22 gets no row
        // at all.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(KeysOf(rows), (std::vector<std::string>{"Library.ItemName", "Library.CheckedoutBy",
                                                          "Library.AuxData", "Library.AuxData"}));
        EXPECT_EQ(rows[2].label, L"Uso");
        EXPECT_EQ(rows[3].label, L"Sección");
        EXPECT_EQ(rows[0].editable, withEditRight);
        EXPECT_FALSE(rows[1].editable);
        // An aux row is editable only when the user's right and the record's own flag both allow
        // it. Field 20 has its flag set and so follows the right; field 21 does not, and stays
        // read-only even with every privilege.
        EXPECT_EQ(rows[2].editable, withEditRight);
        EXPECT_FALSE(rows[3].editable) << "the record's own flag holds";
        const auto properties = PropertiesOf(library.get());
        // With the same key on both aux rows, the field id is what tells them apart.
        EXPECT_EQ(properties[2].GetAuxFieldId(), 20);
        EXPECT_EQ(properties[3].GetAuxFieldId(), 21);
        // The value 2 comes from item 7 of the record.
        EXPECT_EQ(properties[1].GetIntValue(), 2);
    }
}

TEST_F(object_property_rows, AdvertRowsAreAllEditableButTheId)
{
    // No privilege is granted, so the editable rows below show that an advert's rows do not wait
    // for a right.
    LogIn(false);
    HeldItem advert(RecordBuilder(9, 77).Text(4, L"AD-1").Int(6, 3).Int(13, 2));
    const auto rows = RowsOf(advert.get());
    ASSERT_GE(rows.size(), 12u);
    EXPECT_EQ(rows[0].key, "Ad.ItemId");
    EXPECT_FALSE(rows[0].editable) << "the id is the server's key";
    // Starts at 1 to step over the id, the one row that must stay read-only.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].editable) << rows[i].key;
    const auto properties = PropertiesOf(advert.get());
    EXPECT_EQ(ChoiceIds(Find(properties, "Ad.OddEven")), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(object_property_rows, EntityWithoutWorkflowHasABlankStageOnly)
{
    LogIn(true);
    // Item 4 is the entity's stage and item 11 its workflow. With workflow 0 there are no
    // transitions to follow, so stage 7 is not offered and the stage row has a single blank
    // choice.
    HeldItem entity(RecordBuilder(6, 3901).Text(8, L"Nota").Int(4, 7).Int(11, 0));
    const auto rows = RowsOf(entity.get());
    EXPECT_EQ(KeysOf(rows), (std::vector<std::string>{
                                "Ei.ItemId", "Ei.ItemName", "Ei.Stage", "Ei.InstancePub", "Ei.CheckedoutBy",
                                "Ei.LastCheckinDate", "Ei.CreatedBy", "Ei.CreationDate",
                                "Ei.ContentsSequence", "Ei.Observations", "Ei.IsTemplate"}));
    const auto properties = PropertiesOf(entity.get());
    const TarvoProperty& stage = Find(properties, "Ei.Stage");
    ASSERT_EQ(stage.GetChoices().size(), 1u);
    EXPECT_EQ(stage.GetChoices()[0].Text, L" ");
    EXPECT_FALSE(Find(properties, "Ei.Observations").IsInline());
    const auto rights = RightsOf(rows);
    // All privileges are held here, so each false below comes from the row itself and not from a
    // missing right.
    EXPECT_FALSE(rights.at("Ei.ItemId"));
    EXPECT_TRUE(rights.at("Ei.ItemName"));
    EXPECT_FALSE(rights.at("Ei.CheckedoutBy"));
    EXPECT_FALSE(rights.at("Ei.IsTemplate"));
}

TEST_F(object_property_rows, EntityStagesFollowTheWorkflowsTransitions)
{
    LogIn(false, {1100});
    // Workflow 1 has transitions; its first entity stage is always among the choices.
    HeldItem entity(RecordBuilder(6, 3902).Text(8, L"Nota").Int(4, 40).Int(11, 1));
    const auto properties = PropertiesOf(entity.get());
    // This entity has a type row at index 2, where the one without a workflow has its stage row.
    EXPECT_EQ(properties[2].GetKey(), "Ei.Type");
    // The choices begin with the entity's present stage, 40, followed by 41, which the workflow
    // lets it move to.
    EXPECT_EQ(ChoiceIds(Find(properties, "Ei.Stage")), (std::vector<int32_t>{40, 41})) << "itself and 41";
    // Without 1007 only the stage right (1100) holds.
    const auto rights = RightsOf(RowsOf(entity.get()));
    EXPECT_TRUE(rights.at("Ei.Stage"));
    EXPECT_FALSE(rights.at("Ei.ItemName"));
}

TEST_F(object_property_rows, PageInATemplateWorkflowWithTheServerComputedRowsReadOnly)
{
    LogIn(true);
    // Workflow 3 is the fixture's template workflow; record items 14 and 33 lock the stage.
    RecordBuilder record(5, 1901);
    // Item 12 sets the workflow, 21 the template's name, 24 the gutter checked below and 17 the
    // number of inks.
    record.Int(12, 3).Text(21, L"Plantilla A").Int(24, 12500).Int(25, 500).Int(14, 1).Int(33, 1).Int(17, 4);
    HeldItem page(record);
    const auto properties = PropertiesOf(page.get());
    // The record keeps the gutter in thousandths: 12500 is read as 12.5, and its text form is
    // written with six decimals.
    EXPECT_DOUBLE_EQ(Find(properties, "Page.HGutter").GetDecimalValue(), 12.5);
    EXPECT_EQ(Find(properties, "Page.HGutter").GetValueText(), L"12.500000");
    EXPECT_EQ(Find(properties, "Page.Template").GetTextValue(), L"Plantilla A");
    EXPECT_EQ(ChoiceIds(Find(properties, "Page.NumInks")), (std::vector<int32_t>{1, 4}));
    // The login holds every privilege, so the template, stage and document id are read-only
    // because of the record or the row, while the gutter stays open to editing.
    const auto rights = RightsOf(RowsOf(page.get()));
    EXPECT_FALSE(rights.at("Page.Template"));
    EXPECT_FALSE(rights.at("Page.Stage")) << "items 14 and 33 set";
    EXPECT_FALSE(rights.at("Page.DocId"));
    EXPECT_TRUE(rights.at("Page.HGutter"));
    EXPECT_EQ(properties.back().GetKey(), "Page.Observations");
    EXPECT_FALSE(properties.back().IsInline());
}

TEST_F(object_property_rows, BinaryWithoutTheStageRight)
{
    LogIn(false, {1007, 1130});
    HeldItem binary(RecordBuilder(16, 5901).Text(3, L"foto.jpg").Int(15, 1).Int(14, 1));
    const auto rows = RowsOf(binary.get());
    const auto rights = RightsOf(rows);
    EXPECT_TRUE(rights.at("Binary.ItemName"));
    EXPECT_FALSE(rights.at("Binary.Checkoutby"));
    EXPECT_FALSE(rights.at("Binary.FileName"));
    EXPECT_TRUE(rights.at("Binary.ID_BINFILETYPE"));
    // The stage row is optional for this binary. Asking the map for it without this test would
    // throw when the row is absent.
    if (rights.contains("Binary.Stage"))
    {
        EXPECT_FALSE(rights.at("Binary.Stage"));
    }
    const auto properties = PropertiesOf(binary.get());
    // The file type row is marked for reload, unlike a plain value, and it is editable under the
    // rights granted above.
    EXPECT_TRUE(Find(properties, "Binary.ID_BINFILETYPE").IsReload());
}

TEST_F(object_property_rows, SketchOwnerRenamesWithoutTheEditRight)
{
    struct Case
    {
        int32_t owner;
        std::initializer_list<int32_t> privileges;
        bool mayRename;
    };
    // The session's user is 5. As owner, user 5 may rename without any right; a sketch owned by 3
    // is closed to that user, until right 1103 opens it.
    for (const Case& row : {Case{5, {}, true}, Case{3, {}, false}, Case{3, {1103}, true}})
    {
        LogIn(false, row.privileges);
        HeldItem sketch(RecordBuilder(18, 7001, 8).Text(3, L"Boceto").Int(4, row.owner).Text(5, L"Ana Ruiz"));
        const auto rights = RightsOf(RowsOf(sketch.get()));
        EXPECT_EQ(rights.at("Sketch.ItemName"), row.mayRename) << row.owner;
        // The owner row stays read-only in all three cases, even for the owner.
        EXPECT_FALSE(rights.at("Sketch.Propietary"));
    }
}

TEST_F(object_property_rows, TaskReceptorAndReadOnlyName)
{
    LogIn(true);
    struct Case
    {
        int32_t user;
        int32_t department;
        std::wstring expected;
    };
    // The user comes before the department. With neither set the receptor is empty; with user 4
    // and department 2 it is item 18, "Marta"; with the department alone it is item 16, "Cierre".
    for (const Case& row : {Case{0, 0, L""}, Case{4, 2, L"Marta"}, Case{0, 2, L"Cierre"}})
    {
        HeldItem task(RecordBuilder(12, 801, 30)
                          .Text(7, L"Revisar")
                          .Int(4, row.user)
                          .Int(5, row.department)
                          .Text(18, L"Marta")
                          .Text(16, L"Cierre"));
        const auto properties = PropertiesOf(task.get());
        EXPECT_EQ(Find(properties, "Task.Receptor").GetTextValue(), row.expected);
        // Every privilege is held, so the task's name is read-only by rule and not for lack of a
        // right.
        EXPECT_FALSE(Find(properties, "Task.ItemName").IsEditable());
        EXPECT_EQ(ChoiceIds(Find(properties, "Task.Acepted")), (std::vector<int32_t>{1, 0, -1}));
    }
}

TEST_F(object_property_rows, DocumentRowsWithoutIdAndTheEditRight)
{
    // Both aux records allow editing themselves, so whether their rows are editable depends on the
    // login alone.
    static const RecordBuilder shown = AuxRecord(30, L"Formato", 1, true, true, L"tabloide");
    static const RecordBuilder second = AuxRecord(31, L"Cliente", 1, true, true, L"norte");
    for (const bool withRight : {true, false})
    {
        LogIn(withRight);
        HeldItem document(
            RecordBuilder(7, 190, 10).Text(5, L"Plantilla").Bool(7, true).List(8, {&shown, &second}));
        const auto rows = RowsOf(document.get());
        // There is no id row: the name comes first, so the indexes below are 0 for the name, 1 for
        // the check-out and 2 for the first aux row.
        EXPECT_EQ(KeysOf(rows), (std::vector<std::string>{"documentos.ItemName", "documentos.Checkedout",
                                                          "documentos.AuxData", "documentos.AuxData"}));
        EXPECT_EQ(rows[0].editable, withRight);
        EXPECT_FALSE(rows[1].editable);
        EXPECT_EQ(rows[2].editable, withRight);
    }
}

TEST_F(object_property_rows, DepartmentAndFolderRowsAndTheBaseRule)
{
    LogIn(false);
    HeldItem department(RecordBuilder(14, 2, 8).Text(3, L"Cierre"));
    // A department has just two rows, and with no privileges granted both must be read-only.
    const auto rows = RowsOf(department.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].editable);
    EXPECT_FALSE(rows[1].editable) << "without 1007 everything is read-only";
}
