/*
 * Builds the set of queryable fields for each kind of object. The fixed kinds and the function
 * objects take theirs from the constant tables below, while the two aux-data kinds ask the server
 * from within their constructors. Both ways settle on a field class, create the field in MakeField
 * and hand it to AddField, which stores it by column. Field labels are translated once, when the
 * field is made, whereas the fixed objects' names are translated each time GetName is called.
 */
#include "ui/queries/catalogue/TarvoQueryObject.h"

#include "common/MessageCatalog.h"
#include "soap/Commands/SCGetBinFileProperties.h"
#include "soap/Commands/SCGetDefAuxDataInstPub.h"
#include "soap/access/TarvoServerCall.h"

#include <cwctype>

namespace
{
using Spec = TarvoCQueryObject::FieldSpec;
using C = TarvoCQueryObject::FieldClass;

// The codes that GetObjectKind returns. They are not consecutive: 9 is not used here.
constexpr int32_t kKindPublication = 1, kKindInstanceGroup = 2, kKindInstPub = 3, kKindObjFunc = 4,
                  kKindPage = 5, kKindEi = 6, kKindDocument = 7, kKindLibrary = 8, kKindFolder = 10,
                  kKindForwardPage = 11, kKindTask = 12, kKindUser = 13, kKindDepartment = 14,
                  kKindAuxDataInstPub = 15, kKindBinary = 16, kKindAuxDataBinary = 17;

// In each table the first value is the column and must be unique, because AddField keeps only the
// last field of a column. An entry without a fourth value gets choice source 0, which equals
// kChoiceGroupInstStages. MakeField reads the source for C::Choice alone, so this does no harm to
// other classes, but a choice entry must name its source or it will list group stages.
const Spec kPublication[] = {
    {1, L"ID", C::Key}, {2, L"Name", C::String}, {3, L"Structural configuration ID", C::Integer}};

const Spec kInstanceGroup[] = {{1, L"ID", C::Key},
                               {2, L"Publication ID", C::Key},
                               {3, L"Name", C::String},
                               {4, L"Date", C::Date},
                               {5, L"Is a template", C::Bool},
                               {6, L"Stage", C::Choice, kChoiceGroupInstStages},
                               {7, L"Final date", C::Date},
                               {8, L"Indicative priority", C::Integer}};

// Columns need not be consecutive: 23 follows 11. Transformation and Flat plan type are choice
// fields whose sources have no filler, so FillChoices leaves the map as it was for them.
const Spec kInstPub[] = {{1, L"ID", C::Key},
                         {2, L"Name", C::String},
                         {3, L"Identity code", C::String},
                         {4, L"Observations", C::String},
                         {5, L"Stage", C::Choice, kChoiceInstPubStages},
                         {6, L"Instance ID", C::Integer},
                         {7, L"Indicative priority", C::Integer},
                         {8, L"Transformation", C::Choice, kChoiceNone2},
                         {9, L"XML schema", C::Choice, kChoiceSchemas},
                         {10, L"Content", C::Integer},
                         {11, L"Flat plan type", C::Choice, kChoiceNone4},
                         {23, L"Create user", C::Choice, kChoiceUsers}};

// Stage has the source kChoiceNone6 and so offers no values, unlike the stage fields of the other
// tables.
const Spec kObjFunc[] = {{1, L"ID", C::Key},
                         {2, L"Name", C::String},
                         {3, L"Class", C::Choice, kChoiceObjFuncClasses},
                         {4, L"Observations", C::String},
                         {5, L"Object ID", C::Integer},
                         {6, L"Color", C::Integer},
                         {7, L"Publication instance ID", C::Integer},
                         {8, L"Stage", C::Choice, kChoiceNone6},
                         {9, L"Indicative priority", C::Integer},
                         {10, L"Parent", C::Integer},
                         {11, L"Level", C::Integer},
                         {12, L"Structural configuration ID", C::Integer},
                         {13, L"XML schema", C::Choice, kChoiceSchemas},
                         {14, L"Content", C::Integer},
                         {15, L"Contents sequence", C::Integer}};

// Column 3 differs between pages and forward pages and is added apart.
const Spec kPage[] = {{1, L"ID", C::Key},
                      {2, L"Tarvo number", C::Integer},
                      {4, L"Name", C::String},
                      {5, L"Observations", C::String},
                      {6, L"Page location", C::String},
                      {7, L"H. modules", C::Integer},
                      {8, L"V. modules", C::Integer},
                      {9, L"Template", C::Integer},
                      {10, L"Publication instance", C::Integer},
                      {11, L"Order", C::Integer},
                      {12, L"V. gutter", C::Integer},
                      {13, L"H. gutter", C::Integer},
                      {14, L"Stage", C::Choice, kChoicePageStages},
                      {15, L"Document ID", C::Key},
                      {16, L"Folder ID", C::Integer},
                      {17, L"Indicative priority", C::Integer},
                      {18, L"ID of user who checked it out", C::Integer},
                      {19, L"Last check in date", C::Date},
                      {20, L"Folio data", C::String},
                      {21, L"Modified page", C::Bool},
                      {24, L"PDF Valid", C::Bool}};

// Layout and content are checked out separately, in columns 4 and 21, and both fields offer the
// list of users.
const Spec kEi[] = {{1, L"ID", C::Key},
                    {2, L"Name", C::String},
                    {3, L"Stage", C::Choice, kChoiceEiStages},
                    {4, L"Checked out layout by", C::Choice, kChoiceUsers},
                    {5, L"Observations", C::String},
                    {6, L"Class", C::Choice, kChoiceEiTypes},
                    {7, L"Publication instance", C::Key},
                    {8, L"Flow", C::Integer},
                    {9, L"Session", C::Integer},
                    {10, L"Last check in date", C::Date},
                    {11, L"Created by", C::Choice, kChoiceUsers},
                    {12, L"Creation date", C::Date},
                    {13, L"Function object", C::Integer},
                    {14, L"Page", C::Integer},
                    {15, L"XML schema", C::Choice, kChoiceSchemas},
                    {16, L"Content", C::Integer},
                    {17, L"Contents sequence", C::Integer},
                    {18, L"Document", C::Key},
                    {21, L"Checked out content by", C::Choice, kChoiceUsers}};

// This table and the next differ only in the class of the ID field. TarvoCQueryFieldKey derives
// from the integer field and GetType() gives kQueryFieldInteger for both, so only the C++ type
// tells them apart.
const Spec kKeyAndName[] = {{1, L"ID", C::Key}, {2, L"Name", C::String}};
const Spec kIntegerAndName[] = {{1, L"ID", C::Integer}, {2, L"Name", C::String}};

// Labels are not unique: columns 9 and 13 share one, and so do 18 and 19. Identify a field by its
// column, never by its label.
const Spec kTask[] = {{1, L"ID", C::Key},
                      {2, L"Action", C::Choice, kChoiceActions},
                      {3, L"User", C::Choice, kChoiceUsers},
                      {4, L"Group", C::Choice, kChoiceDepartments},
                      {5, L"Assigner", C::Choice, kChoiceUsers},
                      {6, L"Name", C::String},
                      {7, L"Observation", C::String},
                      {8, L"Wanted initial date", C::Date},
                      {9, L"Final date", C::Date},
                      {10, L"Realization percent", C::Integer},
                      {11, L"Real priority", C::Integer},
                      {12, L"Initial date", C::Date},
                      {13, L"Final date", C::Date},
                      {14, L"Assignation date", C::Date},
                      {15, L"Reception date", C::Date},
                      {16, L"Confirmation date", C::Date},
                      {17, L"Acceptation or rejection date", C::Date},
                      {18, L"Name extension", C::String},
                      {19, L"Name extension", C::String},
                      {20, L"Is obsolete", C::Bool},
                      {21, L"Accepted", C::Choice, kChoiceTaskAccepted},
                      {22, L"Instance publication", C::Integer},
                      {23, L"User observation", C::Bool}};

// The ID is a choice and not a key, so the user is picked by name while the value remains the id.
const Spec kUser[] = {{1, L"ID", C::Choice, kChoiceUsers}, {2, L"Login", C::String}, {3, L"Name", C::String}};

// The stage choices are not narrowed to the chosen file type; they cover every type, and each text
// begins with the type's name.
const Spec kBinary[] = {{1, L"ID", C::Key},
                        {2, L"Name", C::String},
                        {3, L"Checked out by", C::Choice, kChoiceUsers},
                        {4, L"File type", C::Choice, kChoiceBinaryFileTypes},
                        {5, L"Current version", C::Integer},
                        {6, L"Stage", C::Choice, kChoiceBinaryStages}};

// Returns a newly allocated field that the caller must take over; both callers pass it straight to
// AddField. The source and the argument matter only for C::Choice.
TarvoCQueryField* MakeField(int32_t column, const std::wstring& label, C fieldClass, int32_t source,
                            int32_t argument)
{
    switch (fieldClass)
    {
    case C::Key:
        return new TarvoCQueryFieldKey(column, label);
    case C::Integer:
        return new TarvoCQueryFieldInteger(column, label);
    case C::String:
        return new TarvoCQueryFieldString(column, label);
    case C::Bool:
        return new TarvoCQueryFieldBool(column, label);
    case C::Date:
        return new TarvoCQueryFieldDate(column, label);
    case C::Choice:
        return new TarvoCQueryFieldChoice(column, label, source, argument);
    }
    // Reached only with a value outside the enum, as each enumerator has its case. AddField
    // ignores the null.
    return nullptr;
}
} // namespace

void TarvoCQueryObject::AddField(TarvoCQueryField* field)
{
    // The key is taken from the field itself, so it always agrees with GetColumn(). Replacing a
    // field deletes the earlier one, and pointers that FindField gave out for that column then
    // dangle.
    if (field != nullptr)
        fields_[field->GetColumn()].reset(field);
}

const TarvoCQueryField* TarvoCQueryObject::FindField(int32_t column) const
{
    // Uses find because operator[] would insert an empty entry and cannot be called on a const
    // map. The pointer returned stays owned by this object, and an unknown column gives null.
    const auto found = fields_.find(column);
    return found != fields_.end() ? found->second.get() : nullptr;
}

void TarvoCQueryObject::AddSpec(const FieldSpec& spec)
{
    // The argument is fixed at 0, so a table entry cannot select an aux-data list; fields that
    // need one go through AddAuxDataField.
    AddField(MakeField(spec.column, TranslateText(spec.label), spec.fieldClass, spec.choiceSource, 0));
}

void TarvoCQueryObject::AddAuxDataField(int32_t column, int32_t typeCode, const std::wstring& label,
                                        int32_t listId, int32_t choiceSource)
{
    // Text is the fallback: a code without a case below, such as 1 or 6, still gives a usable
    // string field.
    C fieldClass = C::String;
    switch (typeCode)
    {
    case 2:
    case 3:
        fieldClass = C::Integer;
        break;
    case 4:
        fieldClass = C::Date;
        break;
    case 5:
        fieldClass = C::Bool;
        break;
    case 7:
        fieldClass = C::Choice;
        break;
    case 8:
        // Publication-instance aux data read code 8 as a number, binary aux data as text.
        fieldClass = choiceSource == kChoiceInstPubAuxList ? C::Integer : C::String;
        break;
    default:
        break;
    }
    // The list id is kept for choices alone. Code 7 with list 12 and source kChoiceBinaryAuxList
    // makes a choice field whose FillChoices reads aux list 12; code 4 with the same list makes a
    // date field and drops the 12.
    AddField(MakeField(column, label, fieldClass, choiceSource, fieldClass == C::Choice ? listId : 0));
}

std::wstring TarvoCQueryObjectFixed::GetName() const
{
    // name_ is a bare pointer to the untranslated text. The constructors below pass string
    // literals, which live as long as the program; a temporary buffer would not do.
    return TranslateText(name_);
}

TarvoCQueryObjectPublication::TarvoCQueryObjectPublication()
    : TarvoCQueryObjectFixed(kKindPublication, L"Root publication")
{
    // AddFields takes the array by reference and gets its length from the type, so a row added to
    // a table needs no count changed.
    AddFields(kPublication);
}
TarvoCQueryObjectInstanceGroup::TarvoCQueryObjectInstanceGroup()
    : TarvoCQueryObjectFixed(kKindInstanceGroup, L"Instance Group")
{
    AddFields(kInstanceGroup);
}
TarvoCQueryObjectInstPub::TarvoCQueryObjectInstPub()
    : TarvoCQueryObjectFixed(kKindInstPub, L"Publication instance")
{
    AddFields(kInstPub);
}
TarvoCQueryObjectPage::TarvoCQueryObjectPage() : TarvoCQueryObjectFixed(kKindPage, L"Pages")
{
    AddFields(kPage);
    // Pages offer a fixed list for this column, 1 and 4, whereas forward pages below take it as a
    // plain integer. If it stood in kPage, both would get the same field.
    AddSpec({3, L"Number of inks", C::Choice, kChoiceInks});
}
TarvoCQueryObjectPageADelete::TarvoCQueryObjectPageADelete()
    : TarvoCQueryObjectFixed(kKindForwardPage, L"Forward pages")
{
    AddFields(kPage);
    AddSpec({3, L"Number of inks", C::Integer});
}
TarvoCQueryObjectEi::TarvoCQueryObjectEi() : TarvoCQueryObjectFixed(kKindEi, L"Information entity")
{
    AddFields(kEi);
}
TarvoCQueryObjectDocument::TarvoCQueryObjectDocument() : TarvoCQueryObjectFixed(kKindDocument, L"Documents")
{
    AddFields(kIntegerAndName);
}
TarvoCQueryObjectLibrary::TarvoCQueryObjectLibrary() : TarvoCQueryObjectFixed(kKindLibrary, L"Library")
{
    AddFields(kKeyAndName);
}
TarvoCQueryObjectFolder::TarvoCQueryObjectFolder() : TarvoCQueryObjectFixed(kKindFolder, L"Folder")
{
    AddFields(kIntegerAndName);
}
TarvoCQueryObjectTask::TarvoCQueryObjectTask() : TarvoCQueryObjectFixed(kKindTask, L"Task")
{
    AddFields(kTask);
}
TarvoCQueryObjectUser::TarvoCQueryObjectUser() : TarvoCQueryObjectFixed(kKindUser, L"User")
{
    AddFields(kUser);
}
TarvoCQueryObjectDepartment::TarvoCQueryObjectDepartment()
    : TarvoCQueryObjectFixed(kKindDepartment, L"Departments")
{
    AddFields(kKeyAndName);
}
TarvoCQueryObjectBinary::TarvoCQueryObjectBinary() : TarvoCQueryObjectFixed(kKindBinary, L"Binaries")
{
    AddFields(kBinary);
}

TarvoCQueryObjectObjFunc::TarvoCQueryObjectObjFunc(std::wstring name, int32_t typeId)
    : TarvoCQueryObjectVariant(kKindObjFunc, std::move(name), typeId)
{
    // Needs no server call, unlike the two aux-data variants below; the type id is only kept for
    // GetSubKindId().
    AddFields(kObjFunc);
}

TarvoCQueryObjectAuxDataInstPub::TarvoCQueryObjectAuxDataInstPub(std::wstring name, int32_t workflowId)
    : TarvoCQueryObjectVariant(kKindAuxDataInstPub, std::move(name), workflowId)
{
    // The workflow id is sent as PubInstanceId. Each group in the reply gives the column, the type
    // code, the label and the list id, in that order: 5, 7, "Region", 12 becomes a choice field in
    // column 5 that reads aux list 12.
    SCGetDefAuxDataInstPub command;
    command.Set(SCGetDefAuxDataInstPub::PubInstanceId, workflowId);
    TarvoServerCall call;
    // A failed call raises no error here. The object keeps its name and id but has no fields, so
    // FindField returns null for every column.
    if (!call.Perform(command, nullptr, true))
        return;
    // Groups of four items; an incomplete last group is ignored.
    for (int i = 0; i < command.GetGroupCount(); ++i)
        AddAuxDataField(command.GetFirstInt(i), command.GetSecondInt(i), command.GetText(i),
                        command.GetLastInt(i), kChoiceInstPubAuxList);
}

std::wstring TarvoCQueryObjectAuxDataInstPub::GetName() const
{
    // Only the prefix is translated, and its trailing space is part of the text looked up. The
    // stored name is appended as it was given.
    return TranslateText(L"CE ") + StoredName();
}

TarvoCQueryObjectAuxDataBinary::TarvoCQueryObjectAuxDataBinary(std::wstring name, int32_t fileTypeId)
    : TarvoCQueryObjectVariant(kKindAuxDataBinary, std::move(name), fileTypeId)
{
    SCGetBinFileProperties command;
    // The file type's id is sent as BinaryId.
    command.Set(SCGetBinFileProperties::BinaryId, fileTypeId);
    TarvoServerCall call;
    // As with the publication-instance aux data, a failed call leaves an object without fields.
    if (!call.Perform(command, nullptr, true))
        return;
    for (int i = 0; i < command.Count(SCGetBinFileProperties::Properties); ++i)
    {
        // Declared inside the loop, so no value of one property can carry over into the next.
        SDBinFileProperty property;
        // An element that cannot be read is left out, and the remaining ones are still added.
        if (!command.GetElement(SCGetBinFileProperties::Properties, i, property))
            continue;
        // Item3 serves as the list id and counts only when Kind is 7. With this choice source,
        // Kind 8 gives a text field.
        AddAuxDataField(property.Get(SDBinFileProperty::Id), property.Get(SDBinFileProperty::Kind),
                        property.Get(SDBinFileProperty::Name), property.Get(SDBinFileProperty::Item3),
                        kChoiceBinaryAuxList);
    }
}

std::wstring TarvoCQueryObjectAuxDataBinary::GetName() const
{
    const std::wstring& name = StoredName();
    // Searches from the end, so only the last part counts: "archive.tar.gz" gives "GZ" and "jpg"
    // gives "JPG". A name that ends in a dot gives an empty extension, leaving just the prefix.
    const auto dot = name.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? name : name.substr(dot + 1);
    // Upper-cases one character at a time by the current C locale, so the length never changes.
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(c));
    // This prefix is not translated, unlike the "CE " of the publication-instance aux data.
    return L"BT " + extension;
}
