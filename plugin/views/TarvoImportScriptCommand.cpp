/*
 * Drives the live import palette from the words of one script command and prints the resulting
 * state. The second word picks the action, which works on the palette's own component. A missing
 * palette, a bad argument or an unknown action throws a runtime_error, and the status line is then
 * not written.
 */
#include "plugin/views/TarvoImportScriptCommand.h"

#include "common/TextConversions.h"
#include "plugin/views/TarvoImportPalette.h"

#include <stdexcept>

namespace
{
std::string Rest(const std::vector<std::string>& words, std::size_t from)
{
    std::string text;
    // Starting past the end gives an empty text, so "tag" alone clears the field.
    for (std::size_t i = from; i < words.size(); ++i)
        text += (i > from ? " " : "") + words[i];
    return text;
}
} // namespace

void RunImportScriptCommand(const std::vector<std::string>& words, std::ostream& out)
{
    TarvoImportPalette* palette = TarvoImportPalette::GetInstance();
    if (palette == nullptr)
        throw std::runtime_error("the import palette has no content (local mode, or not made yet)");
    TarvoImportComponent& component = palette->GetComponent();
    const std::string act = words.size() > 1 ? words[1] : std::string();
    if (act == "path" && words.size() == 3)
    {
        const juce::String id(Utf8ToWide(words[2]).c_str());
        // Signs and letters are refused: "12" selects id 12, while "-3" and "12a" throw.
        if (!id.containsOnly("0123456789"))
            throw std::runtime_error("not a virtual path id: " + words[2]);
        // Sent synchronously, so the combo's listeners have run before the status below is read.
        component.GetPathCombo().setSelectedId(id.getIntValue(), juce::sendNotificationSync);
    }
    else if (act == "tag")
    {
        // The editor would tell of the change from the message loop; the script's next line must
        // find the records written.
        component.GetTagEditor().setText(juce::String(Utf8ToWide(Rest(words, 2)).c_str()), false);
        component.OnRegistrationTagChanged();
    }
    else if (act == "import" && words.size() == 2)
    {
        // The import is called directly, not through a click, so the button's disabled state has
        // to be respected here.
        if (!component.GetImportButton().isEnabled())
            throw std::runtime_error("Import is disabled");
        component.ImportVirtualPaths();
    }
    else
        throw std::runtime_error("vpath path ID | tag TEXT... | import");
    const juce::ComboBox& path = component.GetPathCombo();
    out << "vpath: path " << (path.getSelectedId() != 0 ? path.getText() : path.getTextWhenNothingSelected())
        << " | tag " << component.GetTagEditor().getText() << " | import "
        << (component.GetImportButton().isEnabled() ? "enabled" : "disabled") << std::endl;
}
