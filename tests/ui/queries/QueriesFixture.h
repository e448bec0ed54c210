#pragma once
// The items' session (user 5, "ana", pages of 50) against the stand-in server serving the demo
// fixture: its lookups, its stored queries and the entities they find. Each test starts with no
// request recorded; scripted definitions go at its end.

#include "tests/support/StandInServer.h"
#include "tests/ui/items/ItemsFixture.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "soap/Commands/SCGetQueryDef.h"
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

class QueriesFixture : public ItemsFixture
{
protected:
    QueriesFixture()
    {
        lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
        juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
        ServeDemoFixture();
    }
    ~QueriesFixture() override
    {
        StandInServer().ClearScript(SCGetQueryDef::kCode);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // The next definitions answer with these lines.
    static void ScriptDefinition(const std::vector<QueryLine>& lines)
    {
        std::vector<WireItem> records;
        for (const QueryLine& line : lines)
            records.push_back(WireItem::Array(
                {WireItem::Int(0), WireItem::Int(0), WireItem::String(L""), WireItem::Int(line.kind),
                 WireItem::Int(line.subKind), WireItem::Int(line.column), WireItem::Int(0),
                 WireItem::String(line.first), WireItem::String(line.second), WireItem::String(L"")}));
        ScriptedReply reply;
        reply.data =
            WireItem::Array({WireItem::Int(0), WireItem::Array(std::move(records)), WireItem::Array({}),
                             WireItem::Int(0), WireItem::Int(0), WireItem::String(L"scripted")});
        StandInServer().ScriptReply(SCGetQueryDef::kCode, reply);
    }

    std::unique_ptr<TarvoLookAndFeel> lookAndFeel_;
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
