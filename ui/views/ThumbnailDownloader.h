#pragma once
// Fetches the thumbnail files of the items a query has just delivered, in the background, into
// the user's Binaries/Thumbnails folder. At most one worker thread: a new Start ends the running
// one, Stop (at shutdown) ends it for good. Both cut the server call in flight rather than wait
// for a stalled server. The worker never touches the user interface; readers of the files take
// the item's busy flag as the worker does.

#include <vector>

class TarvoItem;

class ThumbnailDownloader
{
public:
    // Message thread. Retains the items for the run; the worker releases them.
    static void Start(const std::vector<TarvoItem*>& items);
    // Message thread; returns at once without a worker.
    static void Stop();
    // From a Start until its run has ended: what a script waits for before it looks at thumbnails.
    static bool IsRunning();
    // The worker's body: one command per item, in order, until the stop flag is set.
    static void Run(std::vector<TarvoItem*> items);
};
