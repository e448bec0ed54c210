#pragma once
// Suspends the plug-in's document observers for the length of a multi-step document change
// and puts back the state it found. Guards nest.

class TarvoDBObserverLocker
{
public:
    TarvoDBObserverLocker();
    virtual ~TarvoDBObserverLocker();
    TarvoDBObserverLocker(const TarvoDBObserverLocker&) = delete;
    TarvoDBObserverLocker& operator=(const TarvoDBObserverLocker&) = delete;

private:
    bool previous_ = false;
};
