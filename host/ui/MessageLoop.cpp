/*
 * Turns the JUCE message loop in slices and keeps it going when a callback throws. RunModalLoop
 * repeats DispatchMessages until the component's modal state ends or the loop is told to stop.
 * DispatchMessages hands what it catches to TellThrown, which words it through DescribeThrown and
 * reports it to the current session, or to stderr when there is none.
 */
#include "host/ui/MessageLoop.h"

#include "host/kernel/Session.h"
#include "host/kernel/TextFromBytes.h"
#include "host/ui/UserInterface.h"

#include <iostream>
#include <memory>
#include <new>
#include <optional>

namespace host
{
namespace
{
// A line in the session's log and an alert. Telling may fail as well, with memory still short:
// then nothing more is told, and the loop goes on all the same.
void TellThrown(const std::exception_ptr& thrown)
{
    try
    {
        const std::wstring what = DescribeThrown(thrown);
        Session* session = GetExecutionContextSession();
        const std::string line =
            "a callback of the message loop failed: " + juce::String(what.c_str()).toStdString();
        if (session == nullptr)
        {
            std::cerr << "host: " << line << std::endl;
            return;
        }
        session->Log(line);
        session->GetUserInterface().Alert({L"Tarvo host",
                                           L"An error stopped the work in progress: " + what + L".",
                                           {},
                                           1,
                                           AlertIcon::Error});
    }
    catch (...)
    {
    }
}
} // namespace

std::wstring DescribeThrown(const std::exception_ptr& thrown)
{
    try
    {
        // Rethrowing a null pointer is undefined, so a null one falls through to the "unknown
        // kind" text, as an empty what() does.
        if (thrown)
            std::rethrow_exception(thrown);
    }
    catch (const std::bad_alloc&)
    {
        return L"out of memory";
    }
    catch (const std::exception& e)
    {
        if (const char* what = e.what(); what != nullptr && *what != '\0')
            return WideFromUtf8(what);
    }
    catch (...)
    {
    }
    return L"an error of unknown kind";
}

bool DispatchMessages(int milliseconds)
{
    auto* messages = juce::MessageManager::getInstance();
    std::exception_ptr thrown;
    try
    {
        return messages->runDispatchLoopUntil(milliseconds);
    }
    catch (...)
    {
        thrown = std::current_exception();
    }
    TellThrown(thrown);
    // The throw lost the loop's own return value, so the stop flag is asked instead: true lets
    // RunModalLoop take another turn.
    return !messages->hasStopMessageBeenSent();
}

int RunModalLoop(juce::Component& component)
{
    if (!component.isCurrentlyModal(false))
        component.enterModalState(true);
    // Without a modal state the callback below would never deliver a result to end the wait.
    if (!component.isCurrentlyModal(false))
        return 0;
    // Shared with the callback, which the modal state's end may call after this loop is left.
    auto result = std::make_shared<std::optional<int>>();
    juce::ModalComponentManager::getInstance()->attachCallback(
        &component, juce::ModalCallbackFunction::create([result](int value) { *result = value; }));
    // Becomes null if that component is deleted while the loop runs.
    const juce::Component::SafePointer<juce::Component> focused(
        juce::Component::getCurrentlyFocusedComponent());
    while (!result->has_value())
        if (!DispatchMessages(20))
            break;
    if (focused != nullptr && focused->isShowing() && !focused->isCurrentlyBlockedByAnotherModalComponent())
        focused->grabKeyboardFocus();
    // Empty when a stop ended the loop first; callers get 0, the same as a modal result of 0.
    return result->value_or(0);
}
} // namespace host
