#pragma once
// The three annotation tools of the tool box. They differ only in their settings; selecting any
// of them asks for the local login at the next idle (in local mode). The select tool also
// clears the page-item selection and installs its Backspace handler (the one its host object
// carries) while it is selected, and on leaving deselects every document's annotations and
// empties the palette.

#include "plugin/annotations/NorlaAnnotSelectEventHandler.h"

#include "host/ui/ToolBox.h"

namespace host
{
class Session;
}

struct AnnotToolSettings
{
    int kind;
    int cursorKind;
    int selectionTool;
    const char* nameKey;
    uint32_t widgetID;
};

class AnnotTool : public host::CTool
{
public:
    AnnotTool(const AnnotToolSettings& settings, host::HostObject* boss);

    void Init() override;
    void Select() override;
    // 'none' for every annotation tool.
    uint32_t GetToolCategory() const override;

    static constexpr uint32_t kPluginID = 0x186200;

protected:
    host::HostObject* GetBoss() const { return boss_; }

private:
    const AnnotToolSettings& settings_;
    host::HostObject* boss_;
};

class AnnotSketchTool : public AnnotTool
{
public:
    static const AnnotToolSettings kSettings;
    explicit AnnotSketchTool(host::HostObject* boss) : AnnotTool(kSettings, boss) {}
};

class AnnotTextTool : public AnnotTool
{
public:
    static const AnnotToolSettings kSettings;
    explicit AnnotTextTool(host::HostObject* boss) : AnnotTool(kSettings, boss) {}
};

class AnnotSelectTool : public AnnotTool
{
public:
    static const AnnotToolSettings kSettings;
    explicit AnnotSelectTool(host::HostObject* boss) : AnnotTool(kSettings, boss) {}
    ~AnnotSelectTool() override;

    void Select() override;
    void Deselect() override;

    void InstallKeyHandler();
    void RemoveKeyHandler();

private:
    // The session whose dispatcher holds the handler; null while it is not installed.
    host::Session* installedIn_ = nullptr;
    host::CEventHandler* installed_ = nullptr;
};
