#pragma once
// The download of one formula image: a POST on a thread of its own that writes the answer into a
// file. Unlike the download task URL::downloadToFile makes, it also connects on its own thread
// with a connection time-out, so a stalled service never blocks the main thread, and it can be
// cancelled at any point.

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

class FormulaDownloadTask : public juce::URL::DownloadTask, private juce::Thread
{
public:
    // Starts at once; the listener hears `finished` on the task's thread.
    FormulaDownloadTask(juce::URL url, juce::File target, juce::String extraHeaders, int connectTimeoutMs,
                        juce::URL::DownloadTaskListener* listener);
    // Cancels a running transfer and waits for the thread.
    ~FormulaDownloadTask() override;

    void Cancel();

private:
    void run() override;
    void Finish(bool failed);

    juce::URL url_;
    juce::String extraHeaders_;
    int connectTimeoutMs_;
    juce::URL::DownloadTaskListener* listener_;
    std::mutex streamLock_;
    juce::WebInputStream* stream_ = nullptr;
    std::atomic<bool> cancelled_{false};
};
