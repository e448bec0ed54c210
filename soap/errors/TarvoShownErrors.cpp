#include "soap/errors/TarvoShownErrors.h"

#include <juce_events/juce_events.h>

TarvoShownErrors& TarvoShownErrors::Instance()
{
    static TarvoShownErrors errors;
    return errors;
}

bool TarvoShownErrors::Begin(int32_t code, const std::wstring& message, bool lingering)
{
    std::lock_guard<std::mutex> guard(mutex_);
    return shown_.emplace(std::make_pair(code, message), lingering).second;
}

void TarvoShownErrors::End(int32_t code, const std::wstring& message)
{
    bool lingering = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto found = shown_.find({code, message});
        lingering = found != shown_.end() && found->second;
    }
    // The work that raised a lingering error goes on when its dialog closes; what it raises next
    // for the same cause belongs to the same failure.
    if (!lingering || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        Forget(code, message);
        return;
    }
    // A loop that no longer takes messages is ending the program: what the shutdown meets for
    // the same cause is the same failure again, and stays shown until the plug-in's session ends.
    juce::MessageManager::callAsync([this, code, message] { Forget(code, message); });
}

void TarvoShownErrors::Clear()
{
    std::lock_guard<std::mutex> guard(mutex_);
    shown_.clear();
}

void TarvoShownErrors::Forget(int32_t code, const std::wstring& message)
{
    std::lock_guard<std::mutex> guard(mutex_);
    shown_.erase({code, message});
}
