#pragma once
// A host session with the session substitute and the login data attached, against the test
// program's stand-in server, which answers the choice lists below. Each test fetches the lists
// afresh: what an earlier test fetched is not in its lookup tables.

#include "tests/support/Pump.h"
#include "tests/support/Snapshot.h"
#include "tests/support/StandInServer.h"

#include "ui/properties/TarvoPropertyComponent.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "session/TarvoSession.h"
#include "soap/lookups/ScopedFreshLookups.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The choice lists the tests give the stand-in server: (5, Zeta), (9, Alpha) under several ids; the
// colours (3, Red), (5, Blue), (8, Green), with an entry without text under kColoursWithBlank.
inline constexpr int32_t kGreekList = 21;
inline constexpr int32_t kSortedGreekList = 22;
inline constexpr int32_t kChoiceGreekList = 23;
inline constexpr int32_t kColours = 31;
inline constexpr int32_t kColoursWithBlank = 32;
inline constexpr int32_t kPanelColours = 33;
// The demo fixture's own lists, when the stand-in server serves it: sizes (1, Página),
// (2, Media página), (3, Faldón); priorities (1, Alta), (2, Normal), (3, Baja).
inline constexpr int32_t kFixtureSizes = 1;
inline constexpr int32_t kFixturePriorities = 2;

class PropertiesFixture : public testing::Test
{
protected:
    PropertiesFixture();
    ~PropertiesFixture() override;

    // How many times the server was asked for the list.
    static size_t ListRequests(int32_t listId);

    ScopedFreshLookups lookups_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    std::unique_ptr<TarvoLookAndFeel> lookAndFeel_;
    tarvo::session::TarvoSession tarvo_;
    host::ScriptedFrontEnd* ui_ = nullptr;
};

// A row of every type the factory makes an editor for ("o.NAME", "o.PAGES", ...; the inks
// from the choice list), a multi-line text row, and one of a type without an editor.
std::vector<TarvoProperty> OneRowPerType(int32_t inksList);

// The first of the component and its descendants (depth first) that is wanted, or null.
juce::Component* FindWhere(juce::Component& root, const std::function<bool(const juce::Component&)>& wanted);
// The descendant with the component ID, or null.
juce::Component* FindById(juce::Component& root, const juce::String& id);
template <class T>
T& Find(juce::Component& root, const juce::String& id)
{
    auto* component = dynamic_cast<T*>(FindById(root, id));
    if (component == nullptr)
        throw std::runtime_error("no component " + id.toStdString());
    return *component;
}
// Shows the component in a window of its own on the desktop while the object lives.
class ShownOnDesktop
{
public:
    ShownOnDesktop(juce::Component& component, int width, int height);
    ~ShownOnDesktop();

private:
    juce::Component& component_;
};

// Records what each notification carried: the row's value text at the time.
class RecordingListener : public TarvoPropertyComponent::TarvoPropListener
{
public:
    void PropertyChanged(TarvoPropertyComponent* editor) override
    {
        heard.push_back(editor->GetProperty().GetValueText());
    }
    std::vector<std::wstring> heard;
};
