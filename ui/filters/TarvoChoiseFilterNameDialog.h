#pragma once
// Asks for the name under which the filter bar saves the current values.

#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "host/ui/LeakDetector.h"

#include <string>

class TarvoChoiseFilterNameDialog final : public NorlaJuceDialogComponent
{
public:
    explicit TarvoChoiseFilterNameDialog(const std::wstring& initialName);

    std::wstring GetName() const;
    void resized() override;
    // Any name but an empty one.
    bool Validate() override;

private:
    TarvoLabel label_;
    TarvoTextEditor name_;
    FormRowLayout rows_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoChoiseFilterNameDialog)
};
