/*
 * Keeps one table that maps a JUCE component to the functions that read and change it, and finds
 * the entry by trying the table from the front. An entry's functions cast the component to the
 * type its matcher tested for, so they must be called only with a component that this entry
 * matched. Text fields, labels and toggles are changed through the clicks and keys in UserActs;
 * combo boxes, file choosers, sliders and lists are changed through their own JUCE calls. A value
 * or row that a kind refuses is reported by throwing HostError.
 */
#include "host/ui/ComponentKinds.h"

#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"

#include <fmt/format.h>

namespace host
{
// Backslashes must be doubled first. The later replacements add backslashes of their own, and
// doubling those too would turn the escape for a line break into an escaped backslash followed by
// a plain n.
std::string Quoted(const juce::String& text)
{
    return "\"" + text.replace("\\", "\\\\").replace("\n", "\\n").replace("\"", "\\\"").toStdString() + "\"";
}

namespace
{
template <class T>
bool Is(const juce::Component& c)
{
    return dynamic_cast<const T*>(&c) != nullptr;
}

template <class T>
T& As(juce::Component& c)
{
    // A reference cast has no null result: a component of another type makes it throw
    // std::bad_cast, which is why the entry's matcher has to have accepted the component before.
    return dynamic_cast<T&>(c);
}

template <class T>
const T& As(const juce::Component& c)
{
    return dynamic_cast<const T&>(c);
}

// Selects everything in the editor and types the value over it, key by key.
void TypeInto(juce::Component& editor, const std::string& value, const UserActs& acts)
{
    acts.click(editor, std::nullopt);
    acts.key(editor, juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
    const juce::String text = StringFromUtf8(value);
    // With nothing to type, no character would replace the selected text, so a backspace deletes
    // it. Otherwise the first character typed takes the selection's place.
    if (text.isEmpty())
        acts.key(editor, juce::KeyPress(juce::KeyPress::backspaceKey));
    for (auto c : text)
        acts.key(editor, juce::KeyPress(0, juce::ModifierKeys(), c));
}

// The match is exact and case-sensitive, so "On" or an empty value throws rather than counting as
// off.
bool Truth(const std::string& value)
{
    if (value == "1" || value == "true" || value == "on")
        return true;
    if (value == "0" || value == "false" || value == "off")
        return false;
    throw HostError("a toggle takes 1, 0, true, false, on or off, not " + value);
}

std::vector<int> ListSelection(const juce::ListBox& list)
{
    std::vector<int> rows;
    const auto selected = list.getSelectedRows();
    // The index runs over the selected rows, not over the list's rows: with rows 2, 3 and 7
    // selected the size is 3 and selected[2] is 7.
    for (int i = 0; i < selected.size(); ++i)
        rows.push_back(selected[i]);
    return rows;
}

void SelectListRows(juce::ListBox& list, const std::vector<int>& rows)
{
    const int count = list.getModel() != nullptr ? list.getModel()->getNumRows() : 0;
    // All rows are checked before the selection is touched, so one bad row leaves the list as it
    // was. A list without a model counts as having no rows and refuses every row.
    for (int row : rows)
        if (row < 0 || row >= count)
            throw HostError(fmt::format("the list has no row {} (it has {})", row, count));
    // This is what makes an empty request clear the selection, since the loop below then does
    // nothing.
    list.deselectAllRows();
    // The first row replaces the selection and the later ones add to it. In a list without
    // multiple selection JUCE lets each row replace the one before, so the last one stays.
    for (std::size_t i = 0; i < rows.size(); ++i)
        list.selectRow(rows[i], false, i == 0);
}

// Order decides the kind: "toggle" must stand before "button", because a toggle is a juce::Button
// too, and "component" must stay last, because it matches everything. The table is built on first
// use and then kept, so references to its entries stay valid. An empty function means the kind
// lacks that ability, so callers have to test for it before calling.
const std::vector<ComponentKind>& Kinds()
{
    static const std::vector<ComponentKind> kinds = {
        {"text editor",
         Is<juce::TextEditor>,
         [](const juce::Component& c) { return Quoted(As<juce::TextEditor>(c).getText()); },
         {},
         [](juce::Component& c, const std::string& v, const UserActs& acts)
         {
             if (As<juce::TextEditor>(c).isReadOnly())
                 throw HostError("the text field is read-only");
             TypeInto(c, v, acts);
         },
         {}},
        {"label",
         Is<juce::Label>,
         [](const juce::Component& c) { return Quoted(As<juce::Label>(c).getText()); },
         {},
         [](juce::Component& c, const std::string& v, const UserActs& acts)
         {
             auto& label = As<juce::Label>(c);
             if (!label.isEditable())
                 throw HostError("the label is not editable");
             // A label has a text editor only while it is being edited, so it is opened here first
             // and then looked up; the lookup gives null if none appeared.
             label.showEditor();
             if (auto* editor = label.getCurrentTextEditor())
             {
                 TypeInto(*editor, v, acts);
                 // Return commits the typed text to the label and closes the editor.
                 acts.key(*editor, juce::KeyPress(juce::KeyPress::returnKey));
             }
         },
         {}},
        {"combo box", Is<juce::ComboBox>,
         [](const juce::Component& c) { return Quoted(As<juce::ComboBox>(c).getText()); },
         [](const juce::Component& c)
         {
             // JUCE gives -1 when no item is selected, for instance when an editable box holds
             // text of its own. That becomes an empty list, not a row of -1.
             const int index = As<juce::ComboBox>(c).getSelectedItemIndex();
             return index < 0 ? std::vector<int>{} : std::vector<int>{index};
         },
         [](juce::Component& c, const std::string& v, const UserActs&)
         {
             auto& box = As<juce::ComboBox>(c);
             const juce::String wanted = StringFromUtf8(v);
             // The item's text must match exactly, and the first of several equal items wins.
             // Listeners have been told by the time the call returns.
             for (int i = 0; i < box.getNumItems(); ++i)
                 if (box.getItemText(i) == wanted)
                     return box.setSelectedItemIndex(i, juce::sendNotificationSync);
             // Only an editable box can hold text that is none of its items.
             if (!box.isTextEditable())
                 throw HostError("the combo box has no item " + v);
             box.setText(wanted, juce::sendNotificationSync);
         },
         [](juce::Component& c, const std::vector<int>& rows, const UserActs&)
         {
             auto& box = As<juce::ComboBox>(c);
             // Rows count from zero, so a box with 3 items takes exactly one of 0, 1 or 2.
             if (rows.size() != 1 || rows[0] < 0 || rows[0] >= box.getNumItems())
                 throw HostError(fmt::format("the combo box takes one row below {}", box.getNumItems()));
             box.setSelectedItemIndex(rows[0], juce::sendNotificationSync);
         }},
        // A file chooser takes a path as a user would type it into its box; its listeners hear
        // of the change as they would after the user's choice.
        {"file chooser",
         Is<juce::FilenameComponent>,
         [](const juce::Component& c) { return Quoted(As<juce::FilenameComponent>(c).getCurrentFileText()); },
         {},
         [](juce::Component& c, const std::string& v, const UserActs&)
         {
             // The true argument also adds the file to the chooser's list of recently used files.
             As<juce::FilenameComponent>(c).setCurrentFile(juce::File(StringFromUtf8(v)), true,
                                                           juce::sendNotificationSync);
         },
         {}},
        {"slider",
         Is<juce::Slider>,
         [](const juce::Component& c)
         {
             // getTextFromValue is not const in JUCE, hence the cast. It gives the value as the
             // slider itself words it, with any suffix.
             auto& slider = const_cast<juce::Slider&>(As<juce::Slider>(c));
             return slider.getTextFromValue(slider.getValue()).toStdString();
         },
         {},
         [](juce::Component& c, const std::string& v, const UserActs&)
         { As<juce::Slider>(c).setValue(StringFromUtf8(v).getDoubleValue(), juce::sendNotificationSync); },
         {}},
        {"toggle",
         [](const juce::Component& c)
         { return Is<juce::Button>(c) && As<juce::Button>(c).getClickingTogglesState(); },
         [](const juce::Component& c)
         {
             const auto& b = As<juce::Button>(c);
             return Quoted(b.getButtonText()) + (b.getToggleState() ? " on" : " off");
         },
         {},
         [](juce::Component& c, const std::string& v, const UserActs& acts)
         {
             // A click flips the state, so it is sent only when the state differs: "on" for a
             // toggle that is already on does nothing. A word that Truth refuses throws before any
             // click.
             if (As<juce::Button>(c).getToggleState() != Truth(v))
                 acts.click(c, std::nullopt);
         },
         {}},
        {"button",
         Is<juce::Button>,
         [](const juce::Component& c) { return Quoted(As<juce::Button>(c).getButtonText()); },
         {},
         {},
         {}},
        {"list",
         Is<juce::ListBox>,
         [](const juce::Component&) { return std::string(); },
         [](const juce::Component& c) { return ListSelection(As<juce::ListBox>(c)); },
         {},
         [](juce::Component& c, const std::vector<int>& rows, const UserActs&)
         { SelectListRows(As<juce::ListBox>(c), rows); }},
        {"component",
         [](const juce::Component&) { return true; },
         [](const juce::Component&) { return std::string(); },
         {},
         {},
         {}},
    };
    return kinds;
}
} // namespace

const ComponentKind& KindOf(const juce::Component& component)
{
    for (const auto& kind : Kinds())
        if (kind.matches(component))
            return kind;
    // The last entry matches every component, so the loop has returned before this point.
    return Kinds().back();
}
} // namespace host
