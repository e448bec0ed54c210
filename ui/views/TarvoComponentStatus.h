#pragma once
// A panel whose layout is remembered on the server. The key under which its state text is kept
// follows the component's place in the component tree, so the same panel finds its layout again
// in the next session.

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

class TarvoComponentStatus
{
public:
    explicit TarvoComponentStatus(juce::Component* owner) : owner_(owner) {}
    virtual ~TarvoComponentStatus() = default;

    // The ids of the ancestors that have one, outermost first, each followed by "/", then the
    // component's own id (so an empty own id leaves the key ending in "/").
    virtual std::wstring GetStatusKey() const;
    // One XML element on one line.
    virtual std::wstring GetStatus() const = 0;
    // An empty text, one that does not parse or one of another element changes nothing.
    virtual void SetStatus(const std::wstring& status) = 0;

    // Where the key's walk starts instead of the parent, so a component that is not shown (and
    // has no parent) keeps its key. Null goes back to the parent.
    void SetSubstituteAncestor(juce::Component* ancestor) { substituteAncestor_ = ancestor; }

protected:
    juce::Component* GetOwner() const { return owner_; }

private:
    juce::Component* owner_;
    juce::Component::SafePointer<juce::Component> substituteAncestor_;
};
