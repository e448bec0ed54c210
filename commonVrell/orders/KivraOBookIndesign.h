#pragma once
// Binds server documents into one host book: the book of the requested name in the user's
// temporary repository folder (or the open book of that name, emptied first) gets the open
// layout documents among the requested ones, in the order of their first requested page, and
// is saved. Documents that are not open are left out without a word.

#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KivraOBookIndesign : public KivraOrden
{
public:
    explicit KivraOBookIndesign(bool signalWhenDone);

    // A name from outside: it must make one safe file name, or the run refuses it.
    void SetBookName(const std::wstring& name) { bookName_ = name; }
    // Pages keep the order given, duplicates included.
    void AddPage(int32_t documentId, int32_t pageId) { documents_[documentId].push_back(pageId); }

    void Ejecutar() override;

    static constexpr const wchar_t* kBookExtension = L".indb";

private:
    std::map<int32_t, std::vector<int32_t>> documents_;
    std::wstring bookName_;
};
