#pragma once
// The content palette: "Copy EI", "Paste EI" and "Preview EI" over the content main component
// and the insertion-points strip. It keeps the panel in step with the layout selection (the EI
// of the selected boxes, the box buttons, the EI of the insertion point before the caret, the
// node of the selected tag), does the layout work the main component asks for (through its
// layout side), passes the session's tag and content news to the main component, and walks the
// EIs for nodes without box or text for the tag verification. At most one exists.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"
#include "ui/content/TarvoContentMainComp.h"
#include "ui/content/TarvoInsertionPointsMainComp.h"

#include "commonVrell/ContentManager/TarvoContentLayout.h"
#include "host/kernel/HostTypes.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/ITarvoTagUtils.h"

#include <functional>
#include <memory>

class KivraTagChecker;

class TarvoContentPalette final : public JuceIDPanel,
                                  public TarvoContentLayout,
                                  public TarvoItemsView::TarvoItemsViewListener,
                                  public TarvoInsertionPointsMainComp::TarvoInsertionPointsMainCompListener,
                                  public ITarvoTagUtils::Listener,
                                  public ITarvoContentManager::Listener,
                                  public juce::Button::Listener,
                                  public NorlaPostInit
{
public:
    TarvoContentPalette();
    ~TarvoContentPalette() override;

    static TarvoContentPalette* GetInstance();

    // The layout selection changed: the EI of the selected boxes, the box buttons, the caret.
    void OnSelectionChanged();
    void ShowSelectionTag(bool hasTag, int32_t objectType, int32_t objectId, int32_t tagIndex,
                          bool multipleTags, bool editable);
    void ReloadContent();
    void SelectEIAndRefresh(int32_t eiId);
    void RefreshForDocumentQuery();
    // True when the user chose to stop at a node without box or text.
    bool FindUntaggedNodes(KivraTagChecker& checker);
    void SelectEIInItemsView(int32_t eiId);
    void SetCurrentItem(TarvoItem* item);
    void UpdateInsertionPointLabel();
    void GoToInsertionPoint(bool forward);
    void PreviewEI();

    TarvoContentMainComp& GetMainComp() { return *main_; }
    TarvoInsertionPointsMainComp& GetStrip() { return *strip_; }
    juce::TextButton& GetPreviewButton() { return *preview_; }
    // Where a preview's URL goes; the host's opener unless a test sets another.
    std::function<bool(const std::string& url)> openURL;

    juce::Point<int> ConstrainSize(juce::Point<int> proposed) override;
    void resized() override;
    void PostInit() override;

    void ItemSelected(TarvoItem* item) override { SetCurrentItem(item); }
    void NextInsertionPoint() override { GoToInsertionPoint(true); }
    void PreviousInsertionPoint() override { GoToInsertionPoint(false); }
    void TagChanged(int32_t objectType, int32_t objectId, int32_t tagIndex) override;
    void ContentRecordChanged(ContentRecord* record) override;
    void ContentListChanged() override { RefreshForDocumentQuery(); }
    void EntityContentChanged(int32_t eiId, int32_t a, int32_t b, int32_t c, int32_t d) override;
    void buttonClicked(juce::Button* button) override;

private:
    bool CheckNodeTree(KivraTagChecker& checker, int32_t eiId, const xercesc::DOMElement* element);

    std::unique_ptr<TarvoInsertionPointsMainComp> strip_;
    std::unique_ptr<juce::TextButton> copy_;
    std::unique_ptr<juce::TextButton> paste_;
    std::unique_ptr<juce::TextButton> preview_;
    std::unique_ptr<TarvoContentMainComp> main_;
    TarvoItem* currentItem_ = nullptr;
    host::UIDRef frontDocument_;
    // The caret the last selection had: the frame, the story and the position.
    struct Caret
    {
        host::UIDRef story;
        host::UID frame = 0;
        int position = 0;
    };
    std::optional<Caret> caret_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoContentPalette)
};
