/*
 * Puts a property component above an import button and keeps the button in step with the kind of
 * object the component reports. The constructor leaves the panel disabled and without children;
 * PostInit makes them. ObjectKindChanged then stores the reported kind, and a press of the button
 * imports through it.
 */
#include "plugin/views/TarvoObjectPropertyPalette.h"

#include "common/MessageCatalog.h"
#include "plugin/PluginLoginData.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/properties/objects/TarvoObjectProperty.h"

TarvoObjectPropertyPalette::TarvoObjectPropertyPalette()
{
    setOpaque(true);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setEnabled(false);
    setComponentID("SelectorPalette");
    // When Register answers false, PostInit runs here at once. Otherwise both children stay null
    // until it is called, which is why resized tests them.
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoObjectPropertyPalette::~TarvoObjectPropertyPalette()
{
    NorlaPostInitManager::Instance().Unregister(this);
    import_.reset();
    component_.reset();
}

void TarvoObjectPropertyPalette::PostInit()
{
    // Made before the component, whose kind reports use the button without a null test.
    import_ = std::make_unique<juce::TextButton>(TranslateText(L"Import").c_str());
    import_->setComponentID("importObjects");
    import_->addListener(this);
    addAndMakeVisible(*import_);
    component_ = std::make_unique<TarvoObjectPropertyComponent>();
    addAndMakeVisible(*component_);
    component_->AddObjectPropertyListener(this);
    if (!PluginLoginData::IsLocalLogin() && TarvoPrivileges::Instance().HasPrivilege(1087, 0, 0))
    {
        statusPending_ = true;
        setEnabled(true);
    }
    // A layout done before the children existed skipped them, so they are placed now.
    resized();
}

void TarvoObjectPropertyPalette::resized()
{
    if (component_ != nullptr)
        component_->setBounds(0, 0, getWidth(), getHeight() - 32);
    if (import_ != nullptr)
        import_->setBounds(8, getHeight() - 28, 120, 24);
    // The stored layout is restored once the palette has the size its view gives it: a divider
    // put into the component's starting size would be scaled down at the first real layout, a
    // little more at each start.
    if (statusPending_ && !getLocalBounds().isEmpty())
    {
        // Cleared before the call, so a resize during EnableStatus would not start it again.
        statusPending_ = false;
        component_->EnableStatus(true);
    }
}

void TarvoObjectPropertyPalette::ObjectKindChanged(const TarvoObjectProperty* objectProperty)
{
    // Null is stored too: the button keeps its last caption, but a press does nothing.
    kind_ = objectProperty;
    if (kind_ == nullptr)
        return;
    import_->setButtonText((TranslateText(L"Import ") + kind_->GetDisplayName()).c_str());
    import_->setEnabled(kind_->CanImport());
    component_->SetItemType(kind_->GetKind());
}

void TarvoObjectPropertyPalette::buttonClicked(juce::Button* button)
{
    if (button == import_.get() && kind_ != nullptr)
        TellingFailure("The library import", [this] { kind_->Import(); });
}
