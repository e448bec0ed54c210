#pragma once
// The slots of an array as it is read, collected in the runtime's blocks as the generated reader
// collects them, and saved into one table at the array's end in time proportional to them.
//
// The runtime's own save (soap_save_block with its flag set) walks the whole table of ids for
// every slot it moves, to move along whatever waits in the slot: a message of many ids made the
// reading of its lists quadratic. Of what the runtime keeps waiting, only one thing can be in a
// slot of an array of items: a reference to a value still to come (or still on the move), whose
// place the runtime chains up in the slot itself (soap_id_lookup). Each such slot is noted when
// its item has been read, and at the save only those chains are walked, each only as far as this
// array's slots go in it (the newest links come first, and this array's are all newer than what
// came before the array began). The block list is then let go without the runtime's walk of every
// id that ends the last open block.

#include <cstddef>
#include <unordered_map>

struct soap;
struct soap_blist;
struct soap_ilist;
class xsd__anyType;

class AnswerSlotTable
{
public:
    explicit AnswerSlotTable(struct soap* context) : context_(context) {}

    // A new empty slot at the end; null with the context's error when the runtime refuses it.
    xsd__anyType** Push();
    // Drops the last slot pushed, which was not read.
    void Pop();
    // After the item read into `slot` was a reference to the id `href` (the runtime's form, with
    // its "#"): remembers the slot when the runtime left it waiting in the id's chain.
    void NoteReference(xsd__anyType** slot, const char* href);
    // The slots as one table of the context (null for none), the chains that wait in them moved
    // along; the blocks are let go.
    xsd__anyType** Save();

    // How many slots were pushed and kept.
    int Count() const { return count_; }

private:
    void LetGoOfBlocks();

    struct soap* context_;
    struct soap_blist* block_ = nullptr;
    int count_ = 0;
    // The slots that wait in a chain, by their index; the chains, with how many of them wait in each.
    std::unordered_map<const void*, int> waiting_;
    std::unordered_map<struct soap_ilist*, std::size_t> chains_;
};

// A block of the runtime held open while a message's body is read: the runtime walks the whole
// table of ids each time its last open block ends (to mark that nothing moves any more), which in
// a body of many values outside any list (each string is read in a block of its own) is once per
// value. Released once, at the body's end; left to the runtime's clean-up when reading fails.
class AnswerBlockHold
{
public:
    explicit AnswerBlockHold(struct soap* context);
    void Release();

private:
    struct soap* context_;
    struct soap_blist* block_;
};
