#pragma once
// A host session with the session substitute (user 5, "ana", pages of 50) against the test
// program's stand-in server serving the demo fixture: its lookups, its stored queries and the
// entities they find. Each test starts with no request recorded; scripted definitions go at its
// end.

#include "tests/support/StandInServer.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "session/TarvoSession.h"
#include "soap/Commands/SCGetQueryDef.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItem.h"
#include "ui/queries/TarvoQueryExecuter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One condition line of a scripted definition.
struct QueryLine
{
    int kind;
    int subKind;
    int column;
    std::wstring first;
    std::wstring second = L"";
};

class QueriesFixture : public testing::Test
{
protected:
    QueriesFixture()
    {
        lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
        juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        ui_ = scripted.get();
        session_.GetUserInterface().SetFrontEnd(std::move(scripted));
        tarvo_.Register(session_);
        TarvoLoginData::Instance().Attach();
        ServeDemoFixture();
    }
    ~QueriesFixture() override
    {
        StandInServer().ClearScript(SCGetQueryDef::kCode);
        QuietStandInServer();
        TarvoLoginData::Instance().Detach();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    static tarvo::session::SessionSettings Settings()
    {
        tarvo::session::SessionSettings settings;
        settings.userId = 5;
        settings.sessionId = 4711;
        settings.loginName = L"ana";
        return settings;
    }

    static std::vector<RecordedRequest> RequestsOf(int32_t commandType)
    {
        std::vector<RecordedRequest> requests;
        for (RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == commandType)
                requests.push_back(std::move(request));
        return requests;
    }

    // The next definitions answer with these lines.
    static void ScriptDefinition(const std::vector<QueryLine>& lines)
    {
        std::vector<WireItem> records;
        for (const QueryLine& line : lines)
            records.push_back(WireItem::Array({WireItem::Int(0), WireItem::Int(0), WireItem::String(L""),
                                               WireItem::Int(line.kind), WireItem::Int(line.subKind),
                                               WireItem::Int(line.column), WireItem::Int(0),
                                               WireItem::String(line.first), WireItem::String(line.second),
                                               WireItem::String(L"")}));
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Int(0), WireItem::Array(std::move(records)), WireItem::Array({}),
                                      WireItem::Int(0), WireItem::Int(0), WireItem::String(L"scripted")});
        StandInServer().ScriptReply(SCGetQueryDef::kCode, reply);
    }

    std::unique_ptr<TarvoLookAndFeel> lookAndFeel_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{Settings()};
    host::ScriptedFrontEnd* ui_ = nullptr;
};

// Keeps every item it is given, in order, and counts the finished calls.
class CollectingListener : public TarvoQueryExecuterListener
{
public:
    ~CollectingListener()
    {
        for (TarvoItem* item : items)
            item->Release();
    }
    void OnQueryItem(TarvoItem* item) override
    {
        item->Retain();
        items.push_back(item);
    }
    void OnQueryFinished() override { ++finished; }

    std::vector<TarvoItem*> items;
    int finished = 0;
};
