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
    // A session that ends before the loop turns has cleared the error already; the forgetting
    // then leaves alone the same error taken as shown by the next session.
    std::uint64_t session = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        session = session_;
    }
    juce::MessageManager::callAsync(
        [this, code, message, session]
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (session_ == session)
                shown_.erase({code, message});
        });
}

void TarvoShownErrors::Clear()
{
    std::lock_guard<std::mutex> guard(mutex_);
    shown_.clear();
    ++session_;
}

void TarvoShownErrors::Forget(int32_t code, const std::wstring& message)
{
    std::lock_guard<std::mutex> guard(mutex_);
    shown_.erase({code, message});
}
