/*
 * Prepares the process-wide state in which the property editor tests run, and supplies their
 * sample data and component lookups. The constructor installs the look and feel, a scripted front
 * end and the session, and then a handler that answers requests for choice lists from a fixed
 * table; the destructor takes the process-wide parts back while the members still exist.
 * ListRequests reads the server's record of those same requests, so a test can tell a fetched list
 * from a cached one. The other functions search component trees, put a component on the desktop
 * and build sample rows.
 */
#include "tests/ui/properties/PropertiesFixture.h"

#include "soap/Commands/SCGetDefAuxDataList.h"
#include "soap/session/TarvoLoginData.h"

#include <map>

namespace
{
tarvo::session::SessionSettings Settings()
{
    tarvo::session::SessionSettings settings;
    settings.userId = 5;
    settings.sessionId = 4711;
    settings.loginName = L"ana";
    return settings;
}

const std::map<int32_t, std::vector<std::pair<int32_t, std::wstring>>>& ChoiceLists()
{
    // Zeta has the lower id and Alpha the earlier text, so order by id and order by text differ,
    // and a test can tell a sorted list from an unsorted one.
    static const std::vector<std::pair<int32_t, std::wstring>> greek = {{5, L"Zeta"}, {9, L"Alpha"}};
    static const std::vector<std::pair<int32_t, std::wstring>> colours = {
        {3, L"Red"}, {5, L"Blue"}, {8, L"Green"}};
    // The same entries stand under several ids because a list is requested, and counted by
    // ListRequests, by its id.
    static const std::map<int32_t, std::vector<std::pair<int32_t, std::wstring>>> lists = {
        {kGreekList, greek},
        {kSortedGreekList, greek},
        {kChoiceGreekList, greek},
        {kColours, colours},
        {kColoursWithBlank, {{3, L"Red"}, {4, L""}, {5, L"Blue"}, {8, L"Green"}}},
        {kPanelColours, colours},
    };
    return lists;
}

// The list id is the first parameter of the request. Without parameters it is taken as 0, which is
// not in the table, and an id that is not in the table gets an empty list as its answer, not an
// error.
void AnswerChoiceLists(const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
{
    std::vector<WireItem> records;
    const int32_t listId = request.params.items.empty() ? 0 : request.params.items.front().integer;
    if (const auto found = ChoiceLists().find(listId); found != ChoiceLists().end())
        for (const auto& [id, text] : found->second)
            records.push_back(WireItem::Array({WireItem::Int(id), WireItem::String(text)}));
    // The records sit two arrays deep: the outer one holds a single table, and the table holds one
    // [id, text] pair per entry. For the Greek list that is [[[5, Zeta], [9, Alpha]]].
    reply.data = WireItem::Array({WireItem::Array(std::move(records))});
}
} // namespace

PropertiesFixture::PropertiesFixture() : tarvo_(Settings())
{
    lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    // The pointer is taken before the front end is moved into the session's user interface, which
    // owns it from then on; ui_ must not be deleted.
    ui_ = scripted.get();
    session_.GetUserInterface().SetFrontEnd(std::move(scripted));
    tarvo_.Register(session_);
    TarvoLoginData::Instance().Attach();
    QuietStandInServer();
    StandInServer().SetHandler(SCGetDefAuxDataList::kCode, AnswerChoiceLists);
}

PropertiesFixture::~PropertiesFixture()
{
    // juce keeps only a pointer to the default look and feel. The destructor's body runs before
    // lookAndFeel_ is destroyed, so the pointer is cleared in time and juce goes back to its own
    // default.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    QuietStandInServer();
    TarvoLoginData::Instance().Detach();
}

size_t PropertiesFixture::ListRequests(int32_t listId)
{
    size_t count = 0;
    // A request without parameters is skipped and not counted as one for list 0.
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCGetDefAuxDataList::kCode && !request.params.items.empty() &&
            request.params.items.front().integer == listId)
            ++count;
    return count;
}

// The root itself is tested first, then each child with its whole subtree before the next child,
// so of several matches the first in that order is returned.
juce::Component* FindWhere(juce::Component& root, const std::function<bool(const juce::Component&)>& wanted)
{
    if (wanted(root))
        return &root;
    for (juce::Component* child : root.getChildren())
        if (juce::Component* found = FindWhere(*child, wanted))
            return found;
    return nullptr;
}

juce::Component* FindById(juce::Component& root, const juce::String& id)
{
    return FindWhere(root, [&](const juce::Component& c) { return c.getComponentID() == id; });
}

// Only a reference is kept, so the component must outlive this object. The pump at the end lets
// the window appear before the test acts on it; keyboard focus needs a component that is showing.
ShownOnDesktop::ShownOnDesktop(juce::Component& component, int width, int height) : component_(component)
{
    component.setBounds(20, 20, width, height);
    component.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    component.setVisible(true);
    PumpPending();
}

ShownOnDesktop::~ShownOnDesktop()
{
    component_.removeFromDesktop();
}

// The keys become the component IDs by which the tests find the editors. The order matters to
// callers that address editors by position: "o.NAME" comes first and "o.PAGES" second. Each row is
// editable; the notes row alone is not inline and has a line break in its text.
std::vector<TarvoProperty> OneRowPerType(int32_t inksList)
{
    TarvoProperty::Choices choices;
    TarvoProperty::AddChoice(choices, 1, L"Portada");
    TarvoProperty::AddChoice(choices, 2, L"Interior");
    return {
        TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"Name", .key = "o.NAME", .editable = true}
            .Text(L"Front page"),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Integer, .label = L"Pages", .key = "o.PAGES", .editable = true}
            .Int(24),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Decimal, .label = L"Price", .key = "o.PRICE", .editable = true}
            .Decimal(1.75),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Date, .label = L"Issue", .key = "o.DATE", .editable = true}
            .Narrow("2024-02-29"),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Boolean, .label = L"Closed", .key = "o.CLOSED", .editable = true}
            .Bool(true),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Path, .label = L"Folder", .key = "o.PATH", .editable = true}
            .Text(L"/tmp"),
        TarvoPropertyRow{
            .type = TarvoPropertyType::List, .label = L"Section", .key = "o.SECTION", .editable = true}
            .Choice(choices, 2),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Colour, .label = L"Colour", .key = "o.COLOUR", .editable = true}
            .Int(0x12AB34),
        TarvoPropertyRow{
            .type = TarvoPropertyType::Utf8Text, .label = L"Code", .key = "o.CODE", .editable = true}
            .Narrow("A-1"),
        TarvoPropertyRow{
            .type = TarvoPropertyType::MultiList, .label = L"Inks", .key = "o.INKS", .editable = true}
            .AuxData({.fieldId = 1, .choiceListId = inksList}, nullptr),
        TarvoPropertyRow{.type = TarvoPropertyType::Text,
                         .label = L"Notes",
                         .key = "o.NOTES",
                         .editable = true,
                         .isInline = false}
            .Text(L"Two\nlines"),
        // No editor: left out.
        TarvoPropertyRow{.type = 12, .label = L"Unknown", .key = "o.UNKNOWN", .editable = true}.Text({}),
    };
}
