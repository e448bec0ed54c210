#pragma once
// The runtime's walks of a message's ids while it reads the message, counted before they are taken.
// A list the runtime saves itself (soap_save_block with its flag set: a list read by a generated
// reader) walks every id held, and every place waiting in one, once for each of its items; so does
// the end of each outermost block (a string read outside any list). The plug-in's own reader saves
// its lists without the walk (AnswerSlotTable) and says so; what is left is counted from the
// elements as they begin: the ids and references so far (a walk's length at the least) and the
// items of each list still open (each a walk once the list ends). Refused past the bound, before
// the walks are taken.

#include <cstddef>
#include <vector>

class AnswerIdWalks
{
public:
    // A new message.
    void Begin();
    // An element's start tag, read at the runtime's `level` (its parent's), with or without an id
    // or a reference, content to come or not; `outsideBlocks`: no block of the runtime is open.
    void ElementBegins(unsigned level, bool marked, bool hasContent, bool outsideBlocks);
    // The element whose start tag was read last, at `level`, is a list saved without the walk.
    void SavedWithoutWalks(unsigned level);
    // The steps taken so far and those the lists still open will take at the least.
    std::size_t Steps() const;

private:
    struct List
    {
        unsigned level = 0; // of its items
        std::size_t items = 0;
        bool walks = true;
    };
    void EndListsBelow(unsigned level);

    std::vector<List> open_;
    std::size_t marks_ = 0;
    std::size_t taken_ = 0;
    std::size_t openItems_ = 0; // of the open lists that walk
};
