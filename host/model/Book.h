#pragma once
// Books: each open book is a database of its own whose content entries name document files, in
// book order, saved in the host's file format as a book. The application's book list holds the
// open ones in the order they were opened.

#include "host/model/Database.h"

#include <memory>
#include <vector>

namespace host
{
class TARVO_HOST_API Book : public Database
{
public:
    Book();
    // Throws HostError for a tree that is not a book.
    explicit Book(juce::ValueTree root);

    const juce::File& GetFile() const { return file_; }
    void SetFile(const juce::File& file) { file_ = file; }

    // The content entries, in book order.
    std::vector<UID> GetContents() const;
    int GetContentCount() const { return static_cast<int>(GetContents().size()); }
    juce::File GetContentFile(UID entry) const;
    // Appends an entry for the document file. Throws HostError when it is not a document of
    // this host.
    UID AddContent(const juce::File& document);
    // Throws HostError for a UID that is not a content entry of this book.
    void RemoveContent(UID entry);

private:
    juce::File file_;
};

class TARVO_HOST_API BookList
{
public:
    ~BookList();

    // A new empty book saved to the file, replacing a file that is there, and opened. Throws
    // HostError when it cannot be saved or a book with that file is already open.
    Book& New(const juce::File& file);
    // Opens the book file; a book already open is returned as it is. Throws HostError for a
    // missing file or one that is not a book of this host.
    Book& Open(const juce::File& file);
    // Throws HostError when it cannot be saved; the book then stays as it was.
    void Save(Book& book);
    // Closes without saving.
    void Close(Book& book);

    int GetCount() const { return static_cast<int>(books_.size()); }
    Book* GetAt(int index) const;
    Book* Find(const juce::File& file) const;

private:
    Book& Add(std::unique_ptr<Book> book, const juce::File& file);

    std::vector<std::unique_ptr<Book>> books_;
};
} // namespace host
