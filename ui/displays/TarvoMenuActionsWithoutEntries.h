#pragma once
// The menu actions of the kinds whose lists offer no context-menu entry: they add nothing, so
// no menu is shown, and perform nothing.

#include "ui/displays/TarvoMenuAction.h"

class TarvoMenuActionWithoutEntries : public TarvoMenuAction
{
public:
    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override {}
    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override {}
};

class TarvoMenuActionGroupInst : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionInstPub : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionObjFunc : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionPage : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionPublications : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionPublicity : public TarvoMenuActionWithoutEntries
{
};
class TarvoMenuActionTask : public TarvoMenuActionWithoutEntries
{
};
