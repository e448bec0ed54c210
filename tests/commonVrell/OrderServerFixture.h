#pragma once
// The host and session fixture, the login data attached, with the stand-in server answering the document,
// page and styles operations from the demo fixture. Every test starts with the server's state as the fixture
// has it and with no requests recorded.

#include "tests/commonVrell/KivraFixture.h"
#include "tests/support/StandInServer.h"

#include "tools/content-server/ContentModel.h"

#include <filesystem>
#include <memory>

class OrderServerFixture : public KivraFixture
{
protected:
    OrderServerFixture();
    ~OrderServerFixture() override;

    ContentModel& Model() { return *model_; }
    // The requests of one command type, in the order they came.
    std::vector<RecordedRequest> RequestsOf(int32_t commandType) const;
    // The user's repository folder.
    std::filesystem::path Repository() const;

    std::shared_ptr<ContentModel> model_;
};
