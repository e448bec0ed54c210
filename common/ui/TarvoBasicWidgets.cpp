/*
 * Redirects keys and focus events of standard JUCE widgets so that they work together inside a
 * dialog. A key handler that returns false lets the key travel on to the parent component, which
 * is how Return leaves the list box, combo box and toggle. For the list and combo box, Space is
 * handed to the JUCE base class disguised as Return. The combo box also collects its items first,
 * so that they can be sorted before they are added.
 */
#include "common/ui/TarvoBasicWidgets.h"

#include "common/MessageCatalog.h"

#include <algorithm>
#include <cwctype>

namespace
{
bool IsSpace(const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::spaceKey;
}

bool IsReturn(const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::returnKey;
}
} // namespace

TarvoTextEditor::TarvoTextEditor(const juce::String& name, juce::juce_wchar passwordCharacter)
    : juce::TextEditor(name, passwordCharacter)
{
    // Lets Escape and Return pass on to the parent when the editor itself has no use for them.
    setEscapeAndReturnKeysConsumed(false);
}

bool TarvoTextEditor::keyStateChanged(bool isKeyDown)
{
    const bool used = juce::TextEditor::keyStateChanged(isKeyDown);
    // A multi-line field keeps Return for its new lines, away from the dialog's OK button.
    return used || (isMultiLine() && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey));
}

bool TarvoToggle::keyPressed(const juce::KeyPress& key)
{
    if (isEnabled() && IsSpace(key))
    {
        triggerClick();
        return true;
    }
    // The base class is not called, because JUCE's button would take Return as a click.
    return false;
}

bool TarvoListBox::keyPressed(const juce::KeyPress& key)
{
    // Tested first, so a real Return stops here. The one made from Space below goes straight to
    // the base class and is not caught.
    if (IsReturn(key))
        return false;
    if (IsSpace(key))
        return juce::ListBox::keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    return juce::ListBox::keyPressed(key);
}

bool TarvoListBox::keyStateChanged(bool isKeyDown)
{
    // JUCE's list claims a held Return in this callback too, so refusing it in keyPressed alone
    // would not be enough.
    if (isKeyDown && juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey))
        return false;
    return juce::ListBox::keyStateChanged(isKeyDown);
}

void TarvoListBox::focusGained(FocusChangeType cause)
{
    listeners_.call([&](Listener& l) { l.ListFocusGained(cause, *this); });
}

void TarvoListBox::focusLost(FocusChangeType cause)
{
    listeners_.call([&](Listener& l) { l.ListFocusLost(cause, *this); });
}

void TarvoListBox::focusOfChildComponentChanged(FocusChangeType)
{
    // Only selected rows are repainted, as the focus does not affect the colours of the others.
    const juce::SparseSet<int> selected = getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        repaintRow(selected[i]);
}

TarvoComboBox::TarvoComboBox(const juce::String& name) : juce::ComboBox(name)
{
    setTextWhenNoChoicesAvailable(juce::String(TranslateText(L"(no choices)").c_str()));
}

void TarvoComboBox::CommitItems(bool sorted)
{
    // Sorting works on a copy, so pending_ keeps the order of adding and a later unsorted commit
    // can still use it. Since nothing is removed from pending_, call ClearItems before refilling
    // the box.
    std::vector<std::pair<juce::String, int>> items = pending_;
    // The stable sort leaves texts that differ only in case in the order they were added.
    if (sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return CompareTextNoCase(a.first, b.first); });
    // JUCE reserves the id 0 for no selection, so the ids must be non-zero.
    for (const auto& [text, id] : items)
        addItem(text, id);
}

void TarvoComboBox::ClearItems(juce::NotificationType notification)
{
    clear(notification);
    pending_.clear();
}

bool TarvoComboBox::CompareTextNoCase(const juce::String& a, const juce::String& b)
{
    // Two empty texts give false, as the sort requires for equal elements.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isNotEmpty();
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();
    for (; !pa.isEmpty() && !pb.isEmpty(); ++pa, ++pb)
    {
        const auto ca = std::towlower(static_cast<wint_t>(*pa));
        const auto cb = std::towlower(static_cast<wint_t>(*pb));
        // The first differing character decides: "apple" sorts before "Banana" because 'a' is less
        // than 'b' once lowered.
        if (ca != cb)
            return ca < cb;
    }
    // When one text is the start of the other, the shorter sorts first: "Page" before "Page 2".
    // Equal texts give false.
    return pa.isEmpty() && !pb.isEmpty();
}

bool TarvoComboBox::keyPressed(const juce::KeyPress& key)
{
    if (IsReturn(key))
        return false;
    // JUCE's combo box opens its popup on Return, so Space now does that.
    if (IsSpace(key))
        return juce::ComboBox::keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    return juce::ComboBox::keyPressed(key);
}
