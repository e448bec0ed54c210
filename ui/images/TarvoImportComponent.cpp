/*
 * Shows and edits the virtual path and registration tag of the selected frames, and places the
 * files these name. UpdateFromSelection decides which document the palette works on and fills the
 * fields; the edit handlers and the import then use that stored reference and read the selection
 * afresh each time. Fields filled by code are set without notification, because a notified change
 * would be written back to the frames.
 */
#include "ui/images/TarvoImportComponent.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/lookups/TarvoCEManager.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"

#include <algorithm>

namespace
{
constexpr int kQuestionIcon = 1;
constexpr int kWarningIcon = 2;
constexpr int kInformationIcon = 3;
constexpr int kYes = 1;
constexpr int kRowHeight = 25;
constexpr int kRowStep = 30;
constexpr float kLabelFontHeight = 15.0f;
const wchar_t* const kMultipleValues = L"(multiple values)";

// The document the palette shows, when it is still open.
bool LiveDocument(const host::UIDRef& ref, KivraDocument& document)
{
    // A null database is the only sign of "no document" checked here, and the output document is
    // then left unchanged.
    if (ref.database == nullptr)
        return false;
    document = KivraDocument(ref.database, ref.uid);
    return true;
}

void SetupLabel(juce::Label& label, const wchar_t* text)
{
    label.setText(Translated(text), juce::dontSendNotification);
    label.setFont(juce::Font(kLabelFontHeight));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false);
}
} // namespace

TarvoImportComponent::TarvoImportComponent()
{
    setComponentID("importComponent");
    SetupLabel(pathLabel_, L"Virtual Path:");
    SetupLabel(tagLabel_, L"Registration tag");
    pathCombo_.setComponentID("virtualPath");
    pathCombo_.setEditableText(false);
    pathCombo_.setJustificationType(juce::Justification::centredLeft);
    pathCombo_.setTextWhenNothingSelected(Translated(L"(there are no virtual paths selected)"));
    pathCombo_.setTextWhenNoChoicesAvailable(Translated(L"(there are no virtual paths available)"));
    pathCombo_.addListener(this);
    tagEditor_.setName("teRegister");
    tagEditor_.setComponentID("teRegister");
    tagEditor_.setMultiLine(false);
    tagEditor_.setReturnKeyStartsNewLine(false);
    tagEditor_.setReadOnly(false);
    tagEditor_.addListener(this);
    import_.setButtonText(Translated(L"Import"));
    import_.setComponentID("import");
    import_.addListener(this);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&pathLabel_, &pathCombo_, &tagLabel_, &tagEditor_, &import_})
        addAndMakeVisible(child);
}

TarvoImportComponent::~TarvoImportComponent()
{
    pathCombo_.removeListener(this);
    tagEditor_.removeListener(this);
}

void TarvoImportComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // In a palette narrower than 20 pixels the margin shrinks to the width, so the rows get zero
    // width and not a negative one.
    const int m = std::min(20, w);
    const int x = m / 2;
    int y = std::min(10, h);
    for (juce::Component* row : std::initializer_list<juce::Component*>{&pathLabel_, &pathCombo_, &tagLabel_})
    {
        row->setBounds(x, y, w - m, kRowHeight);
        y = std::min(y + kRowStep, h);
    }
    // At a height of 200 the three rows start at 10, 40 and 70, the editor spans 100 to 170 and
    // the button 175 to 200.
    tagEditor_.setBounds(x, y, w - m, h - y - kRowStep);
    import_.setBounds(x, h - kRowHeight, w - m, kRowHeight);
}

void TarvoImportComponent::UpdateFromSelection(const host::UIDRef& documentRef)
{
    // Dropped first and set again only once the checks pass, so after an early return the edit
    // handlers find no document and change nothing.
    document_ = {};
    KivraDocument document;
    const bool present = LiveDocument(documentRef, document);
    const int32_t kind = present ? document.GetDocKind() : 0;
    // The palette works only with a document that has an id and is of kind 1 or 3.
    if (!present || document.GetDocId() == 0 || (kind != 1 && kind != 3))
    {
        import_.setEnabled(false);
        return;
    }
    // The paths are reloaded only when the document's CE changes. This must come before the
    // selection is shown, since reloading empties both fields.
    if (document.GetCEId() != currentCE_)
        FillVirtualPaths(document.GetCEId());
    import_.setEnabled(true);
    document_ = documentRef;

    std::vector<KivraPageItem> items;
    document.GetSelectedPageItems(items, true, false);
    // Undoes the "(multiple values)" text an earlier selection may have left.
    pathCombo_.setTextWhenNothingSelected(Translated(L"(there are no virtual paths selected)"));
    if (items.empty())
    {
        pathCombo_.setSelectedId(0, juce::dontSendNotification);
        tagEditor_.setText({}, false);
        return;
    }
    // The first frame supplies the values that the others are compared with.
    int32_t pathId = items.front().GetVirtualPathId();
    std::wstring tag = items.front().GetRelativeVirtualPath();
    for (const KivraPageItem& item : items)
    {
        if (item.GetVirtualPathId() != pathId)
        {
            pathCombo_.setTextWhenNothingSelected(Translated(kMultipleValues));
            // Marks the ids as mixed: for 5, 5, 8 the id ends as -1, which selects nothing below,
            // and the combo shows its placeholder text.
            pathId = -1;
        }
        if (item.GetRelativeVirtualPath() != tag)
            tag = kMultipleValues;
    }
    // Id 0 clears the selection, both for frames without a path and for mixed ones.
    pathCombo_.setSelectedId(pathId > 0 ? pathId : 0, juce::dontSendNotification);
    // Sent without a change message; otherwise OnRegistrationTagChanged would store "(multiple
    // values)" as the tag of each selected frame.
    tagEditor_.setText(juce::String(tag.c_str()), false);
}

void TarvoImportComponent::FillVirtualPaths(int32_t ceId)
{
    // A repeated call for the same CE keeps the entries and the current choice.
    if (ceId == currentCE_)
        return;
    currentCE_ = ceId;
    pathCombo_.clear(juce::dontSendNotification);
    tagEditor_.setText({}, false);
    auto& ces = TarvoCEManager::Instance();
    const auto add = [this](int32_t ce)
    {
        for (const TarvoVirtualPathData& path : TarvoCEManager::Instance().GetVirtualPaths(ce))
            pathCombo_.addItem(juce::String(path.name.c_str()), path.id);
    };
    // A CE id of 0 offers the paths of all known CEs together.
    if (ceId != 0)
        add(ceId);
    else
        for (const auto& [id, ce] : ces.GetCEs())
            add(id);
}

void TarvoImportComponent::OnVirtualPathChanged()
{
    KivraDocument document;
    if (!LiveDocument(document_, document))
        return;
    std::vector<KivraPageItem> items;
    document.GetSelectedPageItems(items, true, false);
    // One choice applies to the whole selection, so frames that had different paths now share this
    // one.
    for (KivraPageItem& item : items)
        item.SetVirtualPathId(pathCombo_.getSelectedId());
}

void TarvoImportComponent::OnRegistrationTagChanged()
{
    KivraDocument document;
    if (!LiveDocument(document_, document))
        return;
    std::vector<KivraPageItem> items;
    document.GetSelectedPageItems(items, true, false);
    // Runs on each text change, so the frames follow the typing, and clearing the editor stores an
    // empty tag.
    const std::wstring tag = tagEditor_.getText().toWideCharPointer();
    for (KivraPageItem& item : items)
        item.SetRelativeVirtualPath(tag);
}

void TarvoImportComponent::ImportVirtualPaths()
{
    KivraDocument document;
    if (!LiveDocument(document_, document))
    {
        ShowMessage(kWarningIcon, Translated(L"Tarvo"), Translated(L"You must select a document to import."));
        return;
    }
    std::vector<KivraPageItem> items;
    document.GetSelectedPageItems(items, true, false);
    // With nothing selected the import covers the whole document, table cells included, but only
    // after the user agrees.
    if (items.empty())
    {
        if (AskYesNo(kQuestionIcon, "Tarvo",
                     Translated(L"Do you want to import all virtual path to the active document?")) != kYes)
            return;
        document.GetPageItems(items, kivra_boxes::kAllWithCells);
    }
    for (KivraPageItem& item : items)
    {
        // The try block sits inside the loop, so a caught failure costs one frame only. A server
        // error is just logged, while an image error is also shown; an exception of another type
        // ends the loop and leaves the method before the closing message.
        try
        {
            item.PlaceVirtualPathFile(true);
        }
        catch (const NorlaSoapException& e)
        {
            Logger::Instance().LogFormat(Logger::Warn, "Virtual-path file not imported: {}", e.what());
        }
        catch (const NorlaImportImageException& e)
        {
            // One frame that cannot take its file does not stop the others.
            TarvoErrorManager::LogException(e);
            ShowErrorWithoutDetails(ERR_NOERROR, Utf8ToWide(e.Message()));
        }
    }
    ShowMessage(kInformationIcon, "Tarvo", "Import complete.");
}

void TarvoImportComponent::buttonClicked(juce::Button* button)
{
    if (button == &import_)
        TellingFailure("The virtual-path import", [this] { ImportVirtualPaths(); });
}

void TarvoImportComponent::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &pathCombo_)
        TellingFailure("The virtual path's choice", [this] { OnVirtualPathChanged(); });
}

void TarvoImportComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor == &tagEditor_)
        OnRegistrationTagChanged();
}
