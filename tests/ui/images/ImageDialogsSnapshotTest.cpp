// The dialogs and the palette of the document images as the user sees them: their sizes, the
// batch menu's exact entries, the mandatory row's disabled choice, and renderings in the build
// folder's gallery for a person to look at.
#include "tests/support/Pump.h"
#include "tests/support/Snapshot.h"
#include "tests/ui/images/ImagesFixture.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "plugin/views/TarvoImportPalette.h"
#include "ui/images/InsertImagesDialogComp.h"
#include "ui/images/TarvoDAMUpdateDlg.h"

#include <gtest/gtest.h>

namespace
{
// The component drawn over the window's background, as its window shows it.
juce::Image Render(juce::Component& component, const char* name)
{
    juce::Image image(juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    {
        // The block ends the drawing context before the image is written, so everything drawn is
        // in it. The component's children are painted along with it.
        juce::Graphics g(image);
        g.fillAll(component.findColour(juce::ResizableWindow::backgroundColourId));
        component.paintEntireComponent(g, false);
    }
    WriteToGallery(image, name);
    return image;
}

class ImageDialogs : public ImagesFixture
{
protected:
    ImageDialogs() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel_); }
    // The default look and feel is a bare pointer to a member that dies with the fixture, so it is
    // taken back here, in the destructor's body, while the member still exists.
    ~ImageDialogs() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // One row per case the dialog has to show: row 0 is mandatory, row 1 is already ignored, and
    // row 2 has file type 6, the fixture's "Graphic", and no choice. Row 0 is given no type, so it
    // shows which one the dialog picks by default.
    std::vector<TarvoBinariesToDAM> Rows()
    {
        std::vector<TarvoBinariesToDAM> rows(3);
        const wchar_t* names[] = {L"portada-verano-2026.jpg", L"grafico-ventas.png", L"logo.eps"};
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            rows[i].fileName = names[i];
            rows[i].pageName = std::to_wstring(i + 1);
        }
        rows[0].mandatory = true;
        rows[1].choice = TarvoBinariesToDAM::kIgnore;
        rows[2].binaryType = 6;
        return rows;
    }

    TarvoLookAndFeel lookAndFeel_{true};
};
} // namespace

TEST_F(ImageDialogs, SnapshotOfTheInsertDialogWithItsBatchMenu)
{
    InsertImagesDialogComp dialog(Rows());
    EXPECT_EQ(dialog.getWidth(), 520);
    EXPECT_EQ(dialog.getHeight(), 380);
    dialog.GetTable().updateContent();
    // A mandatory row locks its choices through the component that holds the buttons, so the
    // parent is asked, not the button.
    EXPECT_FALSE(ChoiceButton(dialog, 0, "insert").getParentComponent()->isEnabled());
    EXPECT_TRUE(ChoiceButton(dialog, 0, "insert").getToggleState()) << "a mandatory row is inserted";
    EXPECT_TRUE(ChoiceButton(dialog, 1, "ignore").getToggleState());
    EXPECT_TRUE(ChoiceButton(dialog, 2, "nothing").getToggleState());
    EXPECT_EQ(TypeCombo(dialog, 2).getText(), "Graphic");
    EXPECT_EQ(TypeCombo(dialog, 0).getText(), "Photo") << "a new row takes the first file type";

    std::vector<juce::String> entries;
    const juce::PopupMenu menu = InsertImagesDialogComp::MakeBatchMenu();
    // Reads the entries in order. A separator would count as an entry too, so the comparison fixes
    // the whole menu.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        entries.push_back(it.getItem().text);
    EXPECT_EQ(entries, (std::vector<juce::String>{"Choose \"insert all\".", "Choose \"ignore all\".",
                                                  "Choose \"none all\"."}));
    std::vector<juce::String> headers;
    // getColumnName takes a column id, not a position; i + 1 works because this table's ids run
    // from 1 to 4.
    for (int i = 0; i < dialog.GetTable().getHeader().getNumColumns(true); ++i)
        headers.push_back(dialog.GetTable().getHeader().getColumnName(i + 1));
    EXPECT_EQ(headers,
              (std::vector<juce::String>{"Exchange file name", "Page number", "Choice", "Binary Type"}));
    EXPECT_TRUE(Render(dialog, "insert-images.png").isValid());
}

TEST_F(ImageDialogs, SnapshotOfTheUpdateDialogAndTheImportPalette)
{
    TarvoDAMUpdateDlg update;
    EXPECT_EQ(update.getWidth(), 445);
    EXPECT_EQ(update.getHeight(), 160);
    EXPECT_EQ(update.GetScope(), TarvoDAMUpdateDlg::kAllItems);
    EXPECT_EQ(update.GetImageType(), TarvoDAMUpdateDlg::kAllTypes);
    Render(update, "update-placed-images.png");

    // The palette lists the virtual paths of the document's CE, so the CE is set before the
    // palette looks at the document.
    document_.SetCEId(1);
    TarvoImportPalette palette;
    palette.setSize(260, 220);
    palette.PostInit();
    palette.GetComponent().UpdateFromSelection(document_.GetUIDRef());
    EXPECT_TRUE(palette.GetComponent().GetImportButton().isEnabled());
    Render(palette, "virtual-path-import.png");
}

// Sorting on a column of the insert dialog only remembers the column: the rows keep the order in
// which the document showed them.
TEST_F(ImageDialogs, ASortColumnIsRememberedAndTheRowsKeepTheirOrder)
{
    InsertImagesDialogComp dialog(Rows());
    EXPECT_EQ(dialog.GetSortColumn(), 0);
    // The page names are 1, 2 and 3, and false asks for descending order: a table that really
    // sorted would put logo.eps first, so the unchanged order proves that it did not.
    dialog.GetTable().getHeader().setSortColumnId(InsertImagesDialogComp::kPageColumn, false);
    // The header tells of a new sort column from the message loop, not within the call, hence the
    // wait.
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetSortColumn() == InsertImagesDialogComp::kPageColumn; }));
    std::vector<std::wstring> names;
    for (const TarvoBinariesToDAM& row : dialog.GetRows())
        names.push_back(row.fileName);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"portada-verano-2026.jpg", L"grafico-ventas.png", L"logo.eps"}));
}
