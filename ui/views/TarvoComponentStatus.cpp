/*
 * Builds the key from the inside out by prepending ancestor ids, so renaming an ancestor or moving
 * the component under another one changes where its state is stored.
 */
#include "ui/views/TarvoComponentStatus.h"

std::wstring TarvoComponentStatus::GetStatusKey() const
{
    std::wstring key = owner_->getComponentID().toWideCharPointer();
    const juce::Component* ancestor =
        substituteAncestor_ != nullptr ? substituteAncestor_.getComponent() : owner_->getParentComponent();
    for (; ancestor != nullptr; ancestor = ancestor->getParentComponent())
        if (const juce::String id = ancestor->getComponentID(); id.isNotEmpty())
            key = std::wstring(id.toWideCharPointer()) + L"/" + key;
    return key;
}
