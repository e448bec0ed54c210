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
    static const std::vector<std::pair<int32_t, std::wstring>> greek = {{5, L"Zeta"}, {9, L"Alpha"}};
    static const std::vector<std::pair<int32_t, std::wstring>> colours = {
        {3, L"Red"}, {5, L"Blue"}, {8, L"Green"}};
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

void AnswerChoiceLists(const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
{
    std::vector<WireItem> records;
    const int32_t listId = request.params.items.empty() ? 0 : request.params.items.front().integer;
    if (const auto found = ChoiceLists().find(listId); found != ChoiceLists().end())
        for (const auto& [id, text] : found->second)
            records.push_back(WireItem::Array({WireItem::Int(id), WireItem::String(text)}));
    reply.data = WireItem::Array({WireItem::Array(std::move(records))});
}
} // namespace

PropertiesFixture::PropertiesFixture() : tarvo_(Settings())
{
    lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    ui_ = scripted.get();
    session_.GetUserInterface().SetFrontEnd(std::move(scripted));
    tarvo_.Register(session_);
    TarvoLoginData::Instance().Attach();
    QuietStandInServer();
    StandInServer().SetHandler(SCGetDefAuxDataList::kCode, AnswerChoiceLists);
}

PropertiesFixture::~PropertiesFixture()
{
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    QuietStandInServer();
    TarvoLoginData::Instance().Detach();
}

size_t PropertiesFixture::ListRequests(int32_t listId)
{
    size_t count = 0;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCGetDefAuxDataList::kCode && !request.params.items.empty() &&
            request.params.items.front().integer == listId)
            ++count;
    return count;
}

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

std::vector<TarvoProperty> OneRowPerType(int32_t inksList)
{
    TarvoProperty::Choices choices;
    TarvoProperty::AddChoice(choices, 1, L"Portada");
    TarvoProperty::AddChoice(choices, 2, L"Interior");
    return {
        TarvoProperty(TarvoPropertyType::Text, L"Name", "o.NAME", true, L"Front page", true, false),
        TarvoProperty(TarvoPropertyType::Integer, L"Pages", "o.PAGES", true, 24, true, false),
        TarvoProperty(TarvoPropertyType::Decimal, L"Price", "o.PRICE", true, 1.75, true, false),
        TarvoProperty(TarvoPropertyType::Date, L"Issue", "o.DATE", true, std::string("2024-02-29"), true,
                      false),
        TarvoProperty(TarvoPropertyType::Boolean, L"Closed", "o.CLOSED", true, true, true, false),
        TarvoProperty(TarvoPropertyType::Path, L"Folder", "o.PATH", true, L"/tmp", true, false),
        TarvoProperty(choices, TarvoPropertyType::List, L"Section", "o.SECTION", true, 2, true, false),
        TarvoProperty(TarvoPropertyType::Colour, L"Colour", "o.COLOUR", true, 0x12AB34, true, false),
        TarvoProperty(TarvoPropertyType::Utf8Text, L"Code", "o.CODE", true, std::string("A-1"), true, false),
        TarvoProperty(1, TarvoPropertyType::MultiList, L"Inks", "o.INKS", inksList, false, true, nullptr,
                      true, false),
        TarvoProperty(TarvoPropertyType::Text, L"Notes", "o.NOTES", true, L"Two\nlines", false, false),
        TarvoProperty(12, L"Unknown", "o.UNKNOWN", true, L"", true, false), // no editor: left out
    };
}
