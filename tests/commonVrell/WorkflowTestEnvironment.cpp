// The orders' own workflow entry points for the whole program, installed before its cases as the
// plug-in's registration installs them when it loads: a program that links the orders runs them
// without the plug-in too (a test that loads the plug-in installs its table over these).
#include "commonVrell/orders/DefaultWorkflowSeams.h"

#include <gtest/gtest.h>

namespace
{
class WorkflowEnvironment : public testing::Environment
{
public:
    void SetUp() override { InstallWorkflowSeams(DefaultWorkflowSeams()); }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new WorkflowEnvironment);
} // namespace
