#pragma once
// The program's components carry JUCE's leak detector: an object of the class never deleted
// shows at exit as a failed assertion in JUCE's log, which the test programs turn into a failure.
// JUCE's own macro is compiled out unless JUCE_CHECK_MEMORY_LEAKS is set for the whole of JUCE,
// and the shared JUCE library would then count its own classes twice, once in each shared object
// that inlines their constructors or destructors; this one puts the detector into our classes
// only.

#include <juce_core/juce_core.h>

#define TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Class)                                                 \
    JUCE_DECLARE_NON_COPYABLE(Class)                                                                         \
    friend class juce::LeakedObjectDetector<Class>;                                                          \
    static const char* getLeakedObjectClassName() noexcept                                                   \
    {                                                                                                        \
        return #Class;                                                                                       \
    }                                                                                                        \
    juce::LeakedObjectDetector<Class> JUCE_JOIN_MACRO(leakDetector, __LINE__);
