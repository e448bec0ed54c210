#pragma once
// The "Create EI" dialog: the new entity's type, XML schema, name and template flag. It reads
// the types once and the chosen type's schemas (with its default) from the server, and proposes
// a name from the type and the page until the user types one of their own.

#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include "host/kernel/HostTypes.h"

#include <string>

class TarvoCreateEIComponent final : public NorlaJuceDialogComponent, public juce::ComboBox::Listener
{
public:
    // A box whose plain Return goes to the dialog's OK instead of opening its list.
    class ComboBoxNoReturnKey final : public TarvoComboBox
    {
    public:
        using TarvoComboBox::TarvoComboBox;
        bool keyPressed(const juce::KeyPress& key) override;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComboBoxNoReturnKey)
    };

    TarvoCreateEIComponent();
    ~TarvoCreateEIComponent() override;

    void SetContext(const host::UIDRef& document, int32_t pageId, const std::wstring& pageText);
    std::wstring GetName() const;
    int GetTypeId() const { return typeBox_.getSelectedId(); }
    int GetSchemaId() const { return schemaBox_.getSelectedId(); }
    int IsTemplate() const { return template_.getToggleState() ? 1 : 0; }

    void comboBoxChanged(juce::ComboBox* box) override;
    bool Validate() override;
    void resized() override;

    juce::ComboBox& GetTypeBox() { return typeBox_; }
    juce::ComboBox& GetSchemaBox() { return schemaBox_; }
    juce::TextEditor& GetNameField() { return name_; }

private:
    void FillTypes();
    void FillSchemas(int typeId);
    void UpdateDefaultName();

    std::wstring proposed_;
    host::UIDRef document_;
    int32_t pageId_ = 0;
    std::wstring pageText_;
    TarvoTextEditor name_{"new text editor"};
    TarvoLabel nameLabel_{"name label", {}};
    TarvoLabel schemaLabel_{"schema label", {}};
    ComboBoxNoReturnKey schemaBox_{"schema combo"};
    TarvoLabel typeLabel_{"type label", {}};
    ComboBoxNoReturnKey typeBox_{"type combo"};
    TarvoToggle template_{{}};
    TarvoLabel templateLabel_{"template label", {}};
    FormRowLayout form_;
};
