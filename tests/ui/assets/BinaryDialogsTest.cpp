// The binary dialogs against the stand-in server with the demo fixture: the import dialog's
// warnings in order, the name taken from the chosen file, one file chosen twice sent once, the
// check-in's values from the server; the assignment of an editable file through the session's
// temporary copy; the editing application's empty path.
#include "tests/support/TempFolder.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCImportBinaries.h"
#include "tools/content-server/WireRecord.h"
#include "ui/assets/NorlaDAMAssignEditFileDlg.h"
#include "ui/assets/NorlaEditBinaryMainComp.h"
#include "ui/assets/NorlaImportBinaryDialog.h"

#include <filesystem>
#include <fstream>

namespace
{
// Fills in the binary dialogs as a user would, but without showing them: a dialog is constructed,
// its controls are found by component id, and Validate() is called directly. FindById searches
// depth first below the root, and Child() adds the expected type. Choose() sets a file with its
// notification sent at once, so whatever the dialog derives from it is ready on return. The
// outcome is then read from the alerts, from the import requests the server recorded and from the
// client configuration.
juce::Component* FindById(juce::Component& root, const juce::String& id)
{
    for (juce::Component* child : root.getChildren())
    {
        // A child is compared before its own children, so with a repeated id the outer control
        // wins. The root itself is not compared.
        if (child->getComponentID() == id)
            return child;
        // Controls may sit inside panels, so the search goes on below each child before it moves
        // to the next.
        if (juce::Component* inner = FindById(*child, id))
            return inner;
    }
    return nullptr;
}

// Returns the control as a reference, so tests need no null checks. A missing id and a control of
// another type end the same way, since the cast gives null for both.
template <class T>
T& Child(juce::Component& root, const juce::String& id)
{
    if (auto* typed = dynamic_cast<T*>(FindById(root, id)))
        return *typed;
    // The exception names the id, which makes a renamed control easy to find from the failed test.
    throw std::runtime_error("no child " + id.toStdString());
}

class binary_dialogs : public QueriesFixture
{
protected:
    // The check-in test scripts this reply; it is removed so that its values do not answer later
    // tests.
    ~binary_dialogs() override { StandInServer().ClearScript(SCGetBinaryInfo::kCode); }

    // Creates a real file for a dialog to choose. A second call with the same name replaces the
    // content.
    std::filesystem::path File(const std::string& name, const std::string& bytes = "bytes")
    {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static void Choose(juce::Component& dialog, const juce::String& id, const std::filesystem::path& path)
    {
        // The synchronous notification runs the dialog's listeners before this returns. Sent
        // later, the name field would still be empty when a test reads it.
        Child<juce::FilenameComponent>(dialog, id)
            .setCurrentFile(juce::File(path.string()), true, juce::sendNotificationSync);
    }
    std::vector<std::wstring> AlertTitles() const
    {
        // The import and assignment dialogs put their message in the alert's title, so the titles
        // alone show which warnings came and in what order.
        std::vector<std::wstring> titles;
        for (const auto& alert : ui_->GetRecorded("alert"))
            titles.push_back(alert.title);
        return titles;
    }

    TempFolder folder_;
};

TEST_F(binary_dialogs, TheImportWarningsComeInOrderAndTheNameComesFromTheFile)
{
    NorlaImportBinaryDialog dialog(0, 0, -1);
    auto& name = Child<juce::TextEditor>(dialog, "edBinaryName");
    auto& editable = Child<juce::ToggleButton>(dialog, "cbOpcEditFile");
    auto& exchange = Child<juce::ToggleButton>(dialog, "cbOpcExcFile");
    EXPECT_TRUE(editable.getToggleState());
    EXPECT_TRUE(exchange.getToggleState());

    // Nothing is filled in yet, but Validate stops at its first complaint, the name, and shows
    // just that one.
    EXPECT_FALSE(dialog.Validate());
    // The name is now given and both files are switched off, so the next complaint is about having
    // neither.
    name.setText("x", false);
    editable.setToggleState(false, juce::sendNotificationSync);
    exchange.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(dialog.Validate());
    // The editable file is wanted again but none has been chosen.
    editable.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(dialog.Validate());
    // Emptied so that the name seen after choosing the file can have come from the file alone.
    name.setText("", false);
    Choose(dialog, "mFilenameCmp", File("shot.final.tif"));
    // Just the last extension is cut: shot.final.tif gives shot.final, not shot.
    EXPECT_EQ(name.getText(), "shot.final");
    EXPECT_FALSE(dialog.Validate());
    // Sent with a notification because the dialog picks the stage in response to the type.
    Child<juce::ComboBox>(dialog, "cmbFileType").setSelectedId(1, juce::sendNotificationSync);
    // The file type's default stage is chosen with it.
    EXPECT_EQ(Child<juce::ComboBox>(dialog, "cbStage").getSelectedId(), 1);
    // Id 0 means no selection in a JUCE combo box; this undoes the stage the type brought along,
    // to reach the stage warning.
    Child<juce::ComboBox>(dialog, "cbStage").setSelectedId(0, juce::dontSendNotification);
    EXPECT_FALSE(dialog.Validate());
    Child<juce::ComboBox>(dialog, "cbStage").setSelectedId(2, juce::dontSendNotification);
    // The exchange file is wanted once more, with none chosen, which leaves the last complaint.
    exchange.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(dialog.Validate());

    // One entry for each of the six refused calls above, in call order; a call that warned twice
    // would lengthen the list.
    const std::vector<std::wstring> expected = {L"The name cannot be empty.",
                                                L"You must select editable file or exchange file",
                                                L"Select editable file",
                                                L"Select file type",
                                                L"Select stage",
                                                L"Select exchange file"};
    EXPECT_EQ(AlertTitles(), expected);
    EXPECT_TRUE(RequestsOf(SCImportBinaries::kCode).empty());
}

TEST_F(binary_dialogs, OneFileChosenTwiceTravelsOnceAsTheSameFile)
{
    NorlaImportBinaryDialog dialog(0, 0, -1);
    const auto file = File("logo.final.png");
    Choose(dialog, "mFilenameCmp", file);
    Choose(dialog, "mExcFilenameCmp", file);
    // No stage is picked by hand here: type 1 also selects stage 1, without which Validate would
    // stop at the stage warning.
    Child<juce::ComboBox>(dialog, "cmbFileType").setSelectedId(1, juce::sendNotificationSync);
    // On failure the first warning is printed; the check for an empty list avoids reading a title
    // that is not there.
    ASSERT_TRUE(dialog.Validate()) << (AlertTitles().empty() ? std::string() : WideToUtf8(AlertTitles()[0]));
    EXPECT_GT(dialog.GetBinaryId(), 0);

    const auto imports = RequestsOf(SCImportBinaries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const WireItem& record = wire::Get(imports[0].params, SCImportBinaries::Binaries)[0];
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::Item2), L"logo.final");
    // Item18 marks the exchange file as being the editable one, which is why File9 stays empty
    // although both choosers were filled.
    EXPECT_TRUE(wire::Get(record, SDInfoBinaries::Item18));
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File9), nullptr);
    ASSERT_NE(wire::Get(record, SDInfoBinaries::File), nullptr);
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::Item19), 1);
    // The folder of the chosen file is remembered in the client configuration.
    EXPECT_EQ(TarvoClientConfig::Instance().GetLastDirForEditFile(), folder_.Path().wstring());
}

TEST_F(binary_dialogs, ACheckInTakesTheBinarysValuesWithTheTypeFixedAndNoStageWithoutTheRight)
{
    ScriptedReply info;
    info.data = WireItem::Array({WireItem::Int(5), WireItem::Empty(), WireItem::String(L"Portada"),
                                 WireItem::String(L"portada.psd"), WireItem::String(L""), WireItem::Int(1),
                                 WireItem::Bool(true), WireItem::Int(2)});
    // Scripted before the dialog exists, because the dialog asks for the binary while it is being
    // constructed.
    StandInServer().ScriptReply(SCGetBinaryInfo::kCode, info);
    NorlaImportBinaryDialog dialog(5001, 1, -1);

    EXPECT_EQ(Child<juce::TextEditor>(dialog, "edBinaryName").getText(), "Portada");
    EXPECT_TRUE(Child<juce::ToggleButton>(dialog, "cbOpcEditFile").getToggleState());
    EXPECT_TRUE(Child<juce::ToggleButton>(dialog, "cbOpcExcSameFile").getToggleState());
    auto& type = Child<juce::ComboBox>(dialog, "cmbFileType");
    EXPECT_EQ(type.getSelectedId(), 1);
    // The type is shown but cannot be changed, and the same holds for the stage below.
    EXPECT_FALSE(type.isEnabled());
    EXPECT_EQ(Child<juce::ComboBox>(dialog, "cbStage").getSelectedId(), 2);
    EXPECT_FALSE(Child<juce::ComboBox>(dialog, "cbStage").isEnabled());
    const juce::String shown = Child<juce::FilenameComponent>(dialog, "mFilenameCmp").getCurrentFileText();
    // Just the end is compared, since the folders above Binaries depend on the user and the
    // machine.
    EXPECT_TRUE(shown.endsWith("/Binaries/portada.psd")) << shown;
    const auto asked = RequestsOf(SCGetBinaryInfo::kCode);
    // One request, for binary 5001, is enough to fill all the fields.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(wire::Get(asked[0].params, SCGetBinaryInfo::BinaryId), 5001);
}

TEST_F(binary_dialogs, AnAssignedFileTravelsAsTheSessionsCopyWhichIsThenRemoved)
{
    const auto file = File("pic.psd", "layers");
    NorlaDAMAssignEditFileDlg dialog(5001);
    Choose(dialog, "mFilenameCmp", file);
    // The file is there but the type is not, so this is refused with the one alert checked further
    // down, and no import goes out.
    EXPECT_FALSE(dialog.Validate());
    Child<juce::ComboBox>(dialog, "cmbFileType").setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(dialog.Validate());

    const auto imports = RequestsOf(SCImportBinaries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const WireItem& record = wire::Get(imports[0].params, SCImportBinaries::Binaries)[0];
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::BinaryId), 5001);
    ASSERT_NE(wire::Get(record, SDInfoBinaries::File), nullptr);
    // The copy's name goes to the server, not the chosen one: pic.psd travels as 4711pic.psd.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File)->name, L"4711pic.psd");
    ASSERT_EQ(imports[0].attachments.size(), 1u);
    // The content is still that of the chosen file, so the copy was complete when it was sent.
    EXPECT_EQ(imports[0].attachments[0].bytes, "layers");
    EXPECT_FALSE(wire::Get(record, SDInfoBinaries::Item16));
    // The copy in Temp is gone once Validate has returned.
    EXPECT_FALSE(std::filesystem::exists(WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()) /
                                         "4711pic.psd"));
    EXPECT_EQ(TarvoClientConfig::Instance().GetLastDirForEditFile(), folder_.Path().wstring());
    EXPECT_EQ(AlertTitles(), std::vector<std::wstring>{L"Select file type"});

    // The exchange file as the editable one: nothing copied, nothing attached.
    NorlaDAMAssignEditFileDlg same(5001);
    Child<juce::ToggleButton>(same, "cbSameFile").setToggleState(true, juce::sendNotificationSync);
    // Ticking the box disables the file chooser, and Validate accepts the dialog with no file
    // chosen.
    EXPECT_FALSE(Child<juce::FilenameComponent>(same, "mFilenameCmp").isEnabled());
    Child<juce::ComboBox>(same, "cmbFileType").setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(same.Validate());
    // The first dialog's import is still recorded, so the last request is the one that belongs to
    // this dialog.
    const auto second = RequestsOf(SCImportBinaries::kCode).back();
    EXPECT_TRUE(wire::Get(wire::Get(second.params, SCImportBinaries::Binaries)[0], SDInfoBinaries::Item18));
    EXPECT_TRUE(second.attachments.empty());
}

TEST_F(binary_dialogs, AnEmptyApplicationIsRefusedAndAChosenOneBecomesTheDefault)
{
    NorlaEditBinaryMainComp dialog;
    // The extension is the key under which Validate stores the application.
    dialog.SetExtension(L"tif");
    EXPECT_FALSE(dialog.Validate());
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    // Here the title is fixed and the message is in the text, unlike in the import dialog, so
    // AlertTitles() would not tell the warnings apart.
    EXPECT_EQ(alerts[0].title, L"Tarvo");
    EXPECT_EQ(alerts[0].text, L"Please, select an application to edit the binary.");

    // A plain file that could not be run is enough: Validate accepts it and starts nothing in this
    // test.
    const auto application = File("editor");
    dialog.SetApplication(juce::String(application.string()));
    EXPECT_TRUE(dialog.Validate());
    EXPECT_EQ(TarvoClientConfig::Instance().GetDefaultApp(L"tif"), application.wstring());
    // The configuration is shared with other tests, so the path into this test's temporary folder
    // must not stay in it.
    TarvoClientConfig::Instance().SetDefaultApp(L"tif", L"");
}
} // namespace
