#pragma once
// A host session with the session substitute (user 5, session 4711, login "ana") and the login
// data and privileges attached, against the test program's stand-in server. Each test starts with
// no request recorded and with lookup tables of its own, fetched from the server it sets up, and at
// its end lets go of its session's login and privileges (the process-wide facades would otherwise
// answer the next test from a session that is gone) and leaves the item cache as it found it.

#include "tests/support/StandInServer.h"

#include "session/TarvoSession.h"
#include "soap/lookups/ScopedFreshLookups.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoCacheItems.h"

#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"

#include <gtest/gtest.h>

class ItemsFixture : public testing::Test
{
protected:
    ItemsFixture()
    {
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        ui_ = scripted.get();
        session_.GetUserInterface().SetFrontEnd(std::move(scripted));
        tarvo_.Register(session_);
        TarvoLoginData::Instance().Attach();
        TarvoPrivileges::Instance().Attach();
        QuietStandInServer();
    }
    ~ItemsFixture() override
    {
        EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), cachedAtStart_) << "an item was not released";
        QuietStandInServer();
        TarvoPrivileges::Instance().Release();
        TarvoLoginData::Instance().Detach();
    }

    static tarvo::session::SessionSettings Settings()
    {
        tarvo::session::SessionSettings settings;
        settings.userId = 5;
        settings.sessionId = 4711;
        settings.loginName = L"ana";
        return settings;
    }

    // The requests of one command type, in the order they came.
    static std::vector<RecordedRequest> RequestsOf(int32_t commandType)
    {
        std::vector<RecordedRequest> requests;
        for (RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == commandType)
                requests.push_back(std::move(request));
        return requests;
    }

    ScopedFreshLookups lookups_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{Settings()};
    host::ScriptedFrontEnd* ui_ = nullptr;
    const std::size_t cachedAtStart_ = TarvoCacheItems::Instance().GetCount();
};
