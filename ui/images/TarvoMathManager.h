#pragma once
// The bridge to the formula editor's HTML panel: tells the panel its configuration and which
// formula is selected, and when the user confirms a formula stores its MathML on the selected
// frame, has the formula service render it as an EPS image and places that image, embedded.

#include "commonVrell/document/KivraPageItem.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace host
{
class Document;
class Session;
struct HtmlExtensionEvent;
} // namespace host

class TarvoMathManager : public juce::URL::DownloadTaskListener
{
public:
    static constexpr const char* kPanelExtensionId = "es.zemtek.tarvowiris.panel";
    static constexpr const char* kInitEvent = "es.zemtek.wiris.init";
    static constexpr const char* kOkEvent = "es.zemtek.wiris.okclicked";
    static constexpr const char* kMathSelectedEvent = "es.zemtek.wiris.mathselected";
    static constexpr const char* kReadOnlyMathSelectedEvent = "es.zemtek.wiris.readonlymathselected";

    static TarvoMathManager& GetInstance();
    ~TarvoMathManager() override;

    void Init();
    void Shutdown();
    void SendInitEvent(const std::string& text);
    static void OnPanelEvent(const host::HtmlExtensionEvent& event, void* context);
    void PlaceFormula(const std::string& mathML);
    // The selection of the front document changed (none: no document).
    void OnMathSelected(host::Document* front);

    void finished(juce::URL::DownloadTask* task, bool success) override;
    void progress(juce::URL::DownloadTask*, juce::int64, juce::int64) override {}

private:
    TarvoMathManager() = default;
    void Dispatch(const char* type, const std::string& data);
    // Downloads the formula image into the file; false (with the alert shown) when it failed.
    bool Download(const std::string& mathML, const juce::File& target);

    KivraPageItem frame_;
    std::unique_ptr<juce::URL::DownloadTask> task_;
    std::mutex busyLock_;
    std::condition_variable busyChanged_;
    bool busy_ = false;
    std::string referer_;
};
