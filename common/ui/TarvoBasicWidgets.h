#pragma once
// Thin subclasses of JUCE's widgets for the program's forms. What they add is keyboard
// behaviour for modal dialogs: Return is left to the dialog, so it presses OK from any field
// (a multi-line editor keeps it for its new lines), and Space activates the focused widget.
// Colours and fonts come from the look-and-feel.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class TarvoLabel final : public juce::Label
{
public:
    TarvoLabel(const juce::String& name, const juce::String& text) : juce::Label(name, text) {}

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoLabel)
};

class TarvoTextEditor final : public juce::TextEditor
{
public:
    // passwordCharacter 0: the text is shown.
    explicit TarvoTextEditor(const juce::String& name, juce::juce_wchar passwordCharacter = 0);
    bool keyStateChanged(bool isKeyDown) override;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoTextEditor)
};

class TarvoToggle final : public juce::ToggleButton
{
public:
    explicit TarvoToggle(const juce::String& name) : juce::ToggleButton(name) {}
    bool keyPressed(const juce::KeyPress& key) override;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoToggle)
};

class TarvoListBox final : public juce::ListBox
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void ListFocusGained(FocusChangeType cause, TarvoListBox& list) = 0;
        virtual void ListFocusLost(FocusChangeType cause, TarvoListBox& list) = 0;
    };

    // The model is not owned.
    TarvoListBox(const juce::String& name, juce::ListBoxModel* model) : juce::ListBox(name, model) {}

    void AddListener(Listener* listener) { listeners_.add(listener); }
    void RemoveListener(Listener* listener) { listeners_.remove(listener); }

    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    // The selection's colours follow the focus.
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    juce::ListenerList<Listener> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoListBox)
};

class TarvoComboBox : public juce::ComboBox
{
public:
    explicit TarvoComboBox(const juce::String& name);

    // Collected first; CommitItems adds them to the box.
    void AddPendingItem(const juce::String& text, int itemId) { pending_.emplace_back(text, itemId); }
    // Adds the pending items, sorted without regard to case when asked; they stay pending.
    void CommitItems(bool sorted);
    void ClearItems(juce::NotificationType notification);
    // True when a sorts before b, comparing lower-cased characters; an empty text sorts first.
    static bool CompareTextNoCase(const juce::String& a, const juce::String& b);

    bool keyPressed(const juce::KeyPress& key) override;

private:
    std::vector<std::pair<juce::String, int>> pending_;
};
