/*
 * Fetches an object's preview from the server into a local file, shows it and keeps zoom, fit and
 * button bar in step with the view. SetItem records the object and marks a reload as pending;
 * Refresh, or SetItem itself for a document, then downloads and loads the file, and a successful
 * load clears the mark. Item broadcasts set the mark again and go through the same Refresh. Zoom
 * and layout changes end in resized, which places the bar and the view and works out the fit zoom.
 */
#include "ui/views/TarvoImagePreviewComponent.h"

#include "common/FileUtils.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "common/ui/TarvoColourId.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCGetObjectPages.h"
#include "soap/Commands/SCGetObjectVersion.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/TarvoObjectKind.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/kinds/TarvoItemDocument.h"
#include "ui/items/kinds/TarvoItemPage.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/ViewStatusText.h"

#include <filesystem>
#include <functional>

namespace
{
// GetStatus writes this element name and SetStatus asks for it when parsing, so changing it makes
// layouts already stored unreadable.
const char* const kPreviewElement = "PREVIEWLAYOUT";
// resized gives the bar this space and ViewArea takes the same amount from the view, so both must
// use the same constants. They leave room for a button 60 wide in a side bar and 20 high in an
// edge bar.
constexpr int kSideBarWidth = 75;
constexpr int kEdgeBarHeight = 25;

// Steps that change the view run on the message thread; a caller elsewhere waits for them.
void OnMessageThread(const std::function<void()>& step)
{
    // The call blocks until the step has run, which is why a pointer to the caller's function
    // object stays valid. The calling thread must not hold a lock that the message thread needs,
    // or both wait forever.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        step();
    else
        juce::MessageManager::getInstance()->callFunctionOnMessageThread(
            [](void* data) -> void*
            {
                (*static_cast<const std::function<void()>*>(data))();
                return nullptr;
            },
            const_cast<std::function<void()>*>(&step));
}

// A server-given name inside a folder, or nothing when the name is not one safe component.
std::optional<std::wstring> FileInFolder(const std::wstring& folder, const std::wstring& name)
{
    const std::optional<std::wstring> safe = MakeSafePathComponent(name);
    // A name that the check would alter is refused, not repaired, so a file is never looked for or
    // stored under a name other than the one the server gave.
    if (!safe || *safe != name)
        return std::nullopt;
    return (std::filesystem::path(folder) / *safe).wstring();
}

KivraRepositorioLocal UserRepository()
{
    // Built anew on each call, so the folders follow the user who is logged in at that moment.
    return KivraRepositorioLocal(LocalDataFolder(TarvoLoginData::Instance().GetUserName()));
}
} // namespace

TarvoImagePreviewComponent::TarvoImagePreviewComponent(const juce::String& name)
    : juce::Component(name), TarvoComponentStatus(this), bar_(*this)
{
    setComponentID("ImagePreview");
    addAndMakeVisible(bar_);
    addAndMakeVisible(view_);
    // A disabled parent disables its children in JUCE, so the buttons stay dead until a load
    // succeeds, whatever UpdateButtons sets on them.
    bar_.setEnabled(false);
    setWantsKeyboardFocus(true);
    UpdateButtons();
}

TarvoImagePreviewComponent::~TarvoImagePreviewComponent()
{
    if (persistence_)
    {
        // The key comes from the current parent chain. A component already taken out of its parent
        // needs the substitute ancestor to save under the key it was loaded from.
        TarvoDisplayStatusManager::Instance().SaveStatus(*this);
        TarvoDisplayStatusManager::Instance().Unregister(this);
    }
}

std::wstring TarvoImagePreviewComponent::GetPreviewFolder()
{
    return UserRepository().GetPreviewPath();
}

void TarvoImagePreviewComponent::ClearView()
{
    OnMessageThread(
        [this]
        {
            view_.Clear();
            bar_.setEnabled(false);
        });
}

void TarvoImagePreviewComponent::SetItem(TarvoItem* item, bool load)
{
    if (item == nullptr)
    {
        objectKind_ = 0;
        objectId_ = 0;
        previewFileName_.clear();
        ClearView();
        return;
    }
    if (item->GetType() == kObjectKindDocument && item->GetId() == objectId_)
        return;
    // Set before any loading, because Refresh returns at once without it. It stays set until a
    // load succeeds, so a failed attempt can be repeated.
    reloadPending_ = true;
    objectId_ = item->GetId();
    objectKind_ = item->GetType();
    // A new object forgets the previous one's file, name and version.
    previewFile_.clear();
    previewFileName_.clear();
    version_ = 0;
    auto* document = dynamic_cast<TarvoItemDocument*>(item);
    // Other kinds leave with an empty file path, so their first download skips the version check.
    if (document == nullptr)
        return;
    previewFileName_ = document->GetPreviewFileName();
    version_ = document->GetVersion();
    // A server name is one component inside the Preview folder, never a path of its own.
    if (auto file = FileInFolder(GetPreviewFolder(), previewFileName_))
        previewFile_ = *file;
    if (load)
    {
        DownloadPreview();
        LoadPdfPreview();
    }
}

void TarvoImagePreviewComponent::Refresh()
{
    if (!reloadPending_)
        return;
    if (objectKind_ != 0)
    {
        DownloadPreview();
        // LoadPdfPreview clears the pending mark and enables the bar itself, on the message
        // thread, so the document path ends here.
        if (objectKind_ == kObjectKindDocument)
        {
            LoadPdfPreview();
            return;
        }
    }
    if (!view_.LoadImage(previewFile_))
    {
        bar_.setEnabled(false);
        return;
    }
    reloadPending_ = false;
    bar_.setEnabled(true);
    resized();
}

void TarvoImagePreviewComponent::LoadPdfPreview()
{
    OnMessageThread(
        [this]
        {
            // The page sides must already be filled by DownloadPreview. They are dropped after a
            // successful load, and the next download collects them afresh.
            if (!view_.LoadPdf(previewFile_, false, pageSides_))
            {
                bar_.setEnabled(false);
                return;
            }
            pageSides_.clear();
            reloadPending_ = false;
            bar_.setEnabled(true);
            resized();
        });
}

void TarvoImagePreviewComponent::DownloadPreview()
{
    TarvoServerCall call;
    pageSides_.clear();
    // Page sides are fetched before the version check, since its early return keeps the local file
    // but the PDF still needs them for its layout. If this call fails the list stays empty, and
    // PlacePreviewPages then puts each page in a row of its own.
    if (objectKind_ == kObjectKindDocument)
    {
        SCGetObjectPages pages;
        SDObject object;
        object.Set(SDObject::ObjectId, objectId_);
        object.Set(SDObject::ObjectKind, objectKind_);
        pages.Append(SCGetObjectPages::Objects, object);
        if (call.Perform(pages, nullptr, true))
            for (int i = 0; i < pages.Count(SCGetObjectPages::Pages); ++i)
            {
                SOPage record;
                if (!pages.GetElement(SCGetObjectPages::Pages, i, record))
                    continue;
                if (TarvoItem* item = TarvoItem::Create(record, false))
                {
                    if (auto* page = dynamic_cast<TarvoItemPage*>(item))
                        pageSides_.push_back({page->GetPageNumberInDocument(), page->GetSide()});
                    // Each created item is released here, whether or not it turned out to be a
                    // page; its values have been copied out by then.
                    item->Release();
                }
            }
    }
    // Asking for the version pays off when there is a local file to keep. If the question fails,
    // the code goes on and downloads.
    if (!previewFile_.empty() && std::filesystem::is_regular_file(previewFile_))
    {
        SCGetObjectVersion version;
        version.Set(SCGetObjectVersion::ObjectId, objectId_);
        version.Set(SCGetObjectVersion::ObjectKind, objectKind_);
        if (call.Perform(version, nullptr, false))
        {
            if (version.Get(SCGetObjectVersion::Version) == version_)
                return;
            version_ = version.Get(SCGetObjectVersion::Version);
        }
    }
    const KivraRepositorioLocal repository = UserRepository();
    SCDownloadPreview download;
    download.Set(SCDownloadPreview::ObjectId, objectId_);
    download.Set(SCDownloadPreview::ObjectKind, objectKind_);
    download.Set(SCDownloadPreview::Item2, previewFileName_);
    SoapUserContext context;
    // The download lands in the Temp folder and reaches the Preview folder through the move below,
    // so a failed transfer leaves the current preview file in place.
    context.SetTargetFolder(repository.GetTempPath());
    if (!call.Perform(download, &context, false))
        return;
    // Both names come from the server: each must be one safe component of its folder, else the
    // previous file stays.
    const auto target = FileInFolder(repository.GetPreviewPath(), download.Get(SCDownloadPreview::File));
    const auto written = FileInFolder(repository.GetTempPath(), download.Get(SCDownloadPreview::Item1));
    if (!target || !written)
        return;
    // The path changes after a successful move, so it does not point at a file that never arrived.
    if (MoveFileIfExists(WideToUtf8(*written), WideToUtf8(*target), true))
        previewFile_ = *target;
}

void TarvoImagePreviewComponent::SetPersistence(bool enabled)
{
    persistence_ = enabled;
    if (!enabled)
    {
        TarvoDisplayStatusManager::Instance().Unregister(this);
        return;
    }
    // Loading computes the status key at once, so the component should already have its parent or
    // its substitute ancestor. Switching persistence off unregisters without saving.
    TarvoDisplayStatusManager::Instance().Register(this);
    TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

std::wstring TarvoImagePreviewComponent::GetStatus() const
{
    juce::XmlElement root(kPreviewElement);
    // The bar position is all that is remembered; zoom and fit start afresh with each new
    // component.
    root.setAttribute("BarLayout", barLayout_);
    return ViewStatusText(root).toWideCharPointer();
}

void TarvoImagePreviewComponent::SetStatus(const std::wstring& status)
{
    std::unique_ptr<juce::XmlElement> root = ParseViewStatus(status, kPreviewElement);
    if (root == nullptr)
        return;
    if (root->hasAttribute("BarLayout"))
    {
        barLayout_ = root->getIntAttribute("BarLayout");
        bar_.setVisible(barLayout_ != kBarNone);
    }
    resized();
}

// Does not save by itself: with persistence on, the new position is sent by the destructor or by
// the manager's bulk save.
void TarvoImagePreviewComponent::SetBarLayout(int layout)
{
    barLayout_ = layout;
    bar_.setVisible(layout != kBarNone);
    resized();
}

void TarvoImagePreviewComponent::ChangeZoom(float step)
{
    const float zoom = zoom_ + step;
    // The limits are exclusive, and just the one in the step's direction is tested. From 0.25 a
    // step down gives 0.15, and the next would give 0.05 and is refused. A fit zoom of 0.03, below
    // the minimum, can still step up to 0.13.
    if (step < 0 ? zoom <= kMinZoom : zoom >= kMaxZoom)
        return;
    // Must be cleared before resized runs, which would otherwise compute the fit again and
    // overwrite the new zoom.
    fit_ = false;
    ApplyZoom(zoom);
    UpdateButtons();
    resized();
}

// The zoom is held here and in the view; changing it through this method keeps the two equal.
void TarvoImagePreviewComponent::ApplyZoom(float zoom)
{
    zoom_ = zoom;
    view_.SetZoom(zoom);
}

void TarvoImagePreviewComponent::SetFit()
{
    // This sets the mode alone: resized derives the zoom, and does so again on every later resize
    // until ChangeZoom or SetOriginalSize ends the mode.
    fit_ = true;
    UpdateButtons();
    resized();
}

void TarvoImagePreviewComponent::SetOriginalSize()
{
    fit_ = false;
    ApplyZoom(1.0f);
    UpdateButtons();
    resized();
}

void TarvoImagePreviewComponent::UpdateButtons()
{
    bar_.UpdateButtons(zoom_, fit_);
}

juce::Rectangle<int> TarvoImagePreviewComponent::ViewArea() const
{
    juce::Rectangle<int> area = getLocalBounds();
    switch (barLayout_)
    {
    case kBarLeft:
        // removeFromLeft and its siblings shrink the rectangle in place and the strip they return
        // is not needed. A 400 x 300 component with a left bar leaves a view 325 wide starting at
        // x 75.
        area.removeFromLeft(kSideBarWidth);
        break;
    case kBarTop:
        area.removeFromTop(kEdgeBarHeight);
        break;
    case kBarRight:
        area.removeFromRight(kSideBarWidth);
        break;
    case kBarBottom:
        area.removeFromBottom(kEdgeBarHeight);
        break;
    default:
        break;
    }
    return area;
}

void TarvoImagePreviewComponent::resized()
{
    const juce::Rectangle<int> all = getLocalBounds();
    // Must come before setBounds, which can trigger the bar's own resized, where the layout
    // decides between row and column.
    bar_.SetLayout(barLayout_);
    switch (barLayout_)
    {
    case kBarLeft:
        bar_.setBounds(all.withWidth(kSideBarWidth));
        break;
    case kBarTop:
        bar_.setBounds(all.withHeight(kEdgeBarHeight));
        break;
    case kBarRight:
        bar_.setBounds(all.withLeft(all.getRight() - kSideBarWidth));
        break;
    case kBarBottom:
        bar_.setBounds(all.withTop(all.getBottom() - kEdgeBarHeight));
        break;
    default:
        bar_.setBounds({});
        break;
    }
    const juce::Rectangle<int> area = ViewArea();
    const juce::Point<int> content = view_.GetContentSize();
    // The smaller ratio makes the whole content fit: 1280 x 880 in an area of 640 x 600 gives
    // min(0.5, 0.68) = 0.5. The test for positive sizes avoids dividing by zero while nothing is
    // loaded.
    if (fit_ && content.x > 0 && content.y > 0)
        ApplyZoom(
            std::min(float(area.getWidth()) / float(content.x), float(area.getHeight()) / float(content.y)));
    view_.setBounds(area);
    // JUCE calls resized from setBounds when the size changes; the direct call covers a new zoom
    // or new content in an unchanged area.
    view_.resized();
}

void TarvoImagePreviewComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
}

bool TarvoImagePreviewComponent::keyPressed(const juce::KeyPress& key)
{
    // Returning false hands the key on to the parent. Plus and minus count as used even when
    // ChangeZoom refuses the step at a limit.
    if (!view_.HasContent())
        return false;
    if (key.getTextCharacter() == '+')
        ChangeZoom(kZoomStep);
    else if (key.getTextCharacter() == '-')
        ChangeZoom(-kZoomStep);
    else
        return false;
    return true;
}

void TarvoImagePreviewComponent::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        ShowContextMenu();
}

void TarvoImagePreviewComponent::ShowContextMenu()
{
    enum Entry
    {
        kZoomIn = 1,
        kZoomOut,
        kOrigin,
        kFitWidth,
        // Layout entries start at 10 so that layout 0 collides neither with the zoom entries nor
        // with 0, the result of a dismissed menu.
        kFirstLayout = 10,
    };
    juce::PopupMenu menu;
    menu.addItem(kZoomIn, juce::String(TranslateText(L"Zoom In").c_str()), zoom_ < kMaxZoom);
    menu.addItem(kZoomOut, juce::String(TranslateText(L"Zoom Out").c_str()), zoom_ > kMinZoom);
    menu.addItem(kOrigin, juce::String(TranslateText(L"Origin Size").c_str()), zoom_ != 1.0f);
    menu.addItem(kFitWidth, juce::String(TranslateText(L"Fit to Width").c_str()), !fit_);
    menu.addSeparator();
    juce::PopupMenu layouts;
    // Indexed by BarLayout, so the order must follow that enum.
    const wchar_t* names[] = {L"None", L"Left", L"Top", L"Righ", L"Bottom"};
    for (int layout = kBarNone; layout <= kBarBottom; ++layout)
        layouts.addItem(kFirstLayout + layout, juce::String(TranslateText(names[layout]).c_str()), true,
                        layout == barLayout_);
    menu.addSubMenu(juce::String(TranslateText(L"Show Bar").c_str()), layouts);
    // Blocks until the menu closes. A result of 0 matches no branch below; 12 becomes layout 2,
    // the top bar.
    const int chosen = menu.show();
    if (chosen == kZoomIn || chosen == kZoomOut)
        ChangeZoom(chosen == kZoomIn ? kZoomStep : -kZoomStep);
    else if (chosen == kOrigin)
        SetOriginalSize();
    else if (chosen == kFitWidth)
        SetFit();
    else if (chosen >= kFirstLayout)
        SetBarLayout(chosen - kFirstLayout);
}

void TarvoImagePreviewComponent::ItemsChanged(const std::vector<TarvoItem*>& items)
{
    for (TarvoItem* item : items)
    {
        // With a reload already pending there is nothing to do, as the coming Refresh asks the
        // server anyway.
        if (item->GetType() != objectKind_ || item->GetId() != objectId_ || reloadPending_)
            continue;
        if (auto* document = dynamic_cast<TarvoItemDocument*>(item))
        {
            // An unchanged version means the change did not touch the previewed content, so the
            // file is kept.
            if (document->GetVersion() == version_)
                continue;
            reloadPending_ = true;
            Refresh();
            // Must follow Refresh: DownloadPreview compares the server's version with the old
            // value. With 3 held and 4 announced it sees a difference and downloads; storing 4
            // first would make them equal and keep the old file.
            version_ = document->GetVersion();
        }
        else
        {
            reloadPending_ = true;
            Refresh();
        }
    }
}

void TarvoImagePreviewComponent::ItemsRemoved(const std::vector<TarvoItem*>& items)
{
    for (TarvoItem* item : items)
        if (item->GetType() == objectKind_ && item->GetId() == objectId_ && !reloadPending_)
        {
            // Kind 0 stands for no object, so a later Refresh asks the server for nothing.
            objectKind_ = 0;
            ClearView();
        }
}
