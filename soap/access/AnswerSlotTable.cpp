/*
 * Gathers an array's slots one by one in a runtime block, then copies them into one contiguous
 * table and repoints the id chains that ran through the old slots. Push comes before each item is
 * read, NoteReference or Pop after it, and Save once at the end. Save doesn't reset count_, so one
 * object serves one array.
 */
#include "soap/access/AnswerSlotTable.h"

#include "soap/bindings/SoapBindings.h"

#include <cstring>

xsd__anyType** AnswerSlotTable::Push()
{
    if (block_ == nullptr && (block_ = soap_alloc_block(context_)) == nullptr)
        return nullptr;
    auto* slot = static_cast<xsd__anyType**>(soap_push_block_max(context_, block_, sizeof(xsd__anyType*)));
    if (slot == nullptr)
        return nullptr;
    *slot = nullptr;
    ++count_;
    return slot;
}

void AnswerSlotTable::Pop()
{
    if (block_ == nullptr || count_ == 0)
        return;
    soap_pop_block(context_, block_);
    --count_;
}

void AnswerSlotTable::NoteReference(xsd__anyType** slot, const char* href)
{
    struct soap_ilist* entry = soap_lookup(context_, href);
    // The runtime puts the newest waiting place at the head of the chain, so this test holds only
    // right after the slot was read. The index below likewise relies on the slot being the last
    // one pushed.
    if (entry == nullptr || entry->link != static_cast<void*>(slot) || count_ == 0)
        return;
    waiting_.emplace(slot, count_ - 1);
    ++chains_[entry];
}

xsd__anyType** AnswerSlotTable::Save()
{
    if (count_ == 0)
    {
        LetGoOfBlocks();
        return nullptr;
    }
    const std::size_t bytes = sizeof(xsd__anyType*) * static_cast<std::size_t>(count_);
    auto* table = static_cast<xsd__anyType**>(soap_malloc(context_, bytes));
    if (table == nullptr)
        return nullptr;
    // The blocks in the order they were pushed, each freed once it is copied.
    std::size_t at = 0;
    for (char* piece = soap_first_block(context_, block_); piece != nullptr;
         piece = soap_next_block(context_, block_))
    {
        const std::size_t size = soap_block_size(context_, block_);
        std::memcpy(reinterpret_cast<char*>(table) + at, piece, size);
        at += size;
    }
    // Each chain from its newest link: a link that is one of these slots now leads to its copy,
    // where the rest of the chain goes on.
    for (const auto& [entry, slots] : chains_)
    {
        // Say slots 0 and 2 wait: the entry leads to slot 2, that to slot 0, that to an older
        // place. The entry is pointed at table + 2, whose copied content still names slot 0; that
        // becomes table + 0, and the walk stops at two moved.
        void** link = &entry->link;
        for (std::size_t moved = 0; moved < slots && *link != nullptr;)
        {
            const auto waiting = waiting_.find(*link);
            if (waiting == waiting_.end())
            {
                // A place outside this array keeps its address, so it is stepped over without
                // being counted.
                link = static_cast<void**>(*link);
                continue;
            }
            void** copy = reinterpret_cast<void**>(table + waiting->second);
            *link = copy;
            link = copy;
            ++moved;
        }
    }
    LetGoOfBlocks();
    return table;
}

void AnswerSlotTable::LetGoOfBlocks()
{
    if (block_ == nullptr)
        return;
    // soap_next_block frees the piece it leaves, so the loop needs no body.
    for (char* piece = soap_first_block(context_, block_); piece != nullptr;
         piece = soap_next_block(context_, block_))
        ;
    // Unlinked before it is freed, or the context's list would keep a dangling pointer. Other
    // blocks may be open in front of it.
    for (struct soap_blist** at = &context_->blist; *at != nullptr; at = &(*at)->next)
        if (*at == block_)
        {
            *at = block_->next;
            break;
        }
    SOAP_FREE(context_, block_);
    block_ = nullptr;
    // The keys are addresses inside the freed blocks.
    waiting_.clear();
    chains_.clear();
}

AnswerBlockHold::AnswerBlockHold(struct soap* context) : context_(context), block_(soap_alloc_block(context))
{
}

void AnswerBlockHold::Release()
{
    // Does nothing if no block was obtained or it was already released.
    if (block_ != nullptr)
        soap_end_block(context_, block_);
    block_ = nullptr;
}
