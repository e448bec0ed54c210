// The sketch tool's drag on the layout view: 2,000 mouse moves over a spread holding 1,000
// annotations against the same drag over an empty spread. The feedback draws only the curve
// being drawn, so the shapes already there must not slow the drag down.
// Goal: the crowded spread within 2x of the empty one.

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "plugin/NorlaAnnotServices.h"
#include "plugin/NorlaPlugin.h"
#include "plugin/annotations/AnnotToolIDs.h"
#include "session/TarvoSession.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"
#include "host/kernel/Workspace.h"
#include "host/ui/LayoutView.h"
#include "host/ui/SessionTools.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace
{
// With kMoves this fixes the load: every timed drag handles 2,000 moves, and the crowded case
// repeats that over 1,000 notes.
constexpr int kMoves = 2000;
constexpr int kShapes = 1000;
constexpr int kRounds = 3;

// Converts the pasteboard point through the view, so the event lands right at the view's current
// zoom. The same point also serves as the mouse-down position, and no buttons or modifier keys are
// set.
juce::MouseEvent Event(host::LayoutView& view, juce::Point<double> pasteboard)
{
    const juce::Point<float> at = view.PasteboardToView(pasteboard);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0,
                            &view, &view, juce::Time(), at, juce::Time(), 1, false);
}

// One drag of kMoves moves over the spread; the curve it makes is taken out again.
double DragSeconds(host::LayoutView& view, host::Document& doc, host::UID spread)
{
    // The clock covers press, moves and release; taking the curve out again happens after it has
    // stopped.
    const auto start = std::chrono::steady_clock::now();
    view.mouseDown(Event(view, {30, 30}));
    // Sweeps x from 30 to 330 while y bounces between 30 and 230. At move 1,000 the point is x =
    // 180, y about 213.
    for (int i = 1; i <= kMoves; ++i)
        view.mouseDrag(Event(view, {30 + 300.0 * i / kMoves, 30 + 200 * std::abs(std::sin(i / 50.0))}));
    view.mouseUp(Event(view, {330, 30}));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    NorlaAnnotShapeList& list = *SpreadAnnotations(doc, spread);
    std::vector<NorlaAnnotShape*> all;
    // Relies on the curve just drawn coming last in the collected shapes. It has to go, or each
    // round would start with one shape more than the last. After Remove the bench deletes the
    // shape itself.
    list.AppendAll(all);
    list.Remove(all.back());
    delete all.back();
    return seconds;
}

// Keeps the fastest round, since interruptions can only make a drag slower.
double Best(host::LayoutView& view, host::Document& doc, host::UID spread)
{
    double best = 1e30;
    for (int i = 0; i < kRounds; ++i)
        best = std::min(best, DragSeconds(view, doc, spread));
    return best;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    host::Session session;
    host::ScopedExecutionContext context(session);
    tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
    settings.userId = 7;
    tarvo::session::TarvoSession tarvo(settings);
    tarvo.Register(session);
    TarvoLoginData::Instance().Attach();
    TarvoPrivileges::Instance().Attach();
    host::PlugInHost plugins(session);
    plugins.Attach(NorlaPlugin::Instance(), host::PlugInResources::Load(juce::File(TARVO_PLUGIN_RESOURCES)),
                   {});
    plugins.Load(false);
    NorlaAnnotServices::Install(session);
    session.GetWorkspace()
        .Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID)
        ->SetShowsAnnotations(true);
    // A single 400 by 600 page, which at zoom 1.0 fits the 800 by 1000 view.
    host::Document& doc = session.GetApplication().NewDocument(L"Bench", 1, 400, 600);
    const host::UID spread = doc.GetSpreads().front();
    host::LayoutView view(session);
    view.setSize(800, 1000);
    view.SetZoom(1.0);
    host::SessionTools::ActivateTool(session, kAnnotSketchToolClass);

    // The empty case must run first, because the notes added next stay on the spread.
    const double empty = Best(view, doc, spread);
    NorlaAnnotShapeList& list = *SpreadAnnotations(doc, spread);
    for (int i = 0; i < kShapes; ++i)
    {
        // Thirty notes to a row, overlapping their neighbours. Note 999 falls in column 9, row 33,
        // so at x = 118, y = 571.
        auto* note = new NorlaAnnotTextShape(10 + (i % 30) * 12, 10 + (i / 30) * 17, 40, 20);
        note->SetText(L"Nota " + std::to_wstring(i));
        note->SetSpreadUID(static_cast<int32_t>(spread));
        list.Add(note);
    }
    const double crowded = Best(view, doc, spread);
    // The goal is only printed; a higher ratio does not change the exit status.
    fmt::print("sketch drag of {} moves: empty spread {:.4f} s, {} annotations {:.4f} s, ratio {:.2f} (goal "
               "at most 2)\n",
               kMoves, empty, kShapes, crowded, crowded / empty);
    // The services went in after the plug-in was loaded, so they come out before it is unloaded.
    NorlaAnnotServices::Remove(session);
    plugins.Unload();
    TarvoLoginData::Instance().Detach();
    TarvoPrivileges::Instance().Release();
    return 0;
}
