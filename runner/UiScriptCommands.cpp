/*
 * Carries out the script's user-interface commands: RunUiScriptCommand picks a handler by the
 * first word, and the handler turns the remaining words into calls on the component driver, the
 * palettes, the menus or the suppressed-UI provider. UiScriptEnvironment holds the driver and
 * menus that Ui hands out, while the palette, palettes and suppressed commands work from the
 * session alone. Results go to standard output, and a command that cannot be carried out throws
 * std::runtime_error. Commands that may open a dialog hold a LiveDialogScope while they run. The
 * handlers index their words on the strength of the counts in UiCommandArity.
 */
#include "runner/UiScriptCommands.h"

#include "common/TextConversions.h"
#include "runner/HostWindowContent.h"
#include "runner/PageItemScriptCommands.h"

#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/SuppressedUI.h"
#include "host/ui/XDisplay.h"

#include <iostream>
#include <stdexcept>

namespace
{
// Joins the words with single spaces, whatever spacing the script line had. Starting past the last
// word gives an empty string, so "ui set ID" without a value passes an empty text to the driver.
std::string Rest(const std::vector<std::string>& words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i)
        text += (i == from ? "" : " ") + words[i];
    return text;
}

// The text is checked first because getIntValue gives 0 for text that is no number instead of
// failing. At most nine digits are taken, since 999999999 still fits an int; "-12" passes, while
// "-", "+5" and an empty word throw.
int Integer(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    const juce::String digits = s.startsWithChar('-') ? s.substring(1) : s;
    if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 9)
        throw std::runtime_error("not a number: " + text);
    return s.getIntValue();
}

std::wstring Wide(const std::string& text)
{
    return Utf8ToWide(text);
}

// The environment may be null, so handlers that need it get it through here and fail with a
// message instead of dereferencing null.
UiScriptEnvironment& Ui(RunnerScript::Context& context)
{
    if (context.ui == nullptr)
        throw std::runtime_error("the runner has no user interface here");
    return *context.ui;
}

void RunUi(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    host::ComponentDriver& driver = Ui(context).driver;
    const std::string& act = w.at(1);
    // A dialog the act opens stays up for the script's next commands.
    host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
    // Each arm tests the word count along with the act, so a known act with the wrong number of
    // words falls through to the usage error at the end. The count also picks between forms:
    // "popup ID" lists the items and "popup ID ITEM" chooses one, and a five-word drag is taken
    // only with "frame" as its fourth word.
    if (act == "dump")
    {
        // Whoever reads where a component is may click there at once.
        host::WaitUntilTheServerShowsTheWindows();
        std::cout << driver.Dump(w.size() > 2 ? w[2] : std::string()) << std::flush;
    }
    else if (act == "press" && w.size() == 3)
        driver.Press(w[2]);
    else if (act == "set" && w.size() >= 3)
        driver.Set(w[2], Rest(w, 3));
    else if (act == "select" && w.size() >= 4)
    {
        // Every row is converted before the driver is called, so a bad number throws with the
        // selection untouched. "ui select list 0 2" gives the rows {0, 2}.
        std::vector<int> rows;
        for (std::size_t i = 3; i < w.size(); ++i)
            rows.push_back(Integer(w[i]));
        driver.Select(w[2], rows);
    }
    else if (act == "key" && w.size() >= 3)
        driver.Key(std::vector<std::string>(w.begin() + 2, w.end()));
    else if (act == "click" && (w.size() == 3 || w.size() == 5))
        driver.Click(w[2], w.size() == 5 ? std::optional<juce::Point<int>>(
                                               juce::Point<int>(Integer(w[3]), Integer(w[4])))
                                         : std::nullopt);
    else if (act == "drag" && w.size() == 4)
        driver.Drag(w[2], w[3]);
    else if (act == "drag" && w.size() == 5 && w[3] == "frame")
        driver.DragToPageItem(w[2], PageItemNamed(w[4], context.session));
    else if (act == "popup" && w.size() >= 4)
        driver.Popup(w[2], Rest(w, 3));
    else if (act == "popup" && w.size() == 3)
    {
        for (const auto& [text, enabled] : driver.PopupItems(w[2]))
            std::cout << "popup: " << text << (enabled ? " [enabled]" : " [disabled]") << "\n";
        std::cout << std::flush;
    }
    else
        throw std::runtime_error(
            "ui takes dump, press, set, select, key, click, drag or popup with their arguments");
}

// The content palette's rows, which are no components: "content node ID [ctrl] [alt] [double]"
// clicks the tree's row of that node id, "content element NAME [ctrl] [alt]" the element list's
// row of that name, "content dump" prints the tree.
void RunContent(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    host::ComponentDriver& driver = Ui(context).driver;
    host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
    const std::string& act = w.at(1);
    if (act == "dump" && w.size() == 2)
    {
        std::cout << driver.DumpTreeRows("ContentTree") << std::flush;
        return;
    }
    // The size test guards w[2], because the arity lets "content node" through with a single
    // argument. "content dump" with extra words ends here too.
    if ((act != "node" && act != "element") || w.size() < 3)
        throw std::runtime_error(
            "content takes node ID [ctrl] [alt] [double], element NAME [ctrl] [alt] or dump");
    // All flags are read before the click, so an unknown one throws and nothing is clicked.
    // "content node 5 ctrl double" gives keys = ctrlModifier and twice = true; "double" is refused
    // for an element.
    int keys = 0;
    bool twice = false;
    for (std::size_t i = 3; i < w.size(); ++i)
    {
        if (w[i] == "ctrl")
            keys |= juce::ModifierKeys::ctrlModifier;
        else if (w[i] == "alt")
            keys |= juce::ModifierKeys::altModifier;
        else if (w[i] == "double" && act == "node")
            twice = true;
        else
            throw std::runtime_error("content " + act + " does not take " + w[i]);
    }
    if (act == "node")
        driver.ClickTreeRow("ContentTree", w[2], juce::ModifierKeys(keys), twice);
    else
        driver.ClickListRow("ElementList", w[2], juce::ModifierKeys(keys));
}

// Needs both arguments to be present, as the arity of exactly two demands. The palette is looked
// up before the verb is examined, so an unknown name is reported first.
void RunPalette(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    host::PaletteManager& palettes = context.session.GetPalettes();
    host::Palette* palette = palettes.Find(Wide(w[2]));
    if (palette == nullptr)
        throw std::runtime_error("no palette " + w[2]);
    const std::string& how = w[1];
    if (how == "show")
        palette->Show();
    else if (how == "hide")
        palette->Hide();
    else if (how == "float")
        palette->Float();
    else if (how == "dock")
    {
        if (palettes.GetDock() == nullptr)
            throw std::runtime_error("there is no dock");
        palette->Dock(*palettes.GetDock());
    }
    else
        throw std::runtime_error("palette takes show, hide, float or dock, not " + how);
}

void RunPalettes(RunnerScript::Context& context)
{
    // Whoever reads that a palette is shown, and where, may look at the screen at once.
    host::WaitUntilTheServerShowsTheWindows();
    for (host::Palette* palette : context.session.GetPalettes().GetPalettes())
    {
        std::cout << "palette: " << juce::String(palette->GetName().c_str()) << " "
                  << (palette->IsShown() ? "shown" : "hidden") << " "
                  << (palette->IsDocked() ? "docked" : "floating");
        // A docked palette gets no position even when it reports window bounds.
        if (const auto bounds = palette->GetWindowBounds(); bounds && !palette->IsDocked())
            std::cout << " at " << bounds->toString();
        std::cout << std::endl;
    }
}

void RunSnapshot(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    // The picture is taken before the file is touched, so a snapshot that throws, for instance
    // because no dialog is open, leaves an earlier file in place.
    const juce::Image image = TakeSnapshot(Ui(context), w.size() > 2 ? w[2] : std::string());
    // A relative name is resolved against the working directory; an absolute path is used as it
    // is.
    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(Wide(w[1]).c_str()));
    // A script's pictures go where it says, into a folder it names for them.
    file.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so without this the new PNG would be
    // appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

// Takes hexadecimal after 0x in either case, so "0x1F" is 31, and otherwise decimal through
// Integer. Decimal is therefore limited to nine digits, and a larger ID has to be written in
// hexadecimal. A bare "0x" reaches Integer and throws.
uint32_t Id(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    if (s.startsWithIgnoreCase("0x") && s.length() > 2 &&
        s.substring(2).containsOnly("0123456789abcdefABCDEF"))
        return static_cast<uint32_t>(s.substring(2).getHexValue64());
    return static_cast<uint32_t>(Integer(text));
}

// "<what>: disable 0|1, hide 0|1" (a drag has one answer).
void RunSuppressed(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    auto* provider = context.session.Query<host::ISuppressedUI>(host::kSuppressedUIIID);
    if (provider == nullptr)
        throw std::runtime_error("no suppressed-UI provider is loaded");
    const std::string& kind = w[1];
    const auto answer = [](bool disable, bool hide)
    { return std::string(": disable ") + (disable ? "1" : "0") + ", hide " + (hide ? "1" : "0"); };
    // The arguments are echoed before the answer, giving for example "widget 12 7: disable 0, hide
    // 1". Nothing is printed until the provider has answered, so a bad ID or kind throws without a
    // partial line.
    std::string line = kind + " " + Rest(w, 2);
    if (kind == "action")
    {
        const uint32_t id = Id(w[2]);
        line += answer(provider->IsActionDisabled(id), provider->IsActionHidden(id));
    }
    else if (kind == "menu")
    {
        const std::wstring path = Wide(Rest(w, 2));
        line += answer(provider->IsMenuDisabled(path), provider->IsMenuHidden(path));
    }
    else if (kind == "widget" || kind == "drag")
    {
        const uint32_t widget = Id(w[2]);
        // Without a PANEL argument the provider is asked with panel 0.
        const uint32_t panel = w.size() > 3 ? Id(w[3]) : 0;
        line +=
            kind == "drag"
                ? std::string(": disable ") + (provider->IsDragDropDisabled(widget, panel) ? "1" : "0")
                : answer(provider->IsWidgetDisabled(widget, panel), provider->IsWidgetHidden(widget, panel));
    }
    else
        throw std::runtime_error("suppressed takes action, menu, widget or drag, not " + kind);
    std::cout << line << std::endl;
}

// Draws the whole component at scale 1, so one pixel of the image is one unit of the component's
// size.
juce::Image Render(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}
} // namespace

// The environment keeps references to the palettes and the content, and the driver gets a pointer
// to the content, so the session and the content must outlive it.
UiScriptEnvironment::UiScriptEnvironment(host::Session& session, HostWindowContent& content)
    : driver(session.GetPalettes()), menus(session.GetActions(), session.GetPalettes(), &session),
      palettes(session.GetPalettes()), mainContent(content)
{
    driver.AddWindow("window", &content);
}

UiScriptEnvironment::~UiScriptEnvironment() = default;

// The counts leave out the command word itself: snapshot's {1, 2} means two or three words in all.
// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& UiCommandArity()
{
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> arity = {
        {"ui", {1, 1000}},   {"palette", {2, 2}},       {"palettes", {0, 0}},
        {"content", {1, 5}}, {"snapshot", {1, 2}},      {"menu", {1, 1000}},
        {"menus", {0, 0}},   {"suppressed", {2, 1000}}, {"opendialog", {1, 1}},
    };
    return arity;
}

// The command names tested here are the same as the keys of UiCommandArity; keep the two in step.
void RunUiScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context)
{
    const std::string& command = words.at(0);
    if (command == "ui")
        RunUi(words, context);
    else if (command == "palette")
        RunPalette(words, context);
    else if (command == "palettes")
        RunPalettes(context);
    else if (command == "content")
        RunContent(words, context);
    else if (command == "snapshot")
        RunSnapshot(words, context);
    else if (command == "menu")
    {
        host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
        // Menu paths may contain spaces, so the rest of the line is joined again. The "File:" test
        // is case-sensitive and sends those entries to the main window; other paths go to the host
        // menus.
        const std::wstring path = Wide(Rest(words, 1));
        if (path.starts_with(L"File:"))
            Ui(context).mainContent.InvokeFileMenu(path);
        else
            Ui(context).menus.Invoke(path);
    }
    else if (command == "menus")
        std::cout << host::HostMenus::Describe(Ui(context).mainContent.GetFileMenuEntries())
                  << Ui(context).menus.Describe() << std::flush;
    else if (command == "suppressed")
        RunSuppressed(words, context);
    else if (command == "opendialog")
    {
        // As a plug-in's code opens a dialog of its resource file through the host.
        host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
        const int result = host::SessionHooks::Of(context.session)
                               .dialogs.Open(Wide(words[1]), context.session.GetImplementations(),
                                             context.session.GetUserInterface());
        // Printed once the dialog has ended, so the output of commands that drove it meanwhile
        // comes before this line.
        std::cout << "opendialog: " << words[1] << " ended with " << result << std::endl;
    }
    else
        throw std::runtime_error("unknown command " + command);
}

// "dialog" gives the front dialog, another non-empty scope the first root the driver finds for it,
// and an empty scope the composed picture of the main window and floating palettes.
juce::Image TakeSnapshot(UiScriptEnvironment& ui, const std::string& scope)
{
    if (scope == "dialog")
    {
        auto* dialog = host::ComponentDriver::FrontDialog();
        if (dialog == nullptr)
            throw std::runtime_error("no dialog is open");
        // The dialog paints no background of its own: its window's, as the user sees it, goes under it.
        juce::Image image(juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(dialog->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
        g.drawImageAt(Render(*dialog), 0, 0);
        return image;
    }
    if (!scope.empty())
    {
        const auto roots = ui.driver.Roots(scope);
        return Render(*roots.front().second);
    }
    // The main window with the floating palettes beside it, each under its title.
    constexpr int kGap = 8;
    constexpr int kTitle = 20;
    // The main window goes first with an empty title, which the drawing loop takes to mean no
    // caption strip.
    std::vector<std::pair<juce::String, juce::Image>> parts{{{}, Render(ui.mainContent)}};
    int width = parts.front().second.getWidth();
    int height = parts.front().second.getHeight();
    for (host::Palette* palette : ui.palettes.GetPalettes())
    {
        if (!palette->IsShown() || palette->IsDocked())
            continue;
        parts.emplace_back(juce::String(palette->GetTitle().c_str()), Render(palette->GetContent()));
        // The size is summed up before the image is made. A main window of 800 by 600 and a
        // palette of 200 by 590 give 800 + 8 + 200 = 1008 wide and max(600, 20 + 590) = 610 high.
        width += kGap + parts.back().second.getWidth();
        height = std::max(height, kTitle + parts.back().second.getHeight());
    }
    // An image needs at least one pixel each way, hence the lower limit of 1.
    juce::Image image(juce::Image::RGB, std::max(width, 1), std::max(height, 1), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::darkgrey);
    int x = 0;
    for (const auto& [title, part] : parts)
    {
        const int top = title.isEmpty() ? 0 : kTitle;
        if (title.isNotEmpty())
        {
            g.setColour(juce::Colours::lightgrey);
            g.drawText(title, x, 0, part.getWidth(), kTitle, juce::Justification::centred);
        }
        g.drawImageAt(part, x, top);
        // Must advance by the same widths and gap as the sum above, or parts would run off the
        // image: in that example the palette starts at x = 808 and ends at 1008. The gap added
        // after the last part is not drawn.
        x += part.getWidth() + kGap;
    }
    return image;
}
