#include "plugin/SubsystemSeams.h"
#include "plugin/SubsystemRegistration.h"

namespace
{
SeamTable<SubsystemSeams>& Table()
{
    // Code that runs before the plug-in's load (a test of one subsystem) sees what the
    // registration installs.
    static SeamTable<SubsystemSeams> table(PluginSubsystems());
    return table;
}
} // namespace

const SubsystemSeams& Seams()
{
    return Table().Current();
}

void InstallSubsystemSeams(SubsystemSeams seams)
{
    Table().Install(std::move(seams));
}

ScopedSubsystemSeams::ScopedSubsystemSeams() : ScopedSeamTable(Table()) {}
