/*
 * Fills and checks the form for a new EI. The constructor loads the types from the server and, if
 * one is already selected, that type's schemas. A later change of type arrives in comboBoxChanged,
 * which empties the schema box, loads the new type's schemas and renews the proposed name.
 * SetContext supplies the document and page the proposal is built from, and a null document gets
 * no proposal. Validate refuses the form while the name, schema or type is missing.
 */
#include "ui/content/TarvoCreateEIComponent.h"

#include "commonVrell/document/KivraItemUtils.h"
#include "soap/Commands/SCGetEITypes.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"

namespace
{
// Types with a lower id are left out of the type box: 100 is skipped, 101 is offered.
constexpr int kFirstOfferedType = 101;
constexpr int kWarning = 2;
} // namespace

// Returning false leaves a plain Return unconsumed, so JUCE passes it on to the parent component.
// Return with a modifier, like other keys, still goes to the base class.
bool TarvoCreateEIComponent::ComboBoxNoReturnKey::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && !mods.isCommandDown())
        return false;
    return TarvoComboBox::keyPressed(key);
}

TarvoCreateEIComponent::TarvoCreateEIComponent() : NorlaJuceDialogComponent(3)
{
    nameLabel_.setText(Translated(L"Name:"), juce::dontSendNotification);
    schemaLabel_.setText(Translated(L"XML schema:"), juce::dontSendNotification);
    typeLabel_.setText(Translated(L"Type:"), juce::dontSendNotification);
    templateLabel_.setText(Translated(L"Is template:"), juce::dontSendNotification);
    name_.setComponentID("name");
    typeBox_.setComponentID("type");
    schemaBox_.setComponentID("schema");
    template_.setComponentID("template");
    for (TarvoLabel* label : {&nameLabel_, &schemaLabel_, &typeLabel_, &templateLabel_})
    {
        label->setJustificationType(juce::Justification::centredLeft);
        label->setEditable(false);
        addAndMakeVisible(label);
    }
    for (juce::Component* field :
         {static_cast<juce::Component*>(&name_), static_cast<juce::Component*>(&schemaBox_),
          static_cast<juce::Component*>(&typeBox_), static_cast<juce::Component*>(&template_)})
        addAndMakeVisible(field);
    typeBox_.addListener(this);
    schemaBox_.addListener(this);
    form_.AddRow(typeLabel_, typeBox_);
    form_.AddRow(schemaLabel_, schemaBox_);
    form_.AddRow(nameLabel_, name_);
    form_.AddRow(templateLabel_, template_);
    // The types must be loaded before GetTypeId is asked below. An id of 0 means nothing is
    // selected, and the schema box then stays empty.
    FillTypes();
    schemaBox_.ClearItems(juce::dontSendNotification);
    if (GetTypeId() != 0)
        FillSchemas(GetTypeId());
    // setSize calls resized, which lays out form_, so the rows have to be added before this.
    setSize(400, 200);
}

TarvoCreateEIComponent::~TarvoCreateEIComponent()
{
    typeBox_.removeListener(this);
    schemaBox_.removeListener(this);
}

void TarvoCreateEIComponent::FillTypes()
{
    SCGetEITypes command;
    TarvoServerCall call;
    // After a failed call the box gets no types, GetTypeId stays 0 and Validate refuses the form.
    if (!call.Perform(command, nullptr, true))
        return;
    for (int i = 0; i < command.GetRecordCount(); ++i)
    {
        SDEIType type;
        if (command.GetRecord(i, type) && type.Get(SDEIType::Id) >= kFirstOfferedType)
            typeBox_.AddPendingItem(type.Get(SDEIType::Name).c_str(), type.Get(SDEIType::Id));
    }
    typeBox_.CommitItems(true);
}

// Has no clearing step of its own: both callers empty the schema box first.
void TarvoCreateEIComponent::FillSchemas(int typeId)
{
    SCGetSchemas command;
    command.Set(SCGetSchemas::Item0, typeId);
    command.Set(SCGetSchemas::UserId, TarvoLoginData::Instance().GetUserId());
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return;
    const int32_t preselected = command.GetPreselectedSchemaId();
    int chosen = 0;
    for (int i = 0; i < command.Count(SCGetSchemas::Schemas); ++i)
    {
        SDSchema schema;
        if (!command.GetElement(SCGetSchemas::Schemas, i, schema))
            continue;
        schemaBox_.AddPendingItem(schema.Get(SDSchema::Name).c_str(), schema.Get(SDSchema::Id));
        // The server's default counts only if it is among the schemas received. With a default of
        // 7, the list 3, 7, 9 gives chosen 7, while 3, 9 leaves it 0 and no default is selected.
        if (schema.Get(SDSchema::Id) == preselected)
            chosen = preselected;
    }
    schemaBox_.CommitItems(true);
    // The notification also reaches comboBoxChanged, which ignores it because the box isn't
    // typeBox_.
    if (chosen != 0)
        schemaBox_.setSelectedId(chosen, juce::sendNotification);
}

void TarvoCreateEIComponent::SetContext(const host::UIDRef& document, int32_t pageId,
                                        const std::wstring& pageText)
{
    document_ = document;
    pageId_ = pageId;
    pageText_ = pageText;
    // Runs last because the proposal reads the three fields set above.
    UpdateDefaultName();
}

std::wstring TarvoCreateEIComponent::GetName() const
{
    return name_.getText().toWideCharPointer();
}

void TarvoCreateEIComponent::UpdateDefaultName()
{
    // Text that differs from the last proposal is the user's own and is kept. If "A" was proposed
    // and the field now says "B", a change of type leaves "B"; once the field is emptied, the next
    // change proposes again.
    const std::wstring typed = GetName();
    if (!typed.empty() && typed != proposed_)
        return;
    if (document_.IsNull())
        return;
    const std::wstring typeText = GetTypeId() != 0 ? typeBox_.getText().toWideCharPointer() : std::wstring();
    // Remembered in proposed_ so that the next call can tell this text from a typed one.
    proposed_ = KivraItemUtils::SuggestEIName(document_, typeText, GetTypeId(), pageId_, pageText_);
    name_.setText(proposed_.c_str(), false);
}

void TarvoCreateEIComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &typeBox_)
        return;
    // Cleared before the server is asked, so a failed load can't leave the previous type's schemas
    // on offer.
    schemaBox_.ClearItems(juce::dontSendNotification);
    TellingFailure("The entity type's choice",
                   [this]
                   {
                       if (GetTypeId() != 0)
                           FillSchemas(GetTypeId());
                       UpdateDefaultName();
                   });
}

bool TarvoCreateEIComponent::Validate()
{
    // Only the first gap is reported, in the order name, schema, type.
    const wchar_t* missing = nullptr;
    if (GetName().empty())
        missing = L"The name can't be empty.";
    else if (GetSchemaId() == 0)
        missing = L"You must select the schema.";
    else if (GetTypeId() == 0)
        missing = L"You must select the type.";
    if (missing == nullptr)
        return true;
    ShowMessage(kWarning, Translated(L"Create EI"), Translated(missing));
    return false;
}

void TarvoCreateEIComponent::resized()
{
    form_.PerformLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}
