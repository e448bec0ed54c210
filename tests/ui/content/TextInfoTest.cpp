// The text-info palette: what it shows of a text selection, of selected frames with the tag of
// the selected box, and of the page in the front window, byte for byte; empty without document.

#include "tests/ui/content/ContentFixture.h"

#include "plugin/views/TarvoToolInfoPalette.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/text/TextStories.h"

namespace
{
class text_info : public ContentFixture
{
protected:
    text_info() : doc_(NewServerDocument(L"info", 1, 70))
    {
        palette_.PostInit();
        for (host::UID& frame : frames_)
            frame = D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 50, 50},
                                    host::FrameContent::Graphic);
        text_ = host::TextStories::CreateTextFrame(D(), D().GetSpreads().front(), D().GetLayers().front(),
                                                   {0, 100, 200, 40}, u"Hola mundo");
    }
    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    std::string Shown()
    {
        palette_.UpdateFromSelection(&D());
        return palette_.GetTextArea().getText().toStdString();
    }
    // A frame's stored data, bound to no EI, with its box tag.
    static std::string ItemDump(const TarvoTextTag& tag, const std::string& name)
    {
        return "PageItem\nTipo: 0\nID: 0\nID de caja: 0\nID de documento: 0\nID EI: 0\nEI Automatica : 0\n"
               "Tipo EI: 0\nTag Tipo Objeto: " +
               std::to_string(tag.objectType) + "\nTag Id objeto: " + std::to_string(tag.objectId) +
               "\nNombre del Previo: \nTag Index: " + std::to_string(tag.index) + "\nTag Nombre: " + name +
               "\nID de binario: 0\nEs plantilla: 0\nID virtual path: 0\nTag registration: \nEs Replace "
               "tags: 0\n"
               "No fixed image width: 0\n\n";
    }

    KivraDocument doc_;
    host::UID frames_[2]{};
    host::UID text_ = host::kInvalidUID;
    TarvoToolInfoPalette palette_;
};
} // namespace

TEST_F(text_info, TheDumpsOfTextFramesAndPageAreShownByteForByte)
{
    EXPECT_EQ(TarvoToolInfoPalette::GetInstance(), &palette_);
    EXPECT_TRUE(palette_.isEnabled());
    EXPECT_EQ(palette_.getComponentID(), "ToolInfoPalette");
    EXPECT_EQ(palette_.ConstrainSize({100, 10}), juce::Point<int>(140, 50));
    EXPECT_TRUE(palette_.GetTextArea().isReadOnly());

    // A caret in untagged text, then in tagged text: the text selection's tag alone.
    App().SetTextSelection(text_, 2, 2);
    EXPECT_EQ(Shown(),
              "TagInfo\nName: \nHas Tag: 0\nHas Multipe Tag: 0\nIndex: 0\nObject Type: 0\nObject ID: 0\n\n");
    Tag({&D(), host::TextStories::GetStory(D(), text_)}, 0, 4, {6, 40, 3});
    EXPECT_EQ(
        Shown(),
        "TagInfo\nName: tag\nHas Tag: 1\nHas Multipe Tag: 0\nIndex: 3\nObject Type: 6\nObject ID: 40\n\n");

    // Two untagged frames: two page-item dumps and no tag.
    App().SetSelection({frames_[0], frames_[1]});
    EXPECT_EQ(Shown(), ItemDump({}, "") + ItemDump({}, ""));

    // A tagged frame: its dump, then its tag.
    KivraPageItem box(&D(), frames_[0]);
    box.SetTagObjectType(6);
    box.SetTagObjectId(40);
    box.SetTagIndex(5);
    box.SetTagName(L"IMG");
    App().SetSelection({frames_[0]});
    EXPECT_EQ(Shown(), ItemDump({6, 40, 5}, "IMG") +
                           "TagInfo\nName: IMG\nHas Tag: 1\nHas Multipe Tag: 0\nIndex: 5\nObject Type: 6\n"
                           "Object ID: 40\n\n");

    // Nothing selected: the page in the front window.
    App().ClearSelection();
    EXPECT_EQ(Shown(), "Page\nNumber: 1\nID: 0\nID EI: 0\nID Extra EI: 0\nOrden: 0\n\n");

    // The last document closed.
    palette_.ClearText();
    EXPECT_TRUE(palette_.GetTextArea().isEmpty());
}

TEST_F(text_info, AfterThePaletteIsGoneThereIsNoInstance)
{
    {
        TarvoToolInfoPalette other;
        EXPECT_EQ(TarvoToolInfoPalette::GetInstance(), &other);
    }
    EXPECT_EQ(TarvoToolInfoPalette::GetInstance(), nullptr);
}
