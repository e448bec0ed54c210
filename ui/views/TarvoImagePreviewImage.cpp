// The preview's drawing surface: a raster image, or the pages of a PDF placed by their sides.
#include "ui/views/TarvoImagePreviewComponent.h"

#include "common/MessageCatalog.h"
#include "common/ui/TarvoColourId.h"

#include <filesystem>

namespace
{
// Counted in unzoomed units: GetContentSize adds it on both sides of an image, and the drawing
// code multiplies it by the zoom, so at zoom 0.5 the gap on screen is 20 pixels.
constexpr int kMargin = 40;
// The bars' ranges are set in zoomed pixels, so one step moves 8 screen pixels whatever the zoom.
constexpr double kScrollStep = 8.0;

bool IsExistingFile(const std::wstring& path)
{
    // The overload taking an error code does not throw, so a path that cannot be read counts as
    // missing, as does a directory.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
} // namespace

TarvoImagePreviewComponent::ImageComponent::ImageComponent()
{
    for (juce::ScrollBar* bar : {&horizontal_, &vertical_})
    {
        bar->setSingleStepSize(kScrollStep);
        bar->addListener(this);
        addAndMakeVisible(*bar);
    }
    barThickness_ = getLookAndFeel().getDefaultScrollbarWidth();
}

TarvoImagePreviewComponent::ImageComponent::~ImageComponent()
{
    engine_.Close();
}

void TarvoImagePreviewComponent::ImageComponent::Clear()
{
    image_ = {};
    contentWidth_ = 0;
    contentHeight_ = 0;
    engine_.Close();
    slots_.clear();
    repaint();
}

// Image and pages share the zoom, the offsets and the bars, so the PDF and its slots are dropped
// before the image is read. The content size goes to 0 because GetContentSize takes an image's
// size from the image itself.
bool TarvoImagePreviewComponent::ImageComponent::LoadImage(const std::wstring& path)
{
    contentWidth_ = 0;
    contentHeight_ = 0;
    engine_.Close();
    slots_.clear();
    if (!IsExistingFile(path))
        return false;
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(juce::String(path.c_str())));
    if (!image.isValid())
        return false;
    image_ = image;
    resized();
    repaint();
    return true;
}

// The image is emptied first because paint() and GetContentSize() prefer a valid image over pages.
// The sides are stored before the size is worked out, since UpdateContentSize places the pages by
// them.
bool TarvoImagePreviewComponent::ImageComponent::LoadPdf(const std::wstring& path, bool deleteOnClose,
                                                         const PageSides& sides)
{
    image_ = {};
    sides_ = sides;
    if (!IsExistingFile(path))
        return false;
    const std::filesystem::path file(path);
    engine_.SetFolder(file.parent_path().wstring());
    if (!engine_.Open(file.filename().wstring(), deleteOnClose))
        return false;
    UpdateContentSize();
    // The zoom outlives a change of document, so a newly opened one has to be given the current
    // scale.
    engine_.SetScale(zoom_, zoom_);
    resized();
    repaint();
    return true;
}

// Needs an open document, as both the page count and the page sizes come from the engine. The
// slots must be filled before the size is computed from them. The result is unzoomed; resized()
// applies the zoom.
void TarvoImagePreviewComponent::ImageComponent::UpdateContentSize()
{
    slots_ = PlacePreviewPages(engine_.GetPageCount(), sides_);
    PreviewContentSize(
        slots_,
        [this](int32_t page, double& width, double& height) { engine_.GetPageSize(page, width, height); },
        contentWidth_, contentHeight_);
}

juce::Point<int> TarvoImagePreviewComponent::ImageComponent::GetContentSize() const
{
    if (image_.isValid())
        return {image_.getWidth() + 2 * kMargin, image_.getHeight() + 2 * kMargin};
    return {contentWidth_, contentHeight_};
}

// The engine's scale, the scroll ranges and the picture all depend on the zoom, so they are
// renewed together. resized() also pulls the offsets back when the zoomed content has become
// smaller.
void TarvoImagePreviewComponent::ImageComponent::SetZoom(float zoom)
{
    zoom_ = zoom;
    engine_.SetScale(zoom, zoom);
    resized();
    repaint();
}

juce::Rectangle<int> TarvoImagePreviewComponent::ImageComponent::PageBounds(int32_t page)
{
    for (const PreviewPageSlot& slot : slots_)
        if (slot.page == page)
        {
            double width = 0.0;
            double height = 0.0;
            engine_.GetPageSize(page, width, height);
            const double margin = kMargin * zoom_;
            width *= zoom_;
            height *= zoom_;
            const double left = margin + slot.column * width - horizontalOffset_;
            const double top = margin + slot.row * (height + margin) - verticalOffset_;
            return juce::Rectangle<double>(left, top, width, height).toNearestInt();
        }
    return {};
}

void TarvoImagePreviewComponent::ImageComponent::PaintPages(juce::Graphics& g)
{
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (const PreviewPageSlot& slot : slots_)
    {
        // Pages outside the clip are skipped, so scrolling through a long document renders just
        // what is on view.
        const juce::Rectangle<int> page = PageBounds(slot.page);
        if (page.intersects(clip))
            engine_.RenderPage(g, page.getX(), page.getY(), clip, slot.page);
    }
    // Outlines get a second pass after the pages are rendered, because neighbours in a row share
    // an edge and a later page could otherwise paint over an earlier outline.
    g.setColour(findColour(juce::ListBox::outlineColourId));
    for (const PreviewPageSlot& slot : slots_)
        g.drawRect(PageBounds(slot.page), 1);
}

void TarvoImagePreviewComponent::ImageComponent::paint(juce::Graphics& g)
{
    if (image_.isValid())
    {
        const int margin = static_cast<int>(kMargin * zoom_);
        // Scaling comes before the translation, so margin and offsets are plain screen pixels and
        // are not zoomed a second time.
        const auto transform = juce::AffineTransform::scale(zoom_).translated(
            float(margin - horizontalOffset_), float(margin - verticalOffset_));
        g.setOpacity(1.0f);
        g.drawImageTransformed(image_, transform);
        g.setColour(findColour(juce::ListBox::outlineColourId));
        g.drawRect(image_.getBounds().toFloat().transformedBy(transform).toNearestInt(), 1);
        return;
    }
    if (engine_.GetPageCount() == 0)
    {
        g.setColour(findColour(TarvoColourId::DefaultText));
        g.drawText(juce::String(TranslateText(L"Nothing to preview.").c_str()), getLocalBounds(),
                   juce::Justification::centred, true);
        return;
    }
    PaintPages(g);
}

// Places the bars, then fits offsets and ranges to the zoomed content. It also serves as the
// refresh after a load or a zoom change, not just after a change of bounds.
void TarvoImagePreviewComponent::ImageComponent::resized()
{
    const juce::Point<int> content = GetContentSize();
    horizontal_.setBounds(0, getHeight() - barThickness_, getWidth() - barThickness_, barThickness_);
    vertical_.setBounds(getWidth() - barThickness_, 0, barThickness_, getHeight() - barThickness_);
    const int scaledWidth = static_cast<int>(content.x * zoom_);
    const int scaledHeight = static_cast<int>(content.y * zoom_);
    if (scaledWidth == 0 || scaledHeight == 0)
    {
        horizontal_.setRangeLimits(0.0, 0.0, juce::dontSendNotification);
        vertical_.setRangeLimits(0.0, 0.0, juce::dontSendNotification);
        return;
    }
    // The inner maximum keeps the upper limit from going below 0 when the content is narrower than
    // the view. A 1000 pixel wide image has a content width of 1080; at zoom 2 that is 2160, so in
    // a view 800 wide the offset may run from 0 to 1360.
    horizontalOffset_ = juce::jlimit(0.0, std::max(0.0, double(scaledWidth - getWidth())), horizontalOffset_);
    verticalOffset_ = juce::jlimit(0.0, std::max(0.0, double(scaledHeight - getHeight())), verticalOffset_);
    // No notification is sent, as the offsets already hold these values and the callers that
    // change content or zoom repaint themselves.
    horizontal_.setRangeLimits(0.0, scaledWidth, juce::dontSendNotification);
    horizontal_.setCurrentRange(horizontalOffset_, getWidth(), juce::dontSendNotification);
    vertical_.setRangeLimits(0.0, scaledHeight, juce::dontSendNotification);
    vertical_.setCurrentRange(verticalOffset_, getHeight(), juce::dontSendNotification);
}

// The offsets used for drawing follow the bars here, so dragging a bar, the wheel and panning all
// arrive by the same path.
void TarvoImagePreviewComponent::ImageComponent::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    (bar == &horizontal_ ? horizontalOffset_ : verticalOffset_) = newRangeStart;
    repaint();
}

void TarvoImagePreviewComponent::ImageComponent::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        if (auto* owner = findParentComponentOfClass<TarvoImagePreviewComponent>())
            owner->ShowContextMenu();
        return;
    }
    panning_ = event.mods.isAltDown();
    // The bar positions at the press are kept, so each drag event is measured from the press and
    // rounding cannot add up.
    panStart_ = {horizontal_.getCurrentRangeStart(), vertical_.getCurrentRangeStart()};
}

void TarvoImagePreviewComponent::ImageComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!panning_)
        return;
    // The content follows the pointer: with the bar at 100 when pressed, a drag of 30 pixels to
    // the right moves its start to 70. The offset changes when the notification reaches
    // scrollBarMoved().
    horizontal_.setCurrentRangeStart(panStart_.x - event.getDistanceFromDragStartX(),
                                     juce::sendNotificationAsync);
    vertical_.setCurrentRangeStart(panStart_.y - event.getDistanceFromDragStartY(),
                                   juce::sendNotificationAsync);
}

void TarvoImagePreviewComponent::ImageComponent::mouseUp(const juce::MouseEvent& event)
{
    panning_ = false;
}

void TarvoImagePreviewComponent::ImageComponent::mouseWheelMove(const juce::MouseEvent& event,
                                                                const juce::MouseWheelDetails& wheel)
{
    // Each bar picks the wheel movement of its own axis. A bar hides itself when its whole range
    // fits, and a hidden one is passed over.
    for (juce::ScrollBar* bar : {&horizontal_, &vertical_})
        if (bar->isVisible())
            bar->mouseWheelMove(event, wheel);
}
