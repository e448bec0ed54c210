#pragma once
// While it lasts, the saves of documents keep their files only: the plug-in's own saves that go
// with opening a document (its keep in the local repository, a check-out's record of its state in
// the file) never write content edits the user has not saved, which stay the documents' unsaved
// work. Puts back the state it found; guards nest.

class TarvoDocumentFileOnly
{
public:
    TarvoDocumentFileOnly();
    virtual ~TarvoDocumentFileOnly();
    TarvoDocumentFileOnly(const TarvoDocumentFileOnly&) = delete;
    TarvoDocumentFileOnly& operator=(const TarvoDocumentFileOnly&) = delete;

private:
    bool previous_ = false;
};
