#include "commonVrell/document/WorkflowSeams.h"

namespace
{
SeamTable<WorkflowSeams>& Table()
{
    // Empty until the plug-in or the program installs the orders' own (DefaultWorkflowSeams).
    static SeamTable<WorkflowSeams> table{WorkflowSeams{}};
    return table;
}
} // namespace

const WorkflowSeams& Workflow()
{
    return Table().Current();
}

void InstallWorkflowSeams(WorkflowSeams seams)
{
    Table().Install(std::move(seams));
}

ScopedWorkflowSeams::ScopedWorkflowSeams() : ScopedSeamTable(Table()) {}
