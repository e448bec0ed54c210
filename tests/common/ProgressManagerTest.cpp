// The host progress bars of long orders: a task bar stepped through its tasks, a range bar under
// it, and every bar closed at the end, also when a new task begins over an old one.

#include "NorlaProgressManager.h"

#include "ScriptedFrontEnd.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::wstring> Shown(const host::ScriptedFrontEnd& ui)
{
    std::vector<std::wstring> texts;
    for (const host::RecordedUI& entry : ui.GetRecorded("progress"))
        texts.push_back(entry.title.empty() ? entry.text : L"[" + entry.title + L"]");
    return texts;
}
} // namespace

TEST(ProgressManager, TaskAndRangeBarsShowTheirTextsAndAllClose)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    auto& ui = dynamic_cast<host::ScriptedFrontEnd&>(session.GetUserInterface().GetFrontEnd());

    NorlaProgressManager::BeginTask(L"Retirar", 4, true, false);
    NorlaProgressManager::SetTaskStatus(L"Analizando paginas");
    NorlaProgressManager::StepTask();
    NorlaProgressManager::BeginRange(L"Descargando", 1, 2);
    EXPECT_EQ(ui.CountOpenProgress(), 2u);
    NorlaProgressManager::SetRangeValue(1);
    NorlaProgressManager::SetRangeValue(2);
    NorlaProgressManager::EndRange();
    EXPECT_EQ(ui.CountOpenProgress(), 1u);
    NorlaProgressManager::BeginRange(L"Otra", 1, 5);
    // A new task ends every bar still up.
    NorlaProgressManager::BeginTask(L"Depositar", 2, true, false);
    EXPECT_EQ(ui.CountOpenProgress(), 1u);
    NorlaProgressManager::EndTask();
    EXPECT_EQ(ui.CountOpenProgress(), 0u);
    NorlaProgressManager::SetTaskStatus(L"ignored without a bar");

    EXPECT_EQ(Shown(ui), (std::vector<std::wstring>{L"[Retirar]", L"Analizando paginas", L"[Descargando]",
                                                    L"(1/2)", L"(2/2)", L"[Otra]", L"[Depositar]"}));
}
