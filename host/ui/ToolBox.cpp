/*
 * Keeps the tools in two maps keyed by class: one of plain pointers, which every lookup reads, and
 * one holding the tools the box itself owns. Adding, removing or switching a tool ends by calling
 * the listeners, so they see the maps already updated. Removing a class that has no tool, or
 * switching to the same class, tells nobody.
 */
#include "host/ui/ToolBox.h"

#include "host/kernel/TextFromBytes.h"

#include <juce_core/juce_core.h>

namespace host
{
CTool::CTool(int kind, int cursorKind, int selectionTool)
    : kind_(kind), cursorKind_(cursorKind), selectionTool_(selectionTool)
{
}

CTool::~CTool() = default;

void CTool::InitWidget(uint32_t widgetID, int value, uint32_t pluginID, juce::Rectangle<int> bounds)
{
    widgetID_ = widgetID;
    widgetValue_ = value;
    pluginID_ = pluginID;
    widgetBounds_ = bounds;
}

ToolBox::ToolBox() = default;
ToolBox::~ToolBox() = default;

void ToolBox::AddTool(ToolClass toolClass, std::unique_ptr<CTool> tool)
{
    if (tool == nullptr)
        return;
    // Taken before the move, which leaves the parameter null.
    CTool& added = *tool;
    owned_[toolClass] = std::move(tool);
    AddTool(toolClass, added);
}

void ToolBox::AddTool(ToolClass toolClass, CTool& tool)
{
    tool.Init();
    tools_[toolClass] = &tool;
    // An owned tool passed on by the other overload matches and stays; one that a borrowed tool
    // replaces is destroyed, after the pointer map has let go of it.
    if (const auto owned = owned_.find(toolClass); owned != owned_.end() && owned->second.get() != &tool)
        owned_.erase(owned);
    NotifyTools();
}

void ToolBox::RemoveTool(ToolClass toolClass)
{
    const bool removed = tools_.erase(toolClass) != 0;
    owned_.erase(toolClass);
    if (removed)
        NotifyTools();
}

CTool* ToolBox::FindTool(ToolClass toolClass) const
{
    const auto found = tools_.find(toolClass);
    return found != tools_.end() ? found->second : nullptr;
}

ToolClass ToolBox::FindToolByName(const std::string& suffix) const
{
    // The map runs in ascending class order, so the lowest class wins when several names match; an
    // empty suffix matches nothing.
    for (const auto& [toolClass, tool] : tools_)
        if (!suffix.empty() && StringFromUtf8(tool->GetName()).endsWithIgnoreCase(StringFromUtf8(suffix)))
            return toolClass;
    return 0;
}

std::vector<ToolClass> ToolBox::GetTools() const
{
    std::vector<ToolClass> classes;
    for (const auto& entry : tools_)
        classes.push_back(entry.first);
    return classes;
}

void ToolBox::Switch(ToolClass from, ToolClass to)
{
    if (from == to)
        return;
    // Either class may have no object here, and the listeners are still told.
    if (CTool* leaving = FindTool(from))
        leaving->Deselect();
    if (CTool* coming = FindTool(to))
        coming->Select();
    NotifyTools();
}

int ToolBox::AddToolsListener(std::function<void()> listener)
{
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void ToolBox::RemoveToolsListener(int token)
{
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void ToolBox::NotifyTools()
{
    // A copy, so that a listener may add or remove listeners without upsetting the loop; one
    // removed during the round is still called in it.
    const auto listeners = listeners_;
    for (const auto& entry : listeners)
        entry.second();
}
} // namespace host
