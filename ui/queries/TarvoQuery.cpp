/*
 * Loads a stored query's definition from the server and turns the values it leaves open into
 * parameters. A direct definition lists its parameters; any other kind holds condition lines,
 * whose two value texts are scanned for markers. Parameters stay in the order in which they were
 * found, and a comma-separated text fills them by that position; the dialog is the other way to
 * fill them. The values are then read back as a list or as one escaped text.
 */
#include "ui/queries/TarvoQuery.h"

#include "ui/queries/TarvoQueryPramsDlg.h"
#include "ui/queries/catalogue/TarvoQueryObjectManager.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "soap/Commands/SCGetQueryDef.h"
#include "soap/access/TarvoServerCall.h"

#include <cfloat>
#include <optional>

namespace
{
constexpr int32_t kDirectDefinition = 1;

struct Marker
{
    bool visible = false;
    int32_t number = 0;
};

// The parameter marker a whole value text is, if any: "V?n" visible, "?n" hidden, n a non-zero
// integer.
std::optional<Marker> ReadMarker(const std::wstring& text)
{
    Marker marker;
    std::wstring digits;
    if (text.rfind(L"V?", 0) == 0)
    {
        marker.visible = true;
        digits = text.substr(2);
    }
    else if (text.rfind(L"?", 0) == 0)
        digits = text.substr(1);
    else
        return std::nullopt;
    // Digits that do not convert make the text a plain value, not an error: "?3" is hidden marker
    // 3, while "?abc" and "?0" are no markers.
    try
    {
        marker.number = WideToInt(digits, "C");
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    if (marker.number == 0)
        return std::nullopt;
    return marker;
}

// The caller owns the result, which is null for a type outside 0 to 6. The field matters for
// choices alone; without one the parameter gets no choices.
TarvoQueryParameter* MakeParameter(int32_t fieldType, const std::wstring& name, bool visible,
                                   const TarvoCQueryField* field)
{
    switch (fieldType)
    {
    case 0:
        return new TarvoQueryParameterString(name, visible);
    case 1:
        return new TarvoQueryParameterInteger(name, visible, 0, 2147483647, 1);
    case 2:
    {
        auto* choice = new TarvoQueryParameterChoice(name, visible);
        std::map<int32_t, std::wstring> choices;
        if (field != nullptr)
            field->FillChoices(choices);
        for (const auto& [id, text] : choices)
            choice->AddChoice(id, text);
        return choice;
    }
    case 3:
        return new TarvoQueryParameterBool(name, visible);
    case 4:
        return new TarvoQueryParameterDate(name, visible);
    case 5:
        return new TarvoQueryParameterDouble(name, visible, 0, DBL_MAX, 0.5);
    case 6:
        return new TarvoQueryParameterColour(name, visible);
    default:
        return nullptr;
    }
}

TarvoQuery::QueryDefLine LineOf(const SDQueryDefLine& record)
{
    TarvoQuery::QueryDefLine line;
    line.first = record.Get(SDQueryDefLine::Item0);
    line.second = record.Get(SDQueryDefLine::Item1);
    line.firstText = record.Get(SDQueryDefLine::Item2);
    line.objectKind = record.Get(SDQueryDefLine::Item3);
    line.subKindId = record.Get(SDQueryDefLine::Item4);
    line.column = record.Get(SDQueryDefLine::Item5);
    line.third = record.Get(SDQueryDefLine::Item6);
    line.firstValue = record.Get(SDQueryDefLine::Item7);
    line.secondValue = record.Get(SDQueryDefLine::Item8);
    line.lastText = record.Get(SDQueryDefLine::Item9);
    return line;
}
} // namespace

TarvoQueryDefinition::TarvoQueryDefinition(const SDQuery& record)
    : id(record.Get(SDQuery::QueryId)), name(record.Get(SDQuery::Name)), item2(record.Get(SDQuery::Item2)),
      item3(record.Get(SDQuery::Item3)), item4(record.Get(SDQuery::Item4)), item7(record.Get(SDQuery::Item7)),
      item8(record.Get(SDQuery::Item8))
{
}

// Asks the server at once. When the call fails, nothing but the id is set here and no parameters
// are made.
TarvoQuery::TarvoQuery(int32_t queryId) : queryId_(queryId)
{
    SCGetQueryDef command;
    command.Set(SCGetQueryDef::QueryId, queryId);
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return;
    name_ = command.Get(SCGetQueryDef::Item5);
    definitionKind_ = command.Get(SCGetQueryDef::Item0);
    if (definitionKind_ == kDirectDefinition)
    {
        for (int i = 0; i < command.Count(SCGetQueryDef::DirectParameters); ++i)
        {
            SDDirectQueryParameter record;
            if (!command.GetElement(SCGetQueryDef::DirectParameters, i, record))
                continue;
            DirectParameter direct{
                record.Get(SDDirectQueryParameter::Item0), record.Get(SDDirectQueryParameter::Item1),
                record.Get(SDDirectQueryParameter::Item2), record.Get(SDDirectQueryParameter::Item3),
                record.Get(SDDirectQueryParameter::Item4)};
            directParameters_.push_back(direct);
            AddDirectParameter(direct);
        }
        objectKind_ = command.Get(SCGetQueryDef::Item3);
        subKindId_ = command.Get(SCGetQueryDef::Item4);
        return;
    }
    int32_t kind = 0;
    int32_t subKind = 0;
    for (int i = 0; i < command.Count(SCGetQueryDef::Lines); ++i)
    {
        SDQueryDefLine record;
        if (!command.GetElement(SCGetQueryDef::Lines, i, record))
            continue;
        const QueryDefLine line = LineOf(record);
        // The first line received gives the query its own kind and sub-kind, even when that kind
        // is 0.
        if (lines_.empty())
        {
            objectKind_ = line.objectKind;
            subKindId_ = line.subKindId;
        }
        lines_.push_back(line);
        // Kind 0 carries the previous line's kind and sub-kind over.
        if (line.objectKind != 0)
        {
            kind = line.objectKind;
            subKind = line.subKindId;
        }
        // After a line of kind 7, a line of kind 0 is scanned as kind 7 too, but with its own
        // column, so the order of the lines matters.
        ScanValue(line.firstValue, kind, subKind, line.column);
        ScanValue(line.secondValue, kind, subKind, line.column);
    }
}

// The raw pointers that MakeParameter returned are owned here.
TarvoQuery::~TarvoQuery()
{
    for (TarvoQueryParameter* parameter : parameters_)
        delete parameter;
}

// A field found in the catalogue overrides the record's type. Kind 0 names no field, so the
// record's own type then stands. These parameters are made as not visible.
void TarvoQuery::AddDirectParameter(const DirectParameter& record)
{
    int32_t type = record.fieldType;
    const TarvoCQueryField* field = nullptr;
    if (record.objectKind != 0)
        field = TarvoQueryObjectManager::Instance().FindField(record.objectKind, 0, record.column);
    if (field != nullptr)
        type = field->GetType();
    if (TarvoQueryParameter* parameter = MakeParameter(type, record.label, false, field))
        parameters_.push_back(parameter);
}

void TarvoQuery::ScanValue(const std::wstring& text, int32_t kind, int32_t subKind, int32_t column)
{
    // This must be the whole text; it sets a flag and makes no parameter.
    if (text == L"$CS")
    {
        usesCurrentSelection_ = true;
        return;
    }
    // "?1" followed by "V?1" gives one hidden parameter: the number alone decides, and the first
    // marker settles the visibility.
    const auto marker = ReadMarker(text);
    // Only the first occurrence of a number counts, also when it named no known field.
    if (!marker || !numbersSeen_.insert(marker->number).second)
        return;
    const TarvoCQueryField* field = TarvoQueryObjectManager::Instance().FindField(kind, subKind, column);
    if (field == nullptr)
        return;
    if (TarvoQueryParameter* parameter =
            MakeParameter(field->GetType(), field->GetLabel(), marker->visible, field))
        parameters_.push_back(parameter);
}

// For a direct definition the received records count, including one whose type gave no parameter.
bool TarvoQuery::HasParameters() const
{
    return definitionKind_ == kDirectDefinition ? !directParameters_.empty() : !parameters_.empty();
}

// False for a direct definition too, since it has no lines. The line's own kind is enough here, as
// no earlier line could lend it one.
bool TarvoQuery::FirstConditionIsUserParameter() const
{
    if (lines_.empty() || !ReadMarker(lines_.front().firstValue))
        return false;
    const QueryDefLine& line = lines_.front();
    const auto* choice = dynamic_cast<const TarvoCQueryFieldChoice*>(
        TarvoQueryObjectManager::Instance().FindField(line.objectKind, line.subKindId, line.column));
    return choice != nullptr && choice->GetType() == kQueryFieldChoice &&
           choice->GetChoiceSource() == kChoiceUsers;
}

// The dialog gets the address of the parameter list itself, not a copy. False means that there was
// nothing to ask or that the dialog ended with a result other than 1.
bool TarvoQuery::AskParameters()
{
    if (parameters_.empty())
        return false;
    TarvoQueryPramsDlg dialog(&parameters_);
    return RunDialog(dialog, TranslateText(L"Query parameters"), false) == 1;
}

// Surplus pieces are ignored, and parameters without a piece keep their value: "5,7" for three
// parameters sets the first two.
void TarvoQuery::SetParameterValues(const std::wstring& text)
{
    const std::vector<std::wstring> pieces = SplitValues(text);
    for (size_t i = 0; i < pieces.size() && i < parameters_.size(); ++i)
        parameters_[i]->SetValue(pieces[i]);
}

// Adds to what the vector already holds, in the order SetParameterValues fills the parameters.
void TarvoQuery::AppendParameterValues(std::vector<std::wstring>& values) const
{
    for (const TarvoQueryParameter* parameter : parameters_)
        values.push_back(parameter->GetValueText());
}

std::wstring TarvoQuery::JoinParameterValues() const
{
    std::vector<std::wstring> values;
    AppendParameterValues(values);
    return JoinValues(values);
}

// A backslash goes before each comma and backslash inside a value, so a bare comma separates:
// "a,b" and "c" become "a\,b,c". Without it SplitValues would cut the first value in two.
std::wstring TarvoQuery::JoinValues(const std::vector<std::wstring>& values)
{
    std::wstring joined;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            joined += L',';
        for (wchar_t c : values[i])
        {
            if (c == L'\\' || c == L',')
                joined += L'\\';
            joined += c;
        }
    }
    return joined;
}

// Undoes the escaping of JoinValues in one pass: "a\,b,c" gives "a,b" and "c". Empty pieces are
// left out, so "a,,b" gives two values.
std::vector<std::wstring> TarvoQuery::SplitValues(const std::wstring& text)
{
    std::vector<std::wstring> pieces;
    std::wstring piece;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The character after a backslash is taken literally. A backslash that ends the text has
        // nothing to escape and stays in the piece.
        if (text[i] == L'\\' && i + 1 < text.size())
            piece += text[++i];
        else if (text[i] == L',')
        {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // piece begins.
            piece.clear();
        }
        else
            piece += text[i];
    }
    // The last piece has no comma after it to store it.
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}
