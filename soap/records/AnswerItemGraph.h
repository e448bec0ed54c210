#pragma once
// The items of an answer's data as the graph the runtime makes of them: a reference resolves to
// the very item it names, so an item may be reached more than once, through every list that
// refers to it, or hold itself. What the plug-in builds of the data follows every path (each
// record copies what it reaches), so before anything is built the graph is walked once, each
// item once, without recursion: whether an item holds itself, how deep the lists nest, and how
// much building every path would take against what the items themselves take. Only an item the
// message names (an id) can be referred to: only those are remembered as they are walked.

#include <cstddef>
#include <unordered_set>

class norlas__CResponseData;

struct AnswerItemGraph
{
    bool holdsItself = false; // an item reached again through itself
    bool tooDeep = false;     // lists nested deeper than the bound
    // The items' bytes, each item once; and as every path to each reaches it (saturating).
    std::size_t itemBytes = 0;
    std::size_t reachedBytes = 0;

    // The graph of the data's lists, `named` the items the message names; walking ends at the first
    // item that holds itself or lies deeper than `depth` lists.
    static AnswerItemGraph Of(const norlas__CResponseData& data, std::size_t depth,
                              const std::unordered_set<const void*>& named);
};
