/*
 * Talks to the plug-in through the session's HTML extension events. An observer added in the
 * constructor passes events to Show, which fills the fields, and OK dispatches the edited MathML
 * the same way. The observer captures this object, so the destructor has to remove it, and the
 * session must outlive the panel.
 */
#include "runner/FormulaPanelStandin.h"

#include "common/TextConversions.h"
#include "host/kernel/HtmlExtensionEvents.h"
#include "host/kernel/Session.h"

namespace
{
constexpr int kMargin = 8;
constexpr int kRowHeight = 24;
} // namespace

FormulaPanelStandin::FormulaPanelStandin(host::Session& session) : session_(session)
{
    setComponentID("formulaPanel");
    lastEvent_.setComponentID("formulaPanel.lastEvent");
    lastEvent_.setText("No event yet", juce::dontSendNotification);
    mathML_.setComponentID("formulaPanel.mathml");
    mathML_.setMultiLine(true);
    mathML_.setReturnKeyStartsNewLine(true);
    ok_.setComponentID("formulaPanel.ok");
    ok_.onClick = [this] { SendFormula(); };
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&lastEvent_, &mathLabel_, &mathML_, &ok_})
        addAndMakeVisible(child);
    observer_ = host::HtmlExtensionEvents::Of(session_).AddObserver(
        [this](const host::HtmlExtensionEvent& event) { Show(event); });
    setSize(360, 180);
}

FormulaPanelStandin::~FormulaPanelStandin()
{
    host::HtmlExtensionEvents::Of(session_).RemoveObserver(observer_);
}

void FormulaPanelStandin::resized()
{
    auto area = getLocalBounds().reduced(kMargin);
    lastEvent_.setBounds(area.removeFromTop(kRowHeight));
    mathLabel_.setBounds(area.removeFromTop(kRowHeight));
    ok_.setBounds(area.removeFromBottom(kRowHeight).removeFromRight(80));
    area.removeFromBottom(kMargin);
    // Takes what the other rows leave. At 360 by 180 the margins leave 344 by 164; two rows on
    // top, the button row and a gap take 80, so the field is 344 by 84.
    mathML_.setBounds(area);
}

void FormulaPanelStandin::Show(const host::HtmlExtensionEvent& event)
{
    // The OK event is this panel's own and must not be shown as one received.
    if (event.extensionId != kExtensionId || event.type == kOkEvent)
        return;
    const juce::String type(Utf8ToWide(event.type).c_str());
    lastEvent_.setText(type.fromLastOccurrenceOf(".", false, false) + ": " +
                           juce::String(Utf8ToWide(event.data).c_str()),
                       juce::dontSendNotification);
    // Also matches readonlymathselected, which has the same ending; the second test tells the two
    // apart. Other events leave the field as it is.
    if (type.endsWith("mathselected"))
    {
        mathML_.setText(juce::String(Utf8ToWide(event.data).c_str()), false);
        const bool readOnly = type.endsWith("readonlymathselected");
        mathML_.setReadOnly(readOnly);
        ok_.setEnabled(!readOnly);
    }
}

void FormulaPanelStandin::SendFormula()
{
    host::HtmlExtensionEvents::Of(session_).DispatchEvent(
        {kOkEvent, 1, "IDSN", kExtensionId, mathML_.getText().toStdString()});
}
