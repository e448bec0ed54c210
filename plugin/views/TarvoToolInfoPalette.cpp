/*
 * Turns the current selection into a text dump and puts it into a read-only editor.
 * DescribeSelection tries a text selection, then selected items, then the current page, and
 * returns the first that applies. It is static and uses no palette, so the text can be had without
 * one; UpdateFromSelection copies it into the editor. The panel starts disabled, and PostInit
 * enables it outside local mode.
 */
#include "plugin/views/TarvoToolInfoPalette.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellDocument.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
TarvoToolInfoPalette* instance = nullptr;

// The host offers the text suite only for a text selection and the page-item suite only for
// selected items; the substitute host attaches both for good, so their presence is read off
// what they answer.
const ITarvoSelectionSuite* TextSuite()
{
    const auto* suite = QuerySelectionSuite<ITarvoSelectionSuite>(tarvo::session::kSelectionSuiteIID);
    // Null stands both for a missing suite and for one without a text frame, so the caller needs a
    // single test.
    return suite != nullptr && suite->GetTextSelectionFrame().uid != host::kInvalidUID ? suite : nullptr;
}

std::wstring DescribeFrames(const ITarvoSelectionItemsSuite& suite)
{
    host::UIDList selected;
    suite.GetSelectedItems(selected);
    std::wstring text;
    for (host::UID uid : selected.uids)
        text += KivraPageItem(selected.database, uid).DumpText();
    KivraTagCajaInfo box;
    suite.GetBoxTagInfo(box);
    // A tag index of 0 counts as no tag, and the text then ends with the last item's dump.
    if (box.GetTagIndex() != 0)
    {
        // Copied into a KivraTagInfo so that the box's tag is dumped by the same code as the tag
        // of a text selection.
        KivraTagInfo tag;
        tag.hasTag = true;
        tag.multiple = false;
        tag.index = box.GetTagIndex();
        tag.name = box.GetTagName();
        tag.objectId = box.GetObjectId();
        tag.objectType = box.GetObjectType();
        text += tag.Dump();
    }
    return text;
}
} // namespace

TarvoToolInfoPalette::TarvoToolInfoPalette() : text_(std::make_unique<juce::TextEditor>("Text Info"))
{
    setOpaque(true);
    setEnabled(false);
    setComponentID("ToolInfoPalette");
    instance = this;
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    text_->setComponentID("textInfo");
    text_->setMultiLine(true, true);
    text_->setReadOnly(true);
    text_->setEnabled(false);
    addAndMakeVisible(*text_);
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoToolInfoPalette::~TarvoToolInfoPalette()
{
    NorlaPostInitManager::Instance().Unregister(this);
    text_.reset();
    instance = nullptr;
}

TarvoToolInfoPalette* TarvoToolInfoPalette::GetInstance()
{
    return instance;
}

void TarvoToolInfoPalette::PostInit()
{
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        return;
    setEnabled(true);
    // The editor was disabled on its own in the constructor, so enabling the panel would not be
    // enough.
    text_->setEnabled(true);
}

juce::Point<int> TarvoToolInfoPalette::ConstrainSize(juce::Point<int> proposed)
{
    // Each side is raised separately: 100 by 200 becomes 140 by 200.
    return {std::max(proposed.x, 140), std::max(proposed.y, 50)};
}

void TarvoToolInfoPalette::resized()
{
    text_->setBounds(getLocalBounds().reduced(5));
}

std::wstring TarvoToolInfoPalette::DescribeSelection(host::Document* front)
{
    if (const ITarvoSelectionSuite* text = TextSuite())
    {
        KivraTagInfo tag;
        text->GetTagInfo(tag);
        return tag.Dump();
    }
    const auto* items =
        QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
    if (items != nullptr && !items->IsTextSelection())
    {
        host::UIDList selected;
        items->GetSelectedItems(selected);
        // A suite with nothing selected falls through to the page instead of giving an empty text.
        if (!selected.uids.empty())
            return DescribeFrames(*items);
    }
    if (front == nullptr)
        return {};
    const VrellPage page = VrellDocument(front, host::Database::kRootUID).GetCurrentPage();
    // With no front document or no valid current page the text is empty, which also wipes what the
    // editor showed before.
    if (!page.IsValid())
        return {};
    return KivraPage(page.GetDatabase(), page.GetUID()).DumpText();
}

void TarvoToolInfoPalette::UpdateFromSelection(host::Document* front)
{
    text_->setText(juce::String(DescribeSelection(front).c_str()), juce::dontSendNotification);
}

void TarvoToolInfoPalette::ClearText()
{
    text_->clear();
}
