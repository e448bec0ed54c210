/*
 * Holds the display flags and annotation defaults in memory and lets callers change them through
 * command objects. CreateCommand returns a command seeded with the current settings; the caller
 * edits that private copy through the interface queried from it, and Process hands the result back
 * and counts the command's ID. Processing the defaults command also writes the INI file that the
 * constructor reads, while the flags live in memory only. Commands keep a reference to the
 * settings, so the settings must outlive them.
 */
#include "session/SessionDisplaySettings.h"

#include "session/api/SessionInterfaceIDs.h"

#include "common/Folders.h"
#include "common/IniSettingsFile.h"
#include "common/Logger.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace tarvo::session
{
namespace
{
// Rows follow the order line, background, text of the colours arrays in the constructor and
// StoreDefaults, which share these indices: row 1, column 3 becomes "Colours.Background.a".
// Reordering one side alone would swap colours, and renaming a key would lose the values already
// kept under it.
const char* const kColourKeys[3][4] = {{"Line.r", "Line.g", "Line.b", "Line.a"},
                                       {"Background.r", "Background.g", "Background.b", "Background.a"},
                                       {"Text.r", "Text.g", "Text.b", "Text.a"}};

// The whole text has to be a number, because strtod must stop at the terminator: "2.5" gives 2.5,
// while "2.5pt" stops at the p and gives the fallback, as a missing or empty key does.
double ReadDouble(const IniSettingsFile& file, const char* key, double fallback)
{
    const std::string text = file.GetString(key, "");
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' ? value : fallback;
}

void Get(const double (&from)[4], double& r, double& g, double& b, double& a)
{
    r = from[0];
    g = from[1];
    b = from[2];
    a = from[3];
}

void Set(double (&to)[4], double r, double g, double b, double a)
{
    to[0] = r;
    to[1] = g;
    to[2] = b;
    to[3] = a;
}

// The command that hands the five defaults to the settings: its data is a copy it fills.
class SaveDefaultsCommand : public ITarvoSessionCommand, private ITarvoAnnotDefaultsData
{
public:
    // Copies all five defaults now, so a value the caller leaves alone is later stored as it stood
    // at this moment.
    explicit SaveDefaultsCommand(SessionDisplaySettings& settings)
        : settings_(settings), data_(settings.Defaults())
    {
    }

    ITarvoAnnotDefaultsData* QueryAnnotDefaultsData(host::InterfaceID iid) override
    {
        // The pointer is the command itself, so it lasts no longer than the command, and edits
        // through it reach data_ rather than the settings.
        return iid == kDisplayDefaultsIID ? this : nullptr;
    }
    bool Process() override
    {
        // StoreDefaults logs file errors instead of throwing them, so the command is counted and
        // reports success even when only the values in memory changed.
        settings_.StoreDefaults(data_);
        settings_.CountProcessed(kSaveAnnotDefaultsCmd);
        return true;
    }

private:
    double GetLineWidth() const override { return data_.lineWidth; }
    void SetLineWidth(double width) override { data_.lineWidth = width; }
    double GetFontSize() const override { return data_.fontSize; }
    void SetFontSize(double size) override { data_.fontSize = size; }
    void GetLineColor(double& r, double& g, double& b, double& a) const override
    {
        Get(data_.line, r, g, b, a);
    }
    void SetLineColor(double r, double g, double b, double a) override { Set(data_.line, r, g, b, a); }
    void GetBackgroundColor(double& r, double& g, double& b, double& a) const override
    {
        Get(data_.background, r, g, b, a);
    }
    void SetBackgroundColor(double r, double g, double b, double a) override
    {
        Set(data_.background, r, g, b, a);
    }
    void GetTextColor(double& r, double& g, double& b, double& a) const override
    {
        Get(data_.text, r, g, b, a);
    }
    void SetTextColor(double r, double g, double b, double a) override { Set(data_.text, r, g, b, a); }

    SessionDisplaySettings& settings_;
    AnnotDefaults data_;
};

// A command that shows or hides one kind of mark: its data starts as the settings' flags, and
// processing hands over the flag of its kind.
class DisplayFlagCommand : public ITarvoSessionCommand, private ITarvoDisplayFlags
{
public:
    using Flag = bool (ITarvoDisplayFlags::*)() const;
    using SetFlag = void (ITarvoDisplayFlags::*)(bool);

    // The two member pointers must name the same flag, since Process reads with one and writes
    // with the other. All three flags are copied so that each getter answers with the settings'
    // state at creation.
    DisplayFlagCommand(SessionDisplaySettings& settings, uint32_t id, Flag get, SetFlag set)
        : settings_(settings), id_(id), get_(get), set_(set), pageFrames_(settings.ShowsPageFrames()),
          annotations_(settings.ShowsAnnotations()), insertionPoints_(settings.ShowsInsertionPoints())
    {
    }

    ITarvoAnnotDefaultsData* QueryAnnotDefaultsData(host::InterfaceID) override { return nullptr; }
    ITarvoDisplayFlags* QueryDisplayFlags(host::InterfaceID iid) override
    {
        return iid == kDisplayDefaultsIID ? this : nullptr;
    }
    bool Process() override
    {
        // The member pointers belong to the interface, so one call form serves both objects: get_
        // reads this command's copy and set_ writes the settings. With the annotations pair,
        // setting that flag to true here shows annotations, while a page frame flag changed in the
        // same command is dropped.
        ITarvoDisplayFlags& target = settings_;
        (target.*set_)((this->*get_)());
        settings_.CountProcessed(id_);
        return true;
    }

private:
    bool ShowsPageFrames() const override { return pageFrames_; }
    void SetShowsPageFrames(bool value) override { pageFrames_ = value; }
    bool ShowsAnnotations() const override { return annotations_; }
    void SetShowsAnnotations(bool value) override { annotations_ = value; }
    bool ShowsInsertionPoints() const override { return insertionPoints_; }
    void SetShowsInsertionPoints(bool value) override { insertionPoints_ = value; }

    SessionDisplaySettings& settings_;
    uint32_t id_;
    Flag get_;
    SetFlag set_;
    bool pageFrames_;
    bool annotations_;
    bool insertionPoints_;
};
} // namespace

std::filesystem::path SessionDisplaySettings::DefaultsFile()
{
    return std::filesystem::path(GetPreferencesFolder()) / "Tarvo" / "AnnotationDefaults.ini";
}

SessionDisplaySettings::SessionDisplaySettings()
{
    const auto path = DefaultsFile();
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined,
    // which leaves the initial values in place.
    if (!std::filesystem::exists(path, error))
        return;
    IniSettingsFile file;
    try
    {
        file.Load(path);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Annotation defaults not read: {}", e.what());
        return;
    }
    // Each current value serves as its own fallback, so a missing or malformed entry costs that
    // entry alone.
    defaults_.lineWidth = ReadDouble(file, "Defaults.lineWidth", defaults_.lineWidth);
    defaults_.fontSize = ReadDouble(file, "Defaults.fontSize", defaults_.fontSize);
    double* colours[3] = {defaults_.line, defaults_.background, defaults_.text};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            colours[c][i] =
                ReadDouble(file, (std::string("Colours.") + kColourKeys[c][i]).c_str(), colours[c][i]);
}

void SessionDisplaySettings::StoreDefaults(const AnnotDefaults& defaults)
{
    // The values in memory change before the file is attempted, so a failed save still leaves the
    // new defaults in force for this run.
    defaults_ = defaults;
    IniSettingsFile file;
    file.SetString("Defaults.lineWidth", fmt::format("{}", defaults_.lineWidth));
    file.SetString("Defaults.fontSize", fmt::format("{}", defaults_.fontSize));
    const double* colours[3] = {defaults_.line, defaults_.background, defaults_.text};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            file.SetString(std::string("Colours.") + kColourKeys[c][i], fmt::format("{}", colours[c][i]));
    try
    {
        // The folder may not exist before the first save, so it is made ahead of the file.
        std::filesystem::create_directories(DefaultsFile().parent_path());
        file.Save(DefaultsFile());
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Annotation defaults not kept: {}", e.what());
    }
}

void SessionDisplaySettings::GetLineColor(double& r, double& g, double& b, double& a) const
{
    Get(defaults_.line, r, g, b, a);
}

// Like the other setters, this changes memory only; the file is written when StoreDefaults runs.
void SessionDisplaySettings::SetLineColor(double r, double g, double b, double a)
{
    Set(defaults_.line, r, g, b, a);
}

void SessionDisplaySettings::GetBackgroundColor(double& r, double& g, double& b, double& a) const
{
    Get(defaults_.background, r, g, b, a);
}

void SessionDisplaySettings::SetBackgroundColor(double r, double g, double b, double a)
{
    Set(defaults_.background, r, g, b, a);
}

void SessionDisplaySettings::GetTextColor(double& r, double& g, double& b, double& a) const
{
    Get(defaults_.text, r, g, b, a);
}

void SessionDisplaySettings::SetTextColor(double r, double g, double b, double a)
{
    Set(defaults_.text, r, g, b, a);
}

// Each call makes a separate command that the caller owns; nothing changes in the settings until
// its Process runs. An ID outside the four cases gives null.
std::unique_ptr<ITarvoSessionCommand> SessionDisplaySettings::CreateCommand(uint32_t commandId)
{
    switch (commandId)
    {
    case kSaveAnnotDefaultsCmd:
        return std::make_unique<SaveDefaultsCommand>(*this);
    case kShowPageFramesCmd:
        return std::make_unique<DisplayFlagCommand>(*this, commandId, &ITarvoDisplayFlags::ShowsPageFrames,
                                                    &ITarvoDisplayFlags::SetShowsPageFrames);
    case kShowAnnotationsCmd:
        return std::make_unique<DisplayFlagCommand>(*this, commandId, &ITarvoDisplayFlags::ShowsAnnotations,
                                                    &ITarvoDisplayFlags::SetShowsAnnotations);
    case kShowInsertionPointsCmd:
        return std::make_unique<DisplayFlagCommand>(*this, commandId,
                                                    &ITarvoDisplayFlags::ShowsInsertionPoints,
                                                    &ITarvoDisplayFlags::SetShowsInsertionPoints);
    default:
        return nullptr;
    }
}

int SessionDisplaySettings::ProcessedCommands(uint32_t commandId) const
{
    // A lookup with find adds no entry, so an ID that was never processed gives 0 and the map
    // stays as it was.
    auto found = processed_.find(commandId);
    return found == processed_.end() ? 0 : found->second;
}
} // namespace tarvo::session
