/*
 * Owns the open documents and carries each through its life, sending responders a signal before
 * and after each step. New and opened documents are added to the list, join a running command
 * sequence and may come to the front; closing takes them out of all three. The selection belongs
 * to the front document, so a change of front empties it, and each change is passed on to the
 * listeners. A step that throws midway skips its closing signal, except when saving a copy, where
 * that signal is sent either way.
 */
#include "host/kernel/Application.h"

#include "host/files/DocumentFile.h"
#include "host/files/FilePlaces.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace host
{
Application::Application(ImplementationRegistry& implementations)
    : HostObject("application", &implementations), responders_(implementations)
{
}

Application::~Application()
{
    // Plug-in add-ins go before the documents they may observe.
    DestroyImplementations();
    // Unlike CloseAll, this sends no close signals.
    documents_.clear();
}

void Application::Signal(DocumentSignal signal, Document* document, const juce::File& file)
{
    responders_.Signal(SignalData{signal, document, file});
}

Document& Application::NewDocument(const std::wstring& name, int pageCount, double pageWidth,
                                   double pageHeight)
{
    Signal(DocumentSignal::BeforeNew, nullptr, {});
    auto document = std::make_unique<Document>(name);
    const Bounds pageBounds{0.0, 0.0, pageWidth, pageHeight};
    document->CreateLayer(L"Layer 1");
    const UID master = document->CreateMasterSpread(L"A-Master");
    document->AddPage(master, pageBounds);
    for (int i = 0; i < pageCount; ++i)
    {
        const UID spread = document->CreateSpread();
        document->SetAppliedMaster(document->AddPage(spread, pageBounds), master);
    }
    // Setting a document up is not an edit the user can undo.
    document->GetUndoManager().clearUndoHistory();
    // The building calls above count as changes too, so the flag is reset for the new document to
    // start unmodified.
    document->SetModified(false);
    documents_.push_back(std::move(document));
    Document& made = *documents_.back();
    // Joins only after the history is cleared, so that a running sequence opens its step on the
    // finished document.
    JoinSequence(made);
    SetFrontDocument(&made);
    Signal(DocumentSignal::AfterNew, &made, {});
    return made;
}

Document& Application::OpenDocument(const juce::File& file, bool withLayoutView)
{
    // A second open of the same file returns the document already held, with no signals and
    // without reading the file again; its unsaved changes stay.
    if (Document* open = FindDocument(file))
    {
        if (withLayoutView)
        {
            open->State().hasLayoutView = true;
            SetFrontDocument(open);
        }
        return *open;
    }
    Signal(DocumentSignal::BeforeOpen, nullptr, file);
    DocumentFile::Opened read = DocumentFile::Open(file, FileKind::Document);
    Document& opened = AddOpened(file, read.root, std::move(read.file), withLayoutView);
    Signal(DocumentSignal::AfterOpen, &opened, file);
    return opened;
}

Document& Application::AddOpened(const juce::File& file, const juce::ValueTree& root,
                                 std::shared_ptr<HostFile> read, bool withLayoutView)
{
    auto document = std::make_unique<Document>(file.getFileNameWithoutExtension().toWideCharPointer(), root);
    document->SetFile(file);
    document->SetHostFile(std::move(read));
    document->SetModified(false);
    document->State().hasLayoutView = withLayoutView;
    documents_.push_back(std::move(document));
    Document& opened = *documents_.back();
    JoinSequence(opened);
    // Without a layout view the front document and its selection stay as they are.
    if (withLayoutView)
        SetFrontDocument(&opened);
    return opened;
}

void Application::SaveDocument(Document& document)
{
    SaveDocument(document, [&] { DocumentFile::Save(document, document.GetFile(), FileKind::Document); });
}

void Application::SaveDocument(Document& document, const std::function<void()>& write)
{
    if (document.GetFile() == juce::File())
        throw HostError("the document has never been saved; it needs a file name");
    Signal(DocumentSignal::BeforeSave, &document, document.GetFile());
    // If the write throws, the document keeps its modified flag and no signal after the save is
    // sent.
    write();
    document.SetModified(false);
    Signal(DocumentSignal::AfterSave, &document, document.GetFile());
}

void Application::SaveDocumentAs(Document& document, const juce::File& file,
                                 std::optional<uint32_t> saveAsSetting)
{
    Signal(DocumentSignal::BeforeSaveAs, &document, file);
    // An omitted setting counts as 0: a document holding 5 and saved without one goes to 0. It is
    // set ahead of the save, so the document already carries it while being written.
    if (document.GetSaveAsSetting() != saveAsSetting.value_or(0))
        document.SetSaveAsSetting(saveAsSetting.value_or(0));
    DocumentFile::Save(document, file, FileKind::Document);
    // Bound to the new file and name only once the save has returned; a failed save leaves the
    // document with its old ones.
    document.SetFile(file);
    document.SetName(file.getFileNameWithoutExtension().toWideCharPointer());
    document.SetModified(false);
    Signal(DocumentSignal::AfterSaveAs, &document, file);
}

void Application::SaveACopy(Document& document, const juce::File& file)
{
    if (HoldsOpenDocument(file))
        throw HostError("a copy cannot replace an open document's file");
    Signal(DocumentSignal::BeforeSaveACopy, &document, file);
    // Stays null until the copy is among the open documents, which tells the handler below whether
    // there is one to close.
    Document* copy = nullptr;
    try
    {
        // The copy opens from the document's tree as the document at the name, so the document
        // stays bound to its own file with its pending changes; only the copy's own save writes
        // it, whole and once, with what responders changed in it as it opened, beside the name,
        // and renames it there. Refused, failing or cut before, it leaves the name holding what it
        // held.
        DocumentFile::Staged staged(file, FileKind::Document);
        Signal(DocumentSignal::BeforeOpen, nullptr, file);
        // A deep copy of the tree, so what responders change in the copy does not reach the
        // document. It has no host file of its own.
        copy = &AddOpened(file, document.GetRoot().createCopy(), nullptr, false);
        Signal(DocumentSignal::AfterOpen, copy, file);
        SaveDocument(*copy, [&] { staged.Save(*copy); });
    }
    catch (...)
    {
        // The copy's step is over unsaved: what responders noted for it goes, so that a later
        // open of the file at that name is not taken for the copy.
        if (copy != nullptr)
            CloseDocument(*copy);
        // A responder that throws here must not hide the reason the copy failed, so its exception
        // is dropped and the first one is rethrown.
        try
        {
            Signal(DocumentSignal::AfterSaveACopy, &document, file);
        }
        catch (...)
        {
        }
        throw;
    }
    CloseDocument(*copy);
    Signal(DocumentSignal::AfterSaveACopy, &document, file);
}

void Application::CloseDocument(Document& document)
{
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [&](const auto& d) { return d.get() == &document; });
    if (it == documents_.end())
        return;
    // Copied now, because the signal after the close needs it when the document is already
    // destroyed.
    const juce::File file = document.GetFile();
    Signal(DocumentSignal::BeforeClose, &document, file);
    auto closing = std::move(*it);
    documents_.erase(it);
    // Otherwise the end of the sequence would call a document that no longer exists.
    std::erase(inSequence_, closing.get());
    // The document has left the list but is still alive here, so selection listeners run before it
    // is destroyed. The last document in the list takes the front, or none.
    if (front_ == closing.get())
        SetFrontDocument(documents_.empty() ? nullptr : documents_.back().get());
    closing.reset();
    Signal(DocumentSignal::AfterClose, nullptr, file);
}

void Application::CloseAll()
{
    while (!documents_.empty())
        CloseDocument(*documents_.back());
}

void Application::BeginCommandSequence(const juce::String& name)
{
    // Only the outermost call names the step and enrols the documents: begin "A", begin "B", end,
    // end takes the depth through 1, 2, 1, 0, and the step is called "A".
    if (sequenceDepth_++ > 0)
        return;
    sequenceName_ = name;
    for (const auto& document : documents_)
        JoinSequence(*document);
}

void Application::EndCommandSequence()
{
    // An end without a begin is ignored, so the depth does not fall below 0.
    if (sequenceDepth_ == 0 || --sequenceDepth_ > 0)
        return;
    for (Document* document : inSequence_)
        document->EndCommandSequence();
    inSequence_.clear();
}

void Application::JoinSequence(Document& document)
{
    if (sequenceDepth_ == 0)
        return;
    document.BeginCommandSequence(sequenceName_);
    inSequence_.push_back(&document);
}

std::vector<Document*> Application::GetDocuments() const
{
    std::vector<Document*> result;
    for (const auto& d : documents_)
        result.push_back(d.get());
    return result;
}

bool Application::IsOpen(const Document* document) const
{
    // Compares addresses only, so a pointer to a document already closed may be asked about.
    return std::any_of(documents_.begin(), documents_.end(),
                       [&](const auto& d) { return d.get() == document; });
}

void Application::SetFrontDocument(Document* document)
{
    if (document != nullptr && !IsOpen(document))
        throw HostError("the document is not open");
    // Setting the same front document again keeps its selection and notifies nobody.
    if (front_ == document)
        return;
    front_ = document;
    selection_ = UIDList{front_, {}};
    textSelection_ = {};
    NotifySelection();
}

bool Application::HoldsOpenDocument(const juce::File& file) const
{
    const std::string path = file.getFullPathName().toStdString();
    // FindDocument compares the files as given; the second test also catches another path leading
    // to the same file. Documents never saved have no file and are passed over.
    return FindDocument(file) != nullptr ||
           std::any_of(documents_.begin(), documents_.end(),
                       [&](const auto& d) {
                           return d->GetFile() != juce::File() &&
                                  NameOneFile(d->GetFile().getFullPathName().toStdString(), path);
                       });
}

Document* Application::FindDocument(const juce::File& file) const
{
    for (const auto& d : documents_)
        if (d->GetFile() != juce::File() && d->GetFile() == file)
            return d.get();
    return nullptr;
}

void Application::SetSelection(const std::vector<UID>& items)
{
    if (front_ == nullptr)
        throw HostError("there is no front document to select in");
    // All items are checked before anything is stored, so a refused call leaves the old selection
    // in place.
    for (UID uid : items)
        if (!front_->Contains(uid))
            throw HostError("UID " + std::to_string(uid) + " is not in the front document");
    selection_ = UIDList{front_, items};
    textSelection_ = {};
    NotifySelection();
}

void Application::ClearSelection()
{
    selection_ = UIDList{front_, {}};
    textSelection_ = {};
    NotifySelection();
}

void Application::SetTextSelection(UID frame, int start, int end)
{
    if (front_ == nullptr)
        throw HostError("there is no front document to select in");
    const UID story = front_->Contains(frame) ? TextStories::GetStory(*front_, frame) : kInvalidUID;
    if (story == kInvalidUID)
        throw HostError("UID " + std::to_string(frame) + " is not a text frame of the front document");
    // The end must stay below the story's length: with a length of 5, a caret at 4 is accepted and
    // one at 5 refused.
    if (start < 0 || end < start || end >= TextStories::GetLength(*front_, story))
        throw HostError("the text selection lies outside the story");
    selection_ = UIDList{front_, {}};
    textSelection_ = {frame, start, end};
    NotifySelection();
}

int Application::AddSelectionListener(std::function<void(const UIDList&)> listener)
{
    selectionListeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void Application::RemoveSelectionListener(int token)
{
    std::erase_if(selectionListeners_, [token](const auto& l) { return l.first == token; });
}

void Application::NotifySelection()
{
    // Works on a copy, so a listener may add or remove listeners while it runs. One removed during
    // the round is still called in it, and one added waits for the next.
    const auto listeners = selectionListeners_;
    for (const auto& [token, listener] : listeners)
        listener(selection_);
}
} // namespace host
