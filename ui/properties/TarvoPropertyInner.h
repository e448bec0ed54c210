#pragma once
// What every editor kind's inner component shares: the owning row and its record, the optional
// operator box, the layout of the value widget under it, and the editing contract each kind
// fills in. Commit, then notify: a user's change is written into the record first and the
// row's listeners hear of it after; the saved value moves only with MarkSaved, Revert and
// SetValueText.

#include "ui/properties/TarvoOperatorFilterComponent.h"
#include "ui/properties/TarvoPropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TarvoPropertyInner : public juce::Component
{
public:
    TarvoPropertyInner(TarvoPropertyComponent& owner, bool withOperator);
    ~TarvoPropertyInner() override;

    int GetOperator() const;
    void SetOperator(int id);
    TarvoOperatorFilterComponent* GetOperatorBox() const { return operatorBox_.get(); }

    virtual void CommitValue() = 0;
    virtual bool IsModified() const = 0;
    virtual void MarkSaved() = 0;
    virtual void Revert() = 0;
    virtual void SetValueText(const std::wstring& value, const std::wstring& secondValue) = 0;

    void resized() override;

protected:
    // The widget that fills the component, enabled when the record is editable, with the row's
    // component ID; call once from the kind's constructor.
    void AddValueWidget(juce::Component& widget);
    // With the operator flag: the box over the value widget (and second field, may be null).
    void AddOperatorBoxIfWanted(int32_t valueKinds, juce::Component* secondField);
    // Commit, then tell the row's listeners.
    void CommitAndNotify();

    TarvoPropertyComponent& owner_;
    TarvoProperty& property_;

private:
    bool withOperator_;
    juce::Component* valueWidget_ = nullptr;
    std::unique_ptr<TarvoOperatorFilterComponent> operatorBox_;
};

// Transparent outlines for text fields and combo boxes inside a row.
void MakeOutlineTransparent(juce::TextEditor& editor);
void MakeOutlineTransparent(juce::ComboBox& box);
