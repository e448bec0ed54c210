/*
 * A small form with one labelled text field, filled with a suggested name. The caller reads
 * GetName after the dialog has been confirmed; Validate refuses an empty field with a message.
 */
#include "ui/filters/TarvoChoiseFilterNameDialog.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

TarvoChoiseFilterNameDialog::TarvoChoiseFilterNameDialog(const std::wstring& initialName)
    : NorlaJuceDialogComponent(3), label_("lbTemplateName", TranslateText(L"Filter Name:").c_str()),
      name_("teTemplateName")
{
    name_.setComponentID("teTemplateName");
    GetOkButton()->setComponentID("ok");
    GetCancelButton()->setComponentID("cancel");
    addAndMakeVisible(label_);
    addAndMakeVisible(name_);
    rows_.AddRow(label_, name_);
    // The suggestion may be empty, for instance when no filter is selected in the bar's combo.
    name_.setText(initialName.c_str(), juce::sendNotification);
    setSize(340, 100);
}

std::wstring TarvoChoiseFilterNameDialog::GetName() const
{
    return name_.getText().toWideCharPointer();
}

void TarvoChoiseFilterNameDialog::resized()
{
    rows_.PerformLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}

bool TarvoChoiseFilterNameDialog::Validate()
{
    // Only a text of no characters is refused; a name made of spaces passes.
    if (!name_.getText().isEmpty())
        return true;
    ShowMessage(2, TranslateText(L"Tarvo").c_str(),
                TranslateText(L"You should write the name of the filter to save.").c_str());
    return false;
}
