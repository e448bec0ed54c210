/*
 * Runs one HTTP transfer on a thread of its own: the constructor starts run, which connects,
 * copies a 200 answer into the target block by block and ends in Finish. Cancel may come from
 * another thread at any moment; cancelled_ and the lock around stream_ make it take effect whether
 * or not the stream has been published yet. The destructor cancels and then waits without a limit,
 * because run uses the members.
 */
#include "ui/images/FormulaDownloadTask.h"

FormulaDownloadTask::FormulaDownloadTask(juce::URL url, juce::File target, juce::String extraHeaders,
                                         int connectTimeoutMs, juce::URL::DownloadTaskListener* listener)
    : juce::Thread("formula download"), url_(std::move(url)), extraHeaders_(std::move(extraHeaders)),
      connectTimeoutMs_(connectTimeoutMs), listener_(listener)
{
    targetLocation = std::move(target);
    // Comes last, since run reads the members as soon as the thread is up.
    startThread();
}

FormulaDownloadTask::~FormulaDownloadTask()
{
    Cancel();
    waitForThreadToExit(-1);
}

void FormulaDownloadTask::Cancel()
{
    cancelled_ = true;
    signalThreadShouldExit();
    std::lock_guard lock(streamLock_);
    if (stream_ != nullptr)
        stream_->cancel();
}

void FormulaDownloadTask::Finish(bool failed)
{
    error = failed || cancelled_;
    finished = true;
    if (listener_ != nullptr)
        listener_->finished(this, !error);
}

void FormulaDownloadTask::run()
{
    juce::WebInputStream stream(url_, true);
    stream.withExtraHeaders(extraHeaders_)
        .withConnectionTimeout(connectTimeoutMs_)
        .withNumRedirectsToFollow(0);
    {
        std::lock_guard lock(streamLock_);
        if (cancelled_)
            return Finish(true);
        stream_ = &stream;
    }
    bool failed = !stream.connect(nullptr);
    httpCode = stream.getStatusCode();
    contentLength = stream.getTotalLength();
    if (!failed && httpCode == 200)
    {
        // FileOutputStream appends to an existing file, so old bytes would stay in front of the
        // new ones.
        targetLocation.deleteFile();
        juce::FileOutputStream out(targetLocation);
        failed = out.failedToOpen();
        char buffer[0x8000];
        while (!failed)
        {
            const int read = stream.read(buffer, sizeof buffer);
            if (read < 0 || stream.isError() || threadShouldExit())
                failed = true;
            else if (read == 0)
                break;
            else if (!out.write(buffer, static_cast<size_t>(read)))
                failed = true;
            else
                downloaded += read;
        }
        // An unknown length is not positive and skips this test; 600 bytes of an announced 1000
        // count as a failure.
        if (contentLength > 0 && downloaded < contentLength)
            failed = true;
    }
    {
        // The stream lives on this stack, so Cancel must lose the pointer before it is destroyed.
        std::lock_guard lock(streamLock_);
        stream_ = nullptr;
    }
    Finish(failed || threadShouldExit());
}
