#pragma once
// The application: its open documents, libraries and books, the front document, the selection in
// it (page items, or a range of text in a frame), the selection manager that selection suites
// attach to, and the document operations (new, open, save, save as, close) with their signals to
// responders.

#include "host/kernel/HostObject.h"
#include "host/kernel/Responders.h"
#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/model/Library.h"
#include "host/model/PageItemClipboard.h"
#include "host/output/PdfPresets.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace host
{
using ToolClass = uint32_t;
inline constexpr ToolClass kPointerToolClass = 0x1D001;
inline constexpr ToolClass kTextToolClass = 0x1D010;

class TARVO_HOST_API Application : public HostObject
{
public:
    explicit Application(ImplementationRegistry& implementations);
    ~Application() override;

    ResponderRegistry& GetResponders() { return responders_; }

    // A new document with one layer, one master spread and pageCount spreads of one page.
    Document& NewDocument(const std::wstring& name, int pageCount = 1, double pageWidth = 595.0,
                          double pageHeight = 842.0);
    // Throws HostError when the file is not a readable host document. An open file becomes
    // the front document again. A document opened without a layout view (only to be read)
    // does not become the front document.
    Document& OpenDocument(const juce::File& file, bool withLayoutView = true);
    // Throws HostError for a document that was never saved; see SaveDocumentAs.
    void SaveDocument(Document& document);
    // The document's save-as setting becomes the command's (0 unless given).
    void SaveDocumentAs(Document& document, const juce::File& file,
                        std::optional<uint32_t> saveAsSetting = {});
    // Writes the document to another file and leaves it as it was. Between the signals before and
    // after, the copy is opened without a layout view (so responders hear its open, of the file),
    // saved and closed, so what they change in it on opening is in the file. The copy opens from
    // the document's tree, and its save writes it whole into a temporary beside the file and
    // renames that into place: the copy is written once, and the file keeps what it held until
    // then, so a copy whose open or save fails leaves it so. The signal after ends the step
    // whether or not the copy was saved (what failed is thrown after it). Throws HostError for the
    // file of an open document (also through links and linked folders), before any signal.
    void SaveACopy(Document& document, const juce::File& file);
    void CloseDocument(Document& document);
    void CloseAll();

    // A command sequence over the whole application: every open document, and every one made or
    // opened while it lasts, takes part, and each one's changes become one undo step. Nests;
    // only the outermost pair counts.
    void BeginCommandSequence(const juce::String& name);
    void EndCommandSequence();
    bool IsInCommandSequence() const { return sequenceDepth_ > 0; }

    std::vector<Document*> GetDocuments() const;
    Document* GetFrontDocument() const { return front_; }
    void SetFrontDocument(Document* document);
    Document* FindDocument(const juce::File& file) const;
    bool IsOpen(const Document* document) const;

    // The selection of page items in the front document; empty while text is selected.
    const UIDList& GetSelection() const { return selection_; }
    // Throws HostError when an item is not in the front document.
    void SetSelection(const std::vector<UID>& items);
    void ClearSelection();

    // A caret (start equal to end) or a range in the text of a frame of the front document.
    struct TextSelection
    {
        UID frame = kInvalidUID;
        int start = 0;
        int end = 0;
        friend bool operator==(const TextSelection&, const TextSelection&) = default;
    };
    // Replaces the selection of page items. Throws HostError unless the frame is a text frame of
    // the front document and the range lies in its story.
    void SetTextSelection(UID frame, int start, int end);
    // A frame of kInvalidUID when no text is selected.
    const TextSelection& GetTextSelection() const { return textSelection_; }

    // Where plug-ins attach the suites that answer for the selection.
    HostObject& GetSelectionManager() { return selectionManager_; }
    int AddSelectionListener(std::function<void(const UIDList&)> listener);
    void RemoveSelectionListener(int token);

    LibraryList& GetLibraries() { return libraries_; }
    // The tool box: the active tool by its class (kPointerToolClass or kTextToolClass).
    void SetActiveTool(ToolClass tool) { activeTool_ = tool; }
    ToolClass GetActiveTool() const { return activeTool_; }

    // The substitute never converts documents in the background while opening them.
    bool IsConvertingDocuments() const { return false; }

    BookList& GetBooks() { return books_; }
    PageItemClipboard& GetClipboard() { return clipboard_; }
    PdfPresetList& GetPdfPresets() { return pdfPresets_; }

private:
    void Signal(DocumentSignal signal, Document* document, const juce::File& file);
    // Saves the document between its save's signals, `write` writing it to its file.
    void SaveDocument(Document& document, const std::function<void()>& write);
    // The document read from a file becomes one of the open ones, bound to the file.
    Document& AddOpened(const juce::File& file, const juce::ValueTree& root, std::shared_ptr<HostFile> read,
                        bool withLayoutView);
    // The file, or the one its links lead to, is that of an open document.
    bool HoldsOpenDocument(const juce::File& file) const;
    void NotifySelection();
    void JoinSequence(Document& document);

    ResponderRegistry responders_;
    LibraryList libraries_;
    BookList books_;
    PageItemClipboard clipboard_;
    PdfPresetList pdfPresets_;
    std::vector<std::unique_ptr<Document>> documents_;
    Document* front_ = nullptr;
    UIDList selection_;
    TextSelection textSelection_;
    HostObject selectionManager_{"selection manager"};
    std::vector<std::pair<int, std::function<void(const UIDList&)>>> selectionListeners_;
    ToolClass activeTool_ = kPointerToolClass;
    int nextToken_ = 1;
    int sequenceDepth_ = 0;
    juce::String sequenceName_;
    std::vector<Document*> inSequence_;
};
} // namespace host
