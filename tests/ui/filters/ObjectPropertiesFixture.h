#pragma once
// The object properties' tests: a host session with the session substitute (user 5, "ana") whose
// privileges each test chooses, against the stand-in server serving the demo fixture's lookups.
// Each test starts with no request recorded and leaves the item cache as it found it.

#include "common/ui/TarvoLookAndFeel.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "session/TarvoSession.h"
#include "tests/support/Pump.h"
#include "tests/support/StandInServer.h"
#include "tests/ui/items/ItemRecords.h"
#include "ui/items/TarvoItem.h"
#include "ui/properties/TarvoProperty.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ObjectPropertiesFixture : public testing::Test
{
protected:
    ObjectPropertiesFixture();
    ~ObjectPropertiesFixture() override;

    // Logs in with every privilege, or with exactly the codes given (in any context).
    void LogIn(bool allPrivileges, std::initializer_list<int32_t> codes = {});
    void LogOut();
    // The requests of one command type, in the order they came.
    static std::vector<RecordedRequest> RequestsOf(int32_t commandType);

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    host::ScriptedFrontEnd* ui_ = nullptr;
    std::unique_ptr<TarvoLookAndFeel> lookAndFeel_;
    std::size_t cachedAtStart_ = 0;
};

// An item made from a record, released when the holder goes.
class HeldItem
{
public:
    explicit HeldItem(const RecordBuilder& record) : item_(TarvoItem::Create(record.Record(), false)) {}
    ~HeldItem()
    {
        if (item_ != nullptr)
            item_->Release();
    }
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;
    TarvoItem* get() const { return item_; }

private:
    TarvoItem* item_;
};

// An aux-data record as the server keeps it in an object's extra properties.
RecordBuilder AuxRecord(int32_t fieldId, const std::wstring& label, int32_t type, bool shown, bool editable,
                        const std::wstring& textValue);

// The descendant with the component ID, or null.
juce::Component* FindChild(juce::Component& root, const juce::String& id);
