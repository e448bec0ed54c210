// The content palette's preview of a checked-out page's EI against the stand-in server: the
// document is checked in first, then the export group is asked for its address, which goes to
// the host's opener as one argument when it is a web address and is refused otherwise.

#include "tests/commonVrell/CheckinFixture.h"
#include "tests/support/Pump.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"

#include "plugin/views/TarvoContentPalette.h"
#include "ui/items/TarvoItem.h"

#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCExportGroup.h"
#include "tools/content-server/WireRecord.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
class content_palette_checkin : public CheckinFixture
{
protected:
    content_palette_checkin()
    {
        // Export group 2 answers an address that is no web address.
        fs::create_directories(groups_.Path() / "lookups/ExportGroup");
        std::ofstream(groups_.Path() / "lookups/ExportGroup/2.xml")
            << R"(<record xmlns:norlas="http://tempuri.org/norlas.xsd" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
               R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><item xsi:type="norlas:array">)"
               R"(<item xsi:type="norlas:array"><item xsi:type="xsd:string">URL</item>)"
               R"(<item xsi:type="norlas:empty"/><item xsi:type="xsd:string">file:///etc/passwd</item>)"
               R"(</item></item></record>)";
        StandInServer().Store().Add(groups_.Path());
        // The opener appends the number of its arguments and each argument, one per line.
        const fs::path opener = groups_.Path() / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << record_.string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        session_.GetPlatform().SetOpener(opener.string());
        palette_.setBounds(0, 0, 300, 700);
    }
    ~content_palette_checkin() override { TarvoItem::ReleaseItems(made_); }

    TarvoItem* EI(int32_t id, int32_t exportGroup)
    {
        made_.push_back(TarvoItem::Create(
            RecordBuilder(6, id).Text(8, L"EI").Int(12, 1).Int(34, 1).Int(29, exportGroup).Record(), false));
        return made_.back();
    }
    std::string WaitForRecord() const
    {
        PumpUntil([&] { return fs::exists(record_) && fs::file_size(record_) != 0; },
                  std::chrono::seconds(30));
        std::ifstream in(record_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }
    // Where in the requests the check-in went and the export group was asked.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> CheckInThenExport() const
    {
        const std::vector<int32_t> codes = Commands();
        const auto checkIn = std::find(codes.begin(), codes.end(), SCCheckIn::kCode);
        const auto exportGroup = std::find(codes.begin(), codes.end(), SCExportGroup::kCode);
        return {checkIn - codes.begin(), exportGroup - codes.begin()};
    }

    TempFolder groups_{"groups"};
    fs::path record_ = groups_.Path() / "opened.txt";
    TarvoContentPalette palette_;
    std::vector<TarvoItem*> made_;
};
} // namespace

TEST_F(content_palette_checkin, APreviewChecksInThenAsksTheExportGroupAndOpensOnlyAWebAddress)
{
    CheckOut();
    AddTextFrame(1, kHeadline, u"Portada");
    ASSERT_TRUE(doc_.Save());

    // A file address: checked in and asked for, then refused; nothing is opened.
    palette_.SetCurrentItem(EI(kHeadline, 2));
    palette_.PreviewEI();
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"The preview address is not a web address."});
    auto [checkIn, exportGroup] = CheckInThenExport();
    ASSERT_LT(checkIn, static_cast<std::ptrdiff_t>(Commands().size())) << "the check-in ran";
    EXPECT_LT(checkIn, exportGroup);
    EXPECT_EQ(CountCommands(SCExportGroup::kCode), 1);

    StandInServer().ClearRequests();
    palette_.SetCurrentItem(EI(kHeadline, 1));
    ASSERT_TRUE(palette_.GetPreviewButton().isVisible());
    palette_.PreviewEI();
    std::tie(checkIn, exportGroup) = CheckInThenExport();
    ASSERT_LT(checkIn, static_cast<std::ptrdiff_t>(Commands().size())) << "the check-in ran";
    EXPECT_LT(checkIn, exportGroup);
    ASSERT_EQ(CountCommands(SCExportGroup::kCode), 1);
    EXPECT_EQ(Commands().back(), SCExportGroup::kCode) << "the export group is asked last";
    const RecordedRequest asked = LastRequest(SCExportGroup::kCode);
    EXPECT_EQ(wire::Get(asked.params, SCExportGroup::Item0), 1);
    EXPECT_EQ(wire::Get(asked.params, SCExportGroup::Item1), 6);
    EXPECT_EQ(wire::Get(asked.params, SCExportGroup::Item2), kHeadline);
    EXPECT_EQ(WaitForRecord(), "1\nhttps://example.org/export/%id%\n")
        << "one argument, the file address never";
    EXPECT_EQ(Alerts().size(), 1u);
}
