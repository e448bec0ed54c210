#pragma once
// A host session with a fixture document built in code: two spreads (the first with two
// pages), a second layer, a thread of two text frames, a group, a graphic frame with a placed
// PNG, an item on the master page and hyperlinks. The server's lookup tables are the test's own,
// fetched from the server it sets up.

#include "commonVrell/handles/VrellContentEdits.h"
#include "commonVrell/handles/VrellDocument.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/handles/VrellItemCollections.h"
#include "commonVrell/handles/VrellItemHierarchy.h"
#include "commonVrell/handles/VrellPage.h"
#include "commonVrell/handles/VrellPageItem.h"
#include "commonVrell/handles/VrellResources.h"

#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "soap/lookups/ScopedFreshLookups.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"

#include <gtest/gtest.h>

#include <string>

struct FixtureUIDs
{
    host::UID captions = 0;
    host::UID spread1 = 0, spread2 = 0, page1 = 0, page2 = 0, page3 = 0;
    host::UID headline = 0, body1 = 0, body2 = 0;
    host::UID picture = 0, graphic = 0, note = 0, group = 0;
    host::UID inlineFrame = 0, masterItem = 0, pasteboardItem = 0;
    host::UID urlHyperlink = 0, anchorDestination = 0;
};

class VrellFixture : public testing::Test
{
protected:
    VrellFixture();

    host::Application& App() { return session_.GetApplication(); }
    juce::File File(const std::string& name) const { return juce::File((folder_ / name).string()); }
    std::wstring Path(const std::string& name) const
    {
        return File(name).getFullPathName().toWideCharPointer();
    }

    // A PNG of the size, with an alpha channel or without.
    juce::File WritePng(const std::string& name, int width, int height, juce::Colour colour,
                        bool alpha = false) const;
    // Builds the fixture into a new document and returns its handle.
    VrellDocument BuildFixture(FixtureUIDs& uids);
    host::Document& Doc(const VrellDocument& handle)
    {
        return *dynamic_cast<host::Document*>(handle.GetDatabase());
    }
    VrellPageItem Item(const VrellDocument& doc, host::UID uid)
    {
        return VrellPageItem(doc.GetDatabase(), uid);
    }

    ScopedFreshLookups lookups_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TempFolder folder_{"vrell"};
};
