// The create-EI dialog against the stand-in server: the offered types, the default schema, the
// proposed name and the order of the checks on OK.

#include "tests/ui/content/ContentFixture.h"

#include "ui/content/TarvoCreateEIComponent.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace
{
// The tests build the create dialog on type lookups served from a temporary folder, act on its
// boxes and read back the proposed name, the schema and the alerts. The constructor writes the
// types file and serves its folder before any dialog exists, because the type box is already
// filled when the dialog's constructor returns. The new server document supplies the context for
// the proposed name.
class create_ei : public ContentFixture
{
protected:
    create_ei() : doc_(NewServerDocument(L"create", 1, 70))
    {
        std::filesystem::create_directories(types_ / "lookups");
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the folder is served.
        std::ofstream(types_ / "lookups/EITypes.xml")
            << R"(<record xmlns:norlas="http://tempuri.org/norlas.xsd" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
               R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
               R"(<item xsi:type="norlas:array"><item xsi:type="xsd:int">100</item>)"
               R"(<item xsi:type="xsd:string">Vieja</item><item xsi:type="xsd:int">0</item></item>)"
               R"(<item xsi:type="norlas:array"><item xsi:type="xsd:int">101</item>)"
               R"(<item xsi:type="xsd:string">Reportaje</item><item xsi:type="xsd:int">0</item></item></record>)";
        ServeLookups(types_.Path());
    }

    TempFolder types_{"types"};
    KivraDocument doc_;
};
} // namespace

TEST_F(create_ei, OnlyTypesAbove100AreOfferedAndTheDefaultSchemaIsChosen)
{
    TarvoCreateEIComponent dialog;
    ASSERT_EQ(dialog.GetTypeBox().getNumItems(), 1);
    EXPECT_EQ(dialog.GetTypeBox().getItemText(0), "Reportaje");
    EXPECT_EQ(dialog.GetSchemaBox().getNumItems(), 0);
    dialog.SetContext(doc_.GetUIDRef(), 1001, L"3");
    EXPECT_EQ(dialog.GetName(), L"_1_p3");

    // The synchronous notification runs the box's change handler before the call returns, so
    // schema and name can be read at once.
    dialog.GetTypeBox().setSelectedId(101, juce::sendNotificationSync);
    EXPECT_EQ(dialog.GetSchemaId(), 1);
    EXPECT_EQ(dialog.GetName(), L"Reportaje_1_p3");
    EXPECT_EQ(RequestsOf(76).size(), 1u);

    // A typed name replaces the proposed one: clearing the type then empties the schema box but
    // leaves the name alone.
    dialog.GetNameField().setText("Mine", false);
    dialog.GetTypeBox().setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(dialog.GetName(), L"Mine");
    EXPECT_EQ(dialog.GetSchemaBox().getNumItems(), 0);
}

TEST_F(create_ei, OkChecksTheNameThenTheSchemaThenTheType)
{
    TarvoCreateEIComponent dialog;
    EXPECT_FALSE(dialog.Validate());
    // Three spaces pass the name check, so this refusal already carries the schema message.
    dialog.GetNameField().setText("   ", false);
    EXPECT_FALSE(dialog.Validate());
    dialog.GetTypeBox().setSelectedId(101, juce::sendNotificationSync);
    dialog.GetSchemaBox().setSelectedId(0, juce::dontSendNotification);
    EXPECT_FALSE(dialog.Validate());
    dialog.GetSchemaBox().setSelectedId(1, juce::dontSendNotification);
    EXPECT_TRUE(dialog.Validate());
    EXPECT_EQ(Alerts(),
              (std::vector<std::wstring>{L"The name can't be empty.", L"You must select the schema.",
                                         L"You must select the schema."}));
}

TEST_F(create_ei, ReturnInABoxIsLeftToTheDialog)
{
    TarvoCreateEIComponent dialog;
    auto& box = dynamic_cast<TarvoCreateEIComponent::ComboBoxNoReturnKey&>(dialog.GetTypeBox());
    // False means the key was not consumed, so JUCE offers it to the parent components.
    EXPECT_FALSE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
}
