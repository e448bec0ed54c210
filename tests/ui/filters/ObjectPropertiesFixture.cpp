#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoCacheItems.h"

#include <juce_gui_basics/juce_gui_basics.h>

ObjectPropertiesFixture::ObjectPropertiesFixture()
{
    lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    // The raw pointer has to be taken before the move below, which hands the front end to the
    // session's user interface.
    ui_ = scripted.get();
    session_.GetUserInterface().SetFrontEnd(std::move(scripted));
    ServeDemoFixture();
    cachedAtStart_ = TarvoCacheItems::Instance().GetCount();
}

ObjectPropertiesFixture::~ObjectPropertiesFixture()
{
    // The test body's locals are already gone at this point, so an item still counted was really
    // left unreleased.
    EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), cachedAtStart_) << "an item was not released";
    LogOut();
    for (int32_t code : {SCLoadFilter::kCode, SCSaveFilter::kCode, SCSetProperty::kCode})
        StandInServer().ClearScript(code);
    QuietStandInServer();
    // The default must be dropped here, because lookAndFeel_ is destroyed after this body and the
    // pointer would dangle.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void ObjectPropertiesFixture::LogIn(bool allPrivileges, std::initializer_list<int32_t> codes)
{
    // Ending any earlier session first lets one test log in repeatedly, as the loops over
    // different rights do.
    LogOut();
    tarvo::session::SessionSettings settings;
    settings.userId = 5;
    settings.sessionId = 4711;
    settings.loginName = L"ana";
    settings.allPrivileges = allPrivileges;
    for (int32_t code : codes)
        settings.privileges[code].anyContext = true;
    tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
    tarvo_->Register(session_);
    TarvoLoginData::Instance().Attach();
    TarvoPrivileges::Instance().Attach();
}

void ObjectPropertiesFixture::LogOut()
{
    if (tarvo_ == nullptr)
        return;
    // Undoes LogIn in reverse: the privileges go first, then the login data, and the session they
    // were attached under last.
    TarvoPrivileges::Instance().Release();
    TarvoLoginData::Instance().Detach();
    tarvo_.reset();
}

std::vector<RecordedRequest> ObjectPropertiesFixture::RequestsOf(int32_t commandType)
{
    std::vector<RecordedRequest> requests;
    for (RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == commandType)
            requests.push_back(std::move(request));
    return requests;
}

RecordBuilder AuxRecord(int32_t fieldId, const std::wstring& label, int32_t type, bool shown, bool editable,
                        const std::wstring& textValue)
{
    RecordBuilder record = Entry(12);
    record.Int(0, fieldId).Text(1, label).Int(2, type).Bool(3, false).Bool(4, shown).Bool(5, editable);
    record.Text(6, textValue);
    return record;
}

// Searches depth first and counts the root itself, so with a repeated id the first match in child
// order is returned.
juce::Component* FindChild(juce::Component& root, const juce::String& id)
{
    if (root.getComponentID() == id)
        return &root;
    for (juce::Component* child : root.getChildren())
        if (juce::Component* found = FindChild(*child, id))
            return found;
    return nullptr;
}
