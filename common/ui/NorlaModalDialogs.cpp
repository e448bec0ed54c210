/*
 * Routes the program's messages, questions and dialogs to the front end of the current host
 * session, or to a shared interactive one when there is no session. Plain alerts are built as an
 * AlertRequest and go through ShowAlert, which limits the message length. Dialogs with components
 * of their own go through RunDialog, which lends the dialog an owner for the run, asks for the
 * keyboard focus and collects the result. AskText is such a dialog, with its own result codes.
 */
#include "common/ui/NorlaModalDialogs.h"

#include "common/DisplayTextLimit.h"
#include "common/MessageCatalog.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

#include "host/kernel/Session.h"
#include "host/ui/InteractiveFrontEnd.h"

namespace
{
// The session's front end; without a host session, real windows.
host::UIFrontEnd* FallbackFrontEnd()
{
    // Made on first use and kept, so later calls without a session share it.
    static host::InteractiveFrontEnd frontEnd;
    return &frontEnd;
}

int ShowAlert(host::AlertRequest request)
{
    // The request is taken by value so that it can be shortened here. A detail text is already
    // joined to the message by now and counts towards the limit.
    request.message = LimitDisplayText(request.message);
    if (auto* session = host::GetExecutionContextSession())
        return session->GetUserInterface().Alert(request);
    return FallbackFrontEnd()->Alert(request);
}

int ShowModal(juce::Component& content, const std::wstring& title)
{
    if (auto* session = host::GetExecutionContextSession())
        return session->GetUserInterface().RunModal(content, title);
    return FallbackFrontEnd()->RunModal(content, title);
}

host::AlertIcon IconOf(int icon)
{
    // The cast needs the enum values 1 to 3 to match the icon codes; a code such as 0 or 7 gives
    // no icon.
    return icon >= 1 && icon <= 3 ? static_cast<host::AlertIcon>(icon) : host::AlertIcon::None;
}

std::wstring Wide(const juce::String& text)
{
    return text.toWideCharPointer();
}

std::wstring WithDetail(const juce::String& message, const juce::String& detail)
{
    return Wide(message) + L"\n\n" + Wide(detail);
}

// Gives the keyboard focus back to the component that had it, unless it went away or another
// modal component now blocks it; also when the dialog ends with an exception.
class FocusRestorer
{
public:
    // Reads the focus at construction, so it has to be created before the dialog or alert opens.
    FocusRestorer() : focused_(juce::Component::getCurrentlyFocusedComponent()) {}
    ~FocusRestorer()
    {
        if (auto* component = focused_.getComponent();
            component != nullptr && !component->isCurrentlyBlockedByAnotherModalComponent())
            component->grabKeyboardFocus();
    }
    FocusRestorer(const FocusRestorer&) = delete;
    FocusRestorer& operator=(const FocusRestorer&) = delete;

private:
    juce::Component::SafePointer<juce::Component> focused_;
};

// The question of AskText: the message, a one-line field named "text", "Ok" (1) and "Cancel" (2).
class AskTextDialog final : public NorlaJuceDialogComponent
{
public:
    AskTextDialog(int icon, const juce::String& message, const std::wstring& text)
        : NorlaJuceDialogComponent(3), icon_(IconOf(icon))
    {
        // Limited here because this message does not pass through ShowAlert.
        message_.setText(juce::String(LimitDisplayText(message.toWideCharPointer()).c_str()),
                         juce::dontSendNotification);
        message_.setJustificationType(juce::Justification::topLeft);
        addAndMakeVisible(message_);
        field_.setName("text");
        field_.setText(juce::String(text.c_str()), false);
        // Puts the field ahead of the buttons when the focus given to the dialog looks for a child
        // to settle on.
        field_.setExplicitFocusOrder(1);
        // The field takes Return and Escape itself; they still answer the question.
        field_.onReturnKey = [this] { buttonClicked(GetOkButton()); };
        field_.onEscapeKey = [this] { buttonClicked(GetCancelButton()); };
        addAndMakeVisible(field_);
        // Comes last because it triggers resized, which places the children set up above.
        setSize(kWidth, kHeight);
    }

    std::wstring GetText() const { return Wide(field_.getText()); }

    void resized() override
    {
        // Cut from the bottom up: 420 by 150 leaves 400 by 130 inside the margins, and 96 in
        // height above the buttons. An icon takes 50 from the left; the field then gets the lowest
        // 24 and the message the 62 left above a margin of 10.
        auto area = getLocalBounds().reduced(GetMargin());
        area.removeFromBottom(GetButtonHeight() + GetMargin());
        if (icon_ != host::AlertIcon::None)
            area.removeFromLeft(kIconSize + GetMargin());
        field_.setBounds(area.removeFromBottom(kFieldHeight));
        area.removeFromBottom(GetMargin());
        message_.setBounds(area);
        NorlaJuceDialogComponent::resized();
    }

    void paint(juce::Graphics& g) override
    {
        if (icon_ == host::AlertIcon::None)
            return;
        // Lies in the strip that resized keeps free to the left of the message.
        const auto box = juce::Rectangle<float>(GetMargin(), GetMargin(), kIconSize, kIconSize);
        g.setColour(findColour(juce::AlertWindow::outlineColourId).withAlpha(0.5f));
        if (icon_ == host::AlertIcon::Warning)
        {
            juce::Path triangle;
            triangle.addTriangle(box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(),
                                 box.getBottom());
            g.fillPath(triangle);
        }
        else
        {
            g.fillEllipse(box);
        }
        g.setColour(findColour(juce::AlertWindow::textColourId));
        g.setFont(juce::Font(kIconSize * 0.6f, juce::Font::bold));
        g.drawText(icon_ == host::AlertIcon::Question  ? "?"
                   : icon_ == host::AlertIcon::Warning ? "!"
                                                       : "i",
                   box.toNearestInt(), juce::Justification::centred);
    }

    // Replaces the base handling: Validate is not asked, and Cancel reports 2 instead of 0, which
    // leaves 0 to a window closed in another way.
    void buttonClicked(juce::Button* button) override
    {
        if (GetOwner() == nullptr)
            return;
        if (button == GetOkButton())
            GetOwner()->OnDialogResult(1);
        else if (button == GetCancelButton())
            GetOwner()->OnDialogResult(2);
    }

private:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 150;
    static constexpr int kIconSize = 40;
    static constexpr int kFieldHeight = 24;

    host::AlertIcon icon_;
    juce::Label message_;
    juce::TextEditor field_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AskTextDialog)
};
} // namespace

int RunDialog(NorlaJuceDialogComponent& dialog, const std::wstring& title, bool resizable)
{
    // The front ends open dialogs fixed in size, as every dialog of the program asks.
    juce::ignoreUnused(resizable);
    // The order of these locals matters. They are destroyed in reverse, also on an exception: the
    // dialog lets go of its owner while the manager still exists, and the focus returns last.
    FocusRestorer focus;
    NorlaJuceDialogManager manager(&dialog);
    struct OwnerScope
    {
        NorlaJuceDialogComponent& dialog;
        ~OwnerScope() { dialog.SetOwner(nullptr); }
    } ownerScope{dialog};
    dialog.SetOwner(&manager);
    // Once the window is up.
    juce::Component::SafePointer<juce::Component> safe(&dialog);
    // ShowModal returns only when the dialog has ended, so the request is posted beforehand and
    // handled while the dialog runs. By then the dialog may be gone, or not be showing at all
    // under a front end without windows; both are checked.
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr && safe->isShowing())
                safe->grabKeyboardFocus();
        });
    const int shown = ShowModal(dialog, title);
    // A result reported through the manager wins, including a reported 0; the front end's own
    // answer counts only when no button reported one.
    return manager.GetReportedResult().value_or(shown);
}

void ShowMessage(int icon, const juce::String& title, const juce::String& message)
{
    FocusRestorer focus;
    ShowAlert({Wide(title), Wide(message), {TranslateText(L"Ok")}, 1, IconOf(icon)});
}

int AskTwoButtons(int icon, const juce::String& title, const juce::String& message, const juce::String& first,
                  const juce::String& second)
{
    return ShowAlert({Wide(title), Wide(message), {Wide(first), Wide(second)}, 1, IconOf(icon)});
}

int AskYesNo(int icon, const juce::String& title, const juce::String& message)
{
    // Translated here because AskTwoButtons shows its button texts as they are given.
    return AskTwoButtons(icon, title, message, juce::String(TranslateText(L"Yes").c_str()),
                         juce::String(TranslateText(L"No").c_str()));
}

void ShowMessageWithDetail(int icon, const juce::String& title, const juce::String& message,
                           const juce::String& detail)
{
    ShowAlert({Wide(title), WithDetail(message, detail), {TranslateText(L"OK")}, 1, IconOf(icon)});
}

int AskYesNoWithDetail(int icon, const juce::String& title, const juce::String& message,
                       const juce::String& detail)
{
    return ShowAlert({Wide(title),
                      WithDetail(message, detail),
                      {TranslateText(L"Yes"), TranslateText(L"No")},
                      1,
                      IconOf(icon)});
}

int AskText(int icon, const juce::String& title, const juce::String& message, std::wstring& text)
{
    AskTextDialog dialog(icon, message, text);
    const int result = RunDialog(dialog, Wide(title));
    // Copied back after Cancel as well, so callers must check the result before using the text. An
    // exception from RunDialog leaves it unchanged.
    text = dialog.GetText();
    return result;
}
