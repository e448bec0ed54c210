// The session hears the user's deletes through the host's command processor: a deleted box or
// story that carries tags is reported once per tagged object and once per tag to the tag
// utilities' listeners; untagged deletes and refused ones report nothing.
#include "session/TarvoSession.h"
#include "session/api/KivraTagRecords.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/text/TextStories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::session;

namespace
{
class Heard : public ITarvoTagUtils::Listener
{
public:
    void TagChanged(int32_t type, int32_t id, int32_t index) override
    {
        log.push_back("changed " + std::to_string(type) + " " + std::to_string(id) + " " + std::to_string(index));
    }
    void TaggedElementDeleted(int32_t type, int32_t id) override
    {
        log.push_back("deleted " + std::to_string(type) + " " + std::to_string(id));
    }
    std::vector<std::string> log;
};

class SessionEditWatch : public testing::Test
{
protected:
    SessionEditWatch()
    {
        tarvo_.Register(session_);
        tarvo_.TagUtils().AddListener(&heard_);
        doc_ = &session_.GetApplication().NewDocument(L"doc", 1);
    }
    ~SessionEditWatch() override { tarvo_.TagUtils().RemoveListener(&heard_); }

    host::UID Frame(double y)
    {
        return doc_->CreateFrame(doc_->GetSpreads().front(), doc_->GetLayers().front(), {20, y, 80, 40},
                                 host::FrameContent::Graphic);
    }
    void TagBox(host::UID frame, int32_t ei, int32_t index)
    {
        session_.GetApplication().SetSelection({frame});
        KivraTagCajaInfo info;
        info.SetObjectType(6);
        info.SetObjectId(ei);
        info.SetTagIndex(index);
        info.SetTagName(L"P");
        tarvo_.SelectionItemsSuite()->TagBox(info);
        session_.GetApplication().SetSelection({});
    }
    bool Delete(const std::vector<host::UID>& items)
    {
        host::Command command{host::command_id::kDeleteItems, doc_, {}};
        for (host::UID item : items)
            command.arguments.push_back(std::to_wstring(item));
        return host::SessionHooks::Of(session_).commands.Process(command);
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
    Heard heard_;
    host::Document* doc_ = nullptr;
};
} // namespace

TEST_F(SessionEditWatch, DeletedTaggedBoxesAndStoriesAreReportedPerObjectAndPerTag)
{
    const host::UID first = Frame(20), second = Frame(80), plain = Frame(140);
    TagBox(first, 40, 3);
    TagBox(second, 40, 4);
    const host::UID text = host::TextStories::CreateTextFrame(*doc_, doc_->GetSpreads().front(),
                                                             doc_->GetLayers().front(), {20, 200, 100, 40}, u"Hola");
    ASSERT_TRUE(tarvo_.TagUtils().ApplyTag({doc_, host::TextStories::GetStory(*doc_, text)}, 0, 4, {6, 41, 2}, L"P"));
    const int levels = doc_->CountUndoLevels();

    ASSERT_TRUE(Delete({first, second, plain, text}));
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"deleted 6 40", "deleted 6 41", "changed 6 40 3",
                                                    "changed 6 40 4", "changed 6 41 2"}));
    EXPECT_FALSE(doc_->Contains(first));
    EXPECT_EQ(doc_->CountUndoLevels(), levels + 1) << "one step the tag tasks can undo";
    ASSERT_TRUE(doc_->Undo(1));
    EXPECT_TRUE(doc_->Contains(first));
}

TEST_F(SessionEditWatch, UntaggedAndRefusedDeletesReportNothing)
{
    const host::UID plain = Frame(20);
    const host::UID tagged = Frame(80);
    TagBox(tagged, 40, 3);
    ASSERT_TRUE(Delete({plain}));
    EXPECT_THROW(Delete({tagged, 99999}), host::HostError);
    EXPECT_TRUE(doc_->Contains(tagged)) << "a refused delete changes nothing";
    EXPECT_TRUE(heard_.log.empty());
    // The tags noted for the refused delete do not come out with the next one.
    ASSERT_TRUE(Delete({Frame(140)}));
    EXPECT_TRUE(heard_.log.empty());
}
