// The object-property component's kind chooser and layout state, and the library import, under
// Xvfb against the stand-in server.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "host/model/Library.h"
#include "soap/Commands/SCImportLibraries.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/WireRecord.h"
#include "ui/properties/objects/TarvoLibraryImport.h"
#include "ui/properties/palette/TarvoObjectPropertyComponent.h"

#include <fstream>

class object_property_component : public ObjectPropertiesFixture
{
};

TEST_F(object_property_component, TheChooserOffersDocumentThenLibraryWithTheRight)
{
    // Right 1087 is the only one granted, and it is enough for both choices. Selected id 0 means
    // that nothing is chosen at the start.
    LogIn(false, {1087});
    TarvoObjectPropertyComponent component;
    juce::ComboBox& chooser = component.GetKindChooser();
    ASSERT_EQ(chooser.getNumItems(), 2);
    EXPECT_EQ(chooser.getItemId(0), 7);
    EXPECT_EQ(chooser.getItemText(1), "Library");
    EXPECT_EQ(chooser.getSelectedId(), 0);
    EXPECT_EQ(component.getComponentID(), "ObjectProperty");
}

TEST_F(object_property_component, WithoutTheRightTheChooserHasNoChoices)
{
    // A login with no codes grants nothing, so the chooser stays empty and can only show its
    // placeholder text.
    LogIn(false);
    TarvoObjectPropertyComponent component;
    EXPECT_EQ(component.GetKindChooser().getNumItems(), 0);
    EXPECT_EQ(component.GetKindChooser().getTextWhenNoChoicesAvailable(), "(no choices)");
}

TEST_F(object_property_component, TheStoredStateRestoresTheKindAndTheLabelWidth)
{
    LogIn(true);
    TarvoObjectPropertyComponent component;
    // The size is set before the first GetStatus so that the layout has a real divider position to
    // report.
    component.setSize(260, 600);
    // Reads the divider back from the state XML. A missing attribute gives -1, so the check for a
    // value above 0 rejects both a missing and an unset position.
    const auto dividerOf = [](const std::wstring& state)
    { return juce::parseXML(juce::String(state.c_str()))->getIntAttribute("dividerPos", -1); };
    const int laidOut = dividerOf(component.GetStatus());
    ASSERT_GT(laidOut, 0);
    component.SetStatus(L"<OBJECTPROPERTYCOMP itemType=\"8\" splitProp=\"150\" dividerPos=\"0\"/>");
    // The filter bar's object property may not be there when SetStatus returns, so messages are
    // pumped until it appears. The checks below would otherwise depend on timing.
    ASSERT_TRUE(PumpUntil([&] { return component.GetFilterBar().GetObjectProperty() != nullptr; }));
    EXPECT_EQ(component.GetKindChooser().getSelectedId(), 8);
    EXPECT_EQ(component.GetItemsList().GetItemType(), 8);
    EXPECT_DOUBLE_EQ(component.GetItemPanel().GetLabelWidth(), 150.0);
    EXPECT_EQ(component.GetFilterBar().getComponentID(), "ObjectFilterComponent(8)");
    const std::wstring state = component.GetStatus();
    EXPECT_NE(state.find(L"itemType=\"8\""), std::wstring::npos) << state;
    // The closing quote is left out of the search text on purpose: the width is a floating-point
    // value, so 150 followed by decimals has to match too.
    EXPECT_NE(state.find(L"splitProp=\"150"), std::wstring::npos) << state;
    EXPECT_EQ(dividerOf(state), laidOut) << "divider 0 keeps the layout's own";
    // This state carries the divider alone. Moving it 40 past the laid-out position makes sure the
    // value read back comes from the state and not from the layout.
    component.SetStatus(L"<OBJECTPROPERTYCOMP dividerPos=\"" + std::to_wstring(laidOut + 40) + L"\"/>");
    EXPECT_EQ(dividerOf(component.GetStatus()), laidOut + 40);
}

TEST_F(object_property_component, AnImportSendsTheLibrariesAndNamesTheMissingFileAndWhatIsNoLibrary)
{
    LogIn(true);
    TempFolder folder;
    // The four files cover each outcome: 0 and 2 become real libraries, 1 is never created, and 3
    // exists but holds plain text.
    std::vector<juce::File> files;
    for (const char* name : {"cabeceras.indl", "gone.indl", "iconos.indl", "rota.indl"})
        files.emplace_back((folder.Path() / name).string());
    host::LibraryList libraries;
    // Opening and closing through the host's own library list leaves library files on disk, whose
    // bytes are compared with the sent ones further down.
    for (const juce::File& file : {files[0], files[2]})
        libraries.Close(libraries.Open(file));
    files[3].replaceWithText("turnos: ana, luis y marta\n");
    // Clears what was shown so far, so that the alerts counted below come from the import alone.
    ui_->ClearRecorded();
    // The result is true although two of the four files fail, since the other two are still sent,
    // together in a single request and in the order given.
    EXPECT_TRUE(ImportLibraryFiles(files));
    const auto imports = RequestsOf(SCImportLibraries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const auto& records = wire::Get(imports[0].params, SCImportLibraries::Libraries);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(wire::Get(records[0], SDLibrary::Name), L"cabeceras");
    EXPECT_EQ(wire::Get(records[1], SDLibrary::Name), L"iconos");
    ASSERT_NE(wire::Get(records[0], SDLibrary::File), nullptr);
    EXPECT_EQ(wire::Get(records[0], SDLibrary::File)->bytes, ReadWholeFile(folder.Path() / "cabeceras.indl"));
    const auto alerts = ui_->GetRecorded("alert");
    // The two kinds of failure are reported apart: the first alert names the missing file and must
    // not mention rota.indl, which belongs to the second along with the reason it could not be
    // opened.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].text.find(L"gone.indl"), std::wstring::npos);
    EXPECT_EQ(alerts[0].text.find(L"rota.indl"), std::wstring::npos);
    EXPECT_NE(alerts[1].text.find(L"These files are not libraries and are not imported:\nCannot open " +
                                  std::wstring(files[3].getFullPathName().toWideCharPointer()) +
                                  L": it is not a Tarvo host file"),
              std::wstring::npos)
        << alerts[1].text;

    // With none left nothing is sent.
    StandInServer().ClearRequests();
    EXPECT_FALSE(ImportLibraryFiles({files[1], files[3]}));
    EXPECT_TRUE(RequestsOf(SCImportLibraries::kCode).empty());
}
