#include "runner/MainWindow.h"

#include "host/kernel/Session.h"

#include <map>

namespace
{
constexpr int kMenuHeight = 24;
constexpr double kPasteboardMargin = 20.0;

// Draws the front document's spreads one under the other: pages as white sheets, frames as
// outlines, groups as dashed bounds.
class DocumentView : public juce::Component
{
public:
    explicit DocumentView(host::Session& session) : session_(session) {}

    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).darker(0.3f));
        host::Document* document = session_.GetApplication().GetFrontDocument();
        if (document == nullptr)
        {
            g.setColour(findColour(juce::Label::textColourId));
            g.drawText("No document", getLocalBounds(), juce::Justification::centred);
            return;
        }
        double top = kPasteboardMargin;
        const float scale = 0.4f;
        for (host::UID spread : document->GetSpreads())
        {
            double height = 0;
            for (host::UID page : document->GetPages(spread))
            {
                const auto b = document->GetBounds(page);
                const auto r = Transform(b, top, scale);
                g.setColour(juce::Colours::white);
                g.fillRect(r);
                g.setColour(juce::Colours::black);
                g.drawRect(r);
                height = std::max(height, b.getBottom());
            }
            DrawItems(g, *document, spread, top, scale);
            top += height * scale + kPasteboardMargin;
        }
    }

private:
    static juce::Rectangle<float> Transform(const host::Bounds& b, double top, float scale)
    {
        return {static_cast<float>(kPasteboardMargin + b.getX() * scale),
                static_cast<float>(top + b.getY() * scale), static_cast<float>(b.getWidth() * scale),
                static_cast<float>(b.getHeight() * scale)};
    }

    void DrawItems(juce::Graphics& g, host::Document& document, host::UID parent, double top, float scale)
    {
        for (host::UID item : document.GetPageItems(parent))
        {
            const auto r = Transform(document.GetBounds(item), top, scale);
            const bool selected = std::count(session_.GetApplication().GetSelection().uids.begin(),
                                             session_.GetApplication().GetSelection().uids.end(), item) != 0;
            g.setColour(selected ? juce::Colours::orange : juce::Colours::steelblue);
            if (document.GetType(item) == host::ObjectType::Group)
            {
                const float dashes[] = {4.0f, 3.0f};
                juce::Path outline;
                outline.addRectangle(r);
                juce::Path dashed;
                juce::PathStrokeType(1.0f).createDashedStroke(dashed, outline, dashes, 2);
                g.fillPath(dashed);
                DrawItems(g, document, item, top, scale);
            }
            else
                g.drawRect(r, 1.5f);
        }
    }

    host::Session& session_;
};
} // namespace

class MainWindow::Content : public juce::Component, private juce::MenuBarModel, private juce::Timer
{
public:
    Content(host::Session& session, std::function<void()> onQuit)
        : session_(session), onQuit_(std::move(onQuit)), view_(session)
    {
        menuBar_.setModel(this);
        addAndMakeVisible(menuBar_);
        addAndMakeVisible(view_);
        setSize(900, 700);
        startTimerHz(4); // the view follows the front document
    }
    ~Content() override { menuBar_.setModel(nullptr); }

    void resized() override
    {
        auto area = getLocalBounds();
        menuBar_.setBounds(area.removeFromTop(kMenuHeight));
        view_.setBounds(area);
    }

private:
    enum FileItem
    {
        kNew = 1,
        kOpen,
        kSave,
        kSaveAs,
        kClose,
        kQuit,
        kFirstAction = 1000,
    };

    juce::StringArray getMenuBarNames() override
    {
        juce::StringArray names{"File"};
        for (const auto& action : session_.GetActions().GetActions())
        {
            const juce::String top =
                juce::String(action.menuPath.c_str()).upToFirstOccurrenceOf(":", false, false);
            if (top.isNotEmpty())
                names.addIfNotAlreadyThere(top);
        }
        return names;
    }

    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override
    {
        juce::PopupMenu menu;
        actionsByItem_.clear();
        if (index == 0)
        {
            const bool open = session_.GetApplication().GetFrontDocument() != nullptr;
            menu.addItem(kNew, "New");
            menu.addItem(kOpen, "Open...");
            menu.addItem(kSave, "Save", open);
            menu.addItem(kSaveAs, "Save As...", open);
            menu.addItem(kClose, "Close", open);
            menu.addSeparator();
            menu.addItem(kQuit, "Quit");
            return menu;
        }
        int item = kFirstAction;
        for (const auto& action : session_.GetActions().GetActions())
        {
            const juce::String path(action.menuPath.c_str());
            if (path.upToFirstOccurrenceOf(":", false, false) != name)
                continue;
            const auto state = session_.GetActions().GetState(action.id);
            menu.addItem(item, path.fromFirstOccurrenceOf(":", false, false), state.enabled, state.checked);
            actionsByItem_[item++] = action.id;
        }
        return menu;
    }

    void menuItemSelected(int item, int) override
    {
        try
        {
            auto& app = session_.GetApplication();
            auto& ui = session_.GetUserInterface();
            switch (item)
            {
            case kNew:
                app.NewDocument(L"Untitled");
                break;
            case kOpen:
                if (auto file = ui.ChooseFile({host::FileRequest::Mode::Open, L"Open", {}, L"*.tdoc"}))
                    app.OpenDocument(*file);
                break;
            case kSave:
                if (app.GetFrontDocument()->GetFile() != juce::File())
                {
                    app.SaveDocument(*app.GetFrontDocument());
                    break;
                }
                [[fallthrough]];
            case kSaveAs:
                if (auto file = ui.ChooseFile({host::FileRequest::Mode::Save, L"Save As", {}, L"*.tdoc"}))
                    app.SaveDocumentAs(*app.GetFrontDocument(), *file);
                break;
            case kClose:
                app.CloseDocument(*app.GetFrontDocument());
                break;
            case kQuit:
                onQuit_();
                break;
            default:
                if (auto it = actionsByItem_.find(item); it != actionsByItem_.end())
                    session_.GetActions().DoAction(it->second);
            }
        }
        catch (const std::exception& e)
        {
            session_.GetUserInterface().Alert(
                {L"Tarvo host", juce::String(e.what()).toWideCharPointer(), {}, 1, host::AlertIcon::Error});
        }
        view_.repaint();
    }

    void timerCallback() override { view_.repaint(); }

    host::Session& session_;
    std::function<void()> onQuit_;
    juce::MenuBarComponent menuBar_;
    DocumentView view_;
    std::map<int, uint32_t> actionsByItem_;
};

MainWindow::MainWindow(host::Session& session, std::function<void()> onQuit)
    : juce::DocumentWindow("Tarvo host",
                           juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons),
      onQuit_(onQuit)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new Content(session, std::move(onQuit)), true);
    setResizable(true, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeButtonPressed()
{
    onQuit_();
}
