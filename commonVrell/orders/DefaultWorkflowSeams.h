#pragma once
// The orders' own workflow entry points, with nothing installed from above: the table the plug-in's
// registration starts from, and what a program that runs the orders without the plug-in installs
// (InstallWorkflowSeams) before it runs them.

#include "commonVrell/document/WorkflowSeams.h"

WorkflowSeams DefaultWorkflowSeams();
