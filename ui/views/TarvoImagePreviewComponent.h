#pragma once
// The server's preview of one server object: a document's PDF with facing pages side by side,
// or a raster image of any other object. The file is downloaded into the user's Preview folder
// and downloaded again only when the object's server version changed. Zoom, fit, scroll and pan,
// a button bar whose position is remembered on the server, and reloads on item broadcasts.

#include "common/media/NorlaPDFEngine.h"
#include "host/ui/LeakDetector.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/views/PreviewPageLayout.h"
#include "ui/views/TarvoComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class TarvoItem;

class TarvoImagePreviewComponent final : public juce::Component,
                                         public TarvoItemContainer,
                                         public TarvoComponentStatus
{
public:
    using PageSides = std::vector<PreviewPageSide>;

    enum BarLayout
    {
        kBarNone = 0,
        kBarLeft = 1,
        kBarTop = 2,
        kBarRight = 3,
        kBarBottom = 4,
    };

    static constexpr float kZoomStep = 0.1f;
    static constexpr float kMaxZoom = 5.0f;
    static constexpr float kMinZoom = 0.1f;

    // The scrolling drawing surface: a raster image or the pages of a PDF.
    class ImageComponent final : public juce::Component, public juce::ScrollBar::Listener
    {
    public:
        ImageComponent();
        ~ImageComponent() override;

        bool LoadImage(const std::wstring& path);
        bool LoadPdf(const std::wstring& path, bool deleteOnClose, const PageSides& sides);
        void Clear();
        void SetZoom(float zoom);
        bool HasContent() const { return image_.isValid() || engine_.GetPageCount() > 0; }
        int GetPageCount() { return engine_.GetPageCount(); }
        // Content size at zoom 1, margins included.
        juce::Point<int> GetContentSize() const;
        // Where page `page` (1-based) is drawn at the current zoom and offsets.
        juce::Rectangle<int> PageBounds(int32_t page);

        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void paint(juce::Graphics& g) override;
        void resized() override;
        void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;

    private:
        void UpdateContentSize();
        void PaintPages(juce::Graphics& g);

        juce::Image image_;
        NorlaPDFEngine engine_;
        int contentWidth_ = 0;
        int contentHeight_ = 0;
        float zoom_ = 1.0f;
        double verticalOffset_ = 0.0;
        double horizontalOffset_ = 0.0;
        juce::ScrollBar horizontal_{false};
        juce::ScrollBar vertical_{true};
        int barThickness_ = 0;
        bool panning_ = false;
        juce::Point<double> panStart_;
        PageSides sides_;
        std::vector<PreviewPageSlot> slots_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageComponent)
    };

    // The zoom buttons, placed along the bar's side.
    class PreviewBar final : public juce::Component, public juce::Button::Listener
    {
    public:
        explicit PreviewBar(TarvoImagePreviewComponent& owner);
        void SetLayout(int layout) { layout_ = layout; }
        void UpdateButtons(float zoom, bool fit);
        void paint(juce::Graphics& g) override;
        void resized() override;
        void buttonClicked(juce::Button* button) override;

    private:
        TarvoImagePreviewComponent& owner_;
        juce::TextButton zoomIn_;
        juce::TextButton zoomOut_;
        juce::TextButton zoomFit_;
        juce::TextButton sized_;
        int layout_ = kBarTop;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreviewBar)
    };

    explicit TarvoImagePreviewComponent(const juce::String& name = {});
    ~TarvoImagePreviewComponent() override;

    // Null clears the view. The same document again does nothing; a document with `load`
    // downloads and shows its PDF at once, other kinds wait for Refresh.
    void SetItem(TarvoItem* item, bool load);
    // Loads the preview when a reload is pending.
    void Refresh();
    void SetPersistence(bool enabled);
    void SetKeyAncestor(juce::Component* ancestor) { SetSubstituteAncestor(ancestor); }
    // +0.1 or -0.1; nothing past the limits.
    void ChangeZoom(float step);
    void SetFit();
    void SetOriginalSize();
    void SetBarLayout(int layout);

    float GetZoom() const { return zoom_; }
    bool IsFit() const { return fit_; }
    int32_t GetVersion() const { return version_; }
    bool IsReloadPending() const { return reloadPending_; }
    ImageComponent& GetImageComponent() { return view_; }
    PreviewBar& GetBar() { return bar_; }
    // The repository's Preview folder of the logged-in user.
    static std::wstring GetPreviewFolder();

    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void ItemsChanged(const std::vector<TarvoItem*>& items) override;
    void ItemsAdded(const std::vector<TarvoItem*>& items) override {}
    void ItemsRemoved(const std::vector<TarvoItem*>& items) override;

    void ShowContextMenu();

private:
    void ClearView();
    void DownloadPreview();
    void LoadPdfPreview();
    void ApplyZoom(float zoom);
    void UpdateButtons();
    juce::Rectangle<int> ViewArea() const;

    ImageComponent view_;
    PreviewBar bar_;
    float zoom_ = 1.0f;
    bool persistence_ = false;
    bool reloadPending_ = false;
    bool fit_ = false;
    std::wstring previewFile_;
    std::wstring previewFileName_;
    int32_t objectKind_ = 0;
    int32_t objectId_ = 0;
    int32_t version_ = 0;
    int barLayout_ = kBarTop;
    PageSides pageSides_;
};
