#pragma once
// The tool box: the plug-ins' tools by class, each with its name (a string key), its tool-bar
// widget and its category. Switching the active tool deselects the tool that leaves and selects
// the one that comes; the host's own pointer and text tools have no object here.

#include "host/kernel/HostObject.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{
using ToolClass = uint32_t;

// The interface under which a host object carries a tool.
inline constexpr InterfaceID kToolIID = 0x1D01;

class TARVO_HOST_API CTool : public IPMUnknown
{
public:
    // The three values are the host's tool kind, cursor kind and whether the tool is a selection
    // tool; they are kept as given.
    CTool(int kind, int cursorKind, int selectionTool);
    ~CTool() override;
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    virtual void Init() {}
    virtual void Select() { selected_ = true; }
    virtual void Deselect() { selected_ = false; }
    virtual bool IsToolOfType(uint32_t) const { return false; }
    virtual uint32_t GetToolCategory() const { return 0; }

    const std::string& GetName() const { return name_; }
    uint32_t GetWidgetID() const { return widgetID_; }
    uint32_t GetPluginID() const { return pluginID_; }
    const juce::Rectangle<int>& GetWidgetBounds() const { return widgetBounds_; }
    bool IsSelected() const { return selected_; }
    int GetKind() const { return kind_; }

protected:
    void SetName(std::string key) { name_ = std::move(key); }
    void InitWidget(uint32_t widgetID, int value, uint32_t pluginID, juce::Rectangle<int> bounds);

private:
    int kind_;
    int cursorKind_;
    int selectionTool_;
    std::string name_;
    uint32_t widgetID_ = 0;
    int widgetValue_ = 0;
    uint32_t pluginID_ = 0;
    juce::Rectangle<int> widgetBounds_;
    bool selected_ = false;
};

class TARVO_HOST_API ToolBox
{
public:
    ToolBox();
    ~ToolBox();

    // Takes the tool over and runs its Init.
    void AddTool(ToolClass toolClass, std::unique_ptr<CTool> tool);
    // A tool its host object owns (made from a plug-in's resource file); its Init runs.
    void AddTool(ToolClass toolClass, CTool& tool);
    void RemoveTool(ToolClass toolClass);
    CTool* FindTool(ToolClass toolClass) const;
    // The first tool whose name key ends with the given text (case ignored); 0 when none.
    ToolClass FindToolByName(const std::string& suffix) const;
    std::vector<ToolClass> GetTools() const;

    // Called by the application when its active tool changes.
    void Switch(ToolClass from, ToolClass to);

    int AddToolsListener(std::function<void()> listener);
    void RemoveToolsListener(int token);

private:
    void NotifyTools();

    std::map<ToolClass, CTool*> tools_;
    std::map<ToolClass, std::unique_ptr<CTool>> owned_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};
} // namespace host
