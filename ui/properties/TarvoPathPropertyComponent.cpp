/*
 * Edits a folder path in a property row. FolderField keeps JUCE's field but takes over its browse
 * button, so a click goes to Browse and from there to the user interface of the current session
 * or, without one, to the interactive front end. A folder picked there is set with a synchronous
 * notification, which reaches filenameComponentChanged and so the commit. ShowPath changes the
 * field without notifying, which lets the row load and revert quietly.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "host/kernel/Session.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/UserInterface.h"

namespace
{
// The field's name is chosen, never typed; it names a folder to read from.
constexpr bool kCanEditName = false;
constexpr bool kIsDirectory = true;
constexpr bool kIsForSaving = false;

// A folder field whose browse button asks the host's chooser front end (windows, or a
// script's `choose`) instead of opening JUCE's chooser itself.
class FolderField final : public juce::FilenameComponent
{
public:
    FolderField()
        : juce::FilenameComponent(juce::String(), juce::File(), kCanEditName, kIsDirectory, kIsForSaving,
                                  "*.*", juce::String(), juce::String())
    {
        // The base constructor cannot reach the override below, so the first button is routed
        // here.
        RouteBrowseButton();
    }

    void lookAndFeelChanged() override
    {
        // The base replaces its browse button here, and the new one comes with JUCE's own click
        // handler again; the routing has to follow it.
        juce::FilenameComponent::lookAndFeelChanged();
        RouteBrowseButton();
    }

    // Also names the button after the field, once the field has its ID.
    void RouteBrowseButton()
    {
        // The button is private to the base class, so it is searched among the children by type;
        // the path box is no juce::Button and is passed over.
        for (juce::Component* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
            {
                button->setComponentID(getComponentID().isEmpty() ? juce::String()
                                                                  : getComponentID() + ".browse");
                button->onClick = [this] { Browse(); };
            }
    }

    void Browse()
    {
        const host::FileRequest request{
            host::FileRequest::Mode::Folder, L"Choose a folder", getCurrentFile(), {}};
        std::optional<juce::File> folder;
        if (auto* session = host::GetExecutionContextSession())
            folder = session->GetUserInterface().ChooseFile(request);
        else
            folder = host::InteractiveFrontEnd().ChooseFile(request);
        // An empty answer leaves the field and the property untouched. The false keeps the folder
        // out of the field's list of recent files.
        if (folder)
            setCurrentFile(*folder, false, juce::sendNotificationSync);
    }

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FolderField)
};
} // namespace

// The value is the folder's full path; a chosen folder commits and notifies.
class TarvoPathPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                   public juce::FilenameComponentListener
{
public:
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator)
    {
        ShowPath(property_.GetTextValue());
        field_.addListener(this);
        AddValueWidget(field_);
        // The field had no ID when it was constructed; routing again gives the button an ID built
        // from the one the field has now.
        field_.RouteBrowseButton();
        AddOperatorBoxIfWanted(TarvoOperatorKind::Path, nullptr);
        MarkSaved();
    }

    ~InternalWrapperComponent() override { field_.removeListener(this); }

    void filenameComponentChanged(juce::FilenameComponent*) override { CommitAndNotify(); }

    void CommitValue() override { property_.SetTextValue(CurrentPath()); }
    bool IsModified() const override { return CurrentPath() != saved_; }
    void MarkSaved() override { saved_ = CurrentPath(); }
    void Revert() override
    {
        ShowPath(saved_);
        MarkSaved();
    }
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        // MarkSaved and CommitValue both read the field, so the path has to be shown first.
        ShowPath(value);
        MarkSaved();
        CommitValue();
    }

private:
    std::wstring CurrentPath() const
    {
        const juce::File file = field_.getCurrentFile();
        return file == juce::File() ? std::wstring()
                                    : std::wstring(file.getFullPathName().toWideCharPointer());
    }

    void ShowPath(const std::wstring& path)
    {
        const juce::String text(path.c_str());
        // juce::File expects an absolute path, so a relative or empty text is replaced by an empty
        // File.
        field_.setCurrentFile(juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File(), false,
                              juce::dontSendNotification);
    }

    FolderField field_;
    std::wstring saved_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoPathPropertyComponent::TarvoPathPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
