#pragma once
// The session's display flags and annotation defaults (interface 0xC1A09). Page frames and
// insertion points are shown and annotations hidden until the user toggles them. The defaults
// are kept in the host's preferences folder, so that a default saved through command 0xC1A44
// holds in the next run.

#include "session/api/ITarvoDisplaySettings.h"

#include <filesystem>
#include <map>

namespace tarvo::session
{
struct AnnotDefaults
{
    double lineWidth = 1.0;
    double fontSize = 12.0;
    double line[4] = {0, 0, 0, 1};
    double background[4] = {1, 1, 1, 1};
    double text[4] = {0, 0, 0, 1};
};

class SessionDisplaySettings : public ITarvoDisplaySettings
{
public:
    // Reads the kept defaults from the preferences folder (the initial values when none are kept).
    SessionDisplaySettings();

    bool ShowsPageFrames() const override { return pageFrames_; }
    void SetShowsPageFrames(bool value) override { pageFrames_ = value; }
    bool ShowsAnnotations() const override { return annotations_; }
    void SetShowsAnnotations(bool value) override { annotations_ = value; }
    bool ShowsInsertionPoints() const override { return insertionPoints_; }
    void SetShowsInsertionPoints(bool value) override { insertionPoints_ = value; }
    int32_t GetUntaggedHighlight() const override { return untaggedHighlight_; }
    void SetUntaggedHighlight(int32_t value) override { untaggedHighlight_ = value; }

    double GetLineWidth() const override { return defaults_.lineWidth; }
    void SetLineWidth(double width) override { defaults_.lineWidth = width; }
    double GetFontSize() const override { return defaults_.fontSize; }
    void SetFontSize(double size) override { defaults_.fontSize = size; }
    void GetLineColor(double& r, double& g, double& b, double& a) const override;
    void SetLineColor(double r, double g, double b, double a) override;
    void GetBackgroundColor(double& r, double& g, double& b, double& a) const override;
    void SetBackgroundColor(double r, double g, double b, double a) override;
    void GetTextColor(double& r, double& g, double& b, double& a) const override;
    void SetTextColor(double r, double g, double b, double a) override;

    std::unique_ptr<ITarvoSessionCommand> CreateCommand(uint32_t commandId) override;

    // The defaults a processed command hands over; kept in the preferences folder at once.
    void StoreDefaults(const AnnotDefaults& defaults);
    const AnnotDefaults& Defaults() const { return defaults_; }
    // How many commands of the ID were processed (what a user's edits have handed over).
    int ProcessedCommands(uint32_t commandId) const;
    void CountProcessed(uint32_t commandId) { ++processed_[commandId]; }

    static std::filesystem::path DefaultsFile();

private:
    bool pageFrames_ = true;
    bool annotations_ = false;
    bool insertionPoints_ = true;
    int32_t untaggedHighlight_ = 0;
    AnnotDefaults defaults_;
    std::map<uint32_t, int> processed_;
};
} // namespace tarvo::session
