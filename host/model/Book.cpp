/*
 * Builds books on the database: the root has the book type, and each content child carries the
 * full path of one document. BookList owns the open books. New and Open both look for the file in
 * the list before they go on to Add, so neither puts in a second Book for a file that is already
 * there.
 */
#include "host/model/Book.h"

#include "host/files/DocumentFile.h"
#include "host/kernel/HostError.h"

#include <algorithm>

namespace host
{
namespace
{
const juce::Identifier bookType{"Book"};
const juce::Identifier contentType{"BookContent"};
const juce::Identifier fileId{"file"};
} // namespace

Book::Book() : Database(bookType) {}

Book::Book(juce::ValueTree root) : Database(std::move(root))
{
    // The Database constructor has run by now, so a tree without the root UID was refused before
    // this check.
    if (!GetRoot().hasType(bookType))
        throw HostError("the database is not a book");
}

std::vector<UID> Book::GetContents() const
{
    std::vector<UID> entries;
    for (const auto& child : GetRoot())
        if (child.hasType(contentType))
            entries.push_back(GetUID(child));
    return entries;
}

juce::File Book::GetContentFile(UID entry) const
{
    const juce::ValueTree node = Find(entry);
    // An unknown UID gives an invalid node, which has no type, so it ends here with an empty file
    // as well.
    if (!node.hasType(contentType))
        return {};
    return juce::File(node.getProperty(fileId).toString());
}

UID Book::AddContent(const juce::File& document)
{
    // Reading the header is enough to refuse anything that is not a document.
    DocumentFile::Read(document, FileKind::Document);
    const UID entry = CreateObject(kRootUID, contentType);
    SetProperty(entry, fileId, document.getFullPathName());
    return entry;
}

void Book::RemoveContent(UID entry)
{
    if (!Find(entry).hasType(contentType))
        throw HostError("the object is not a content entry of the book");
    DeleteObject(entry);
}

BookList::~BookList() = default;

Book& BookList::New(const juce::File& file)
{
    if (Find(file) != nullptr)
        throw HostError("Cannot make the book " + file.getFullPathName().toStdString() + ": it is open");
    auto book = std::make_unique<Book>();
    // Written before Add, so a failed write leaves the list unchanged.
    DocumentFile::Write(file, FileKind::Book, book->GetRoot());
    return Add(std::move(book), file);
}

Book& BookList::Open(const juce::File& file)
{
    if (Book* open = Find(file))
        return *open;
    return Add(std::make_unique<Book>(DocumentFile::Read(file, FileKind::Book)), file);
}

Book& BookList::Add(std::unique_ptr<Book> book, const juce::File& file)
{
    book->SetFile(file);
    book->SetModified(false);
    books_.push_back(std::move(book));
    return *books_.back();
}

void BookList::Save(Book& book)
{
    DocumentFile::Write(book.GetFile(), FileKind::Book, book.GetRoot());
    // Reached only when the write did not throw, so a failed save leaves the modified flag alone.
    book.SetModified(false);
}

void BookList::Close(Book& book)
{
    // This destroys the Book, so the caller's reference is dead afterwards and later books move
    // down one index.
    std::erase_if(books_, [&](const auto& b) { return b.get() == &book; });
}

Book* BookList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? books_[static_cast<std::size_t>(index)].get() : nullptr;
}

Book* BookList::Find(const juce::File& file) const
{
    for (const auto& book : books_)
        if (book->GetFile() == file)
            return book.get();
    return nullptr;
}
} // namespace host
