/*
 * Builds a complete session before a test body runs and takes it apart afterwards, so that tests
 * share no state through the process-wide login, privilege and key objects. The order of
 * construction matters: the session substitute is registered before the login data and privileges
 * attach, the plug-in is loaded before its services are installed, and the document comes after
 * these. A mouse helper turns spread coordinates into pasteboard coordinates, then into view
 * pixels, and calls the view's handler directly, so a drag runs to its end without a message loop.
 * What it did is then read from the first spread's shape list, the view's records or the session.
 */
#pragma once
// A host session with the session substitute (server mode, user 7, or local mode), the login
// data and privileges attached, the plug-in loaded (the host makes its tools, trackers and the
// documents' annotation interface from its resource file) with its annotation services
// installed, annotation display on, a document of two spreads and a layout view at zoom 1.
// Helpers place notes, send the mouse to the view in spread coordinates of the first spread and
// make a tracker class's trackers as a test's own subclass.

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "plugin/NorlaAnnotServices.h"
#include "plugin/annotations/AnnotToolIDs.h"
#include "session/TarvoSession.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/support/PluginHost.h"
#include "tests/support/Pump.h"

#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Session.h"
#include "host/kernel/Workspace.h"
#include "host/ui/LayoutView.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/SessionTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

class AnnotToolsFixture : public testing::Test
{
protected:
    static constexpr int32_t kUser = 7;
    static constexpr int32_t kEditEveryAnnotation = 1148;

    // The arguments let a derived fixture choose the mode and the one privilege before the session
    // exists; the constructor reads them once and later changes have no effect.
    explicit AnnotToolsFixture(tarvo::session::SessionMode mode = tarvo::session::SessionMode::Server,
                               bool editsEveryAnnotation = false)
    {
        tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
        settings.mode = mode;
        settings.loginName = L"ana";
        settings.authorName = L"Ana Autora";
        settings.userId = kUser;
        // Leaves the privilege below as the only one that can be granted, so notes of other
        // authors stay locked unless a fixture asks for it.
        settings.allPrivileges = false;
        if (editsEveryAnnotation)
            settings.privileges[kEditEveryAnnotation] = tarvo::session::PrivilegeGrant{true, {}};
        tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvo_->Register(session_);
        TarvoLoginData::Instance().Attach();
        TarvoPrivileges::Instance().Attach();
        // This object outlives a test, so a login left by the one before is dropped here, and
        // again in the destructor.
        NorlaLocalLoginUtils::GetInstance().Reset();
        plugins_ = LoadRealPlugin(session_, folder_.Path(), false);
        NorlaAnnotServices::Install(session_);
        Display().SetShowsAnnotations(true);
        doc_ = &session_.GetApplication().NewDocument(L"Notes", 2, 400.0, 600.0);
        view_.setSize(700, 1000);
        view_.SetZoom(1.0);
    }
    ~AnnotToolsFixture() override
    {
        // The services go while the plug-in is still loaded and the session alive; the members are
        // destroyed only after this body.
        NorlaAnnotServices::Remove(session_);
        UnloadRealPlugin(plugins_);
        NorlaLocalLoginUtils::GetInstance().Reset();
        TarvoLoginData::Instance().Detach();
        TarvoPrivileges::Instance().Release();
        // Held keys are global. A test that stopped half-way with Shift or Space down would
        // otherwise hand it to the next.
        host::SetKeyHeld(host::HeldKey::Shift, false);
        host::SetKeyHeld(host::HeldKey::Space, false);
    }

    ITarvoDisplaySettings& Display()
    {
        return *session_.GetWorkspace().Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
    }
    host::ScriptedFrontEnd& UI()
    {
        // A cast to a reference throws when the session has another front end, so there is no null
        // to check.
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    host::UID Spread(int i = 0) const { return doc_->GetSpreads()[static_cast<std::size_t>(i)]; }
    NorlaAnnotShapeList& List(int spread = 0) { return *SpreadAnnotations(*doc_, Spread(spread)); }
    // In list order, the topmost shape last.
    std::vector<NorlaAnnotShape*> All(int spread = 0)
    {
        std::vector<NorlaAnnotShape*> all;
        List(spread).AppendAll(all);
        return all;
    }
    void UseTool(uint32_t tool) { host::SessionTools::ActivateTool(session_, tool); }

    // The class's trackers made as the test's subclass, each on a host object like the one the
    // resource file binds the class's own to; the last one made is handed out.
    template <class Tracker>
    void MakeTrackersAs(uint32_t trackerClass, Tracker** last = nullptr)
    {
        // Read again from the source folder so that the test's tracker gets the same binding as
        // the plug-in's own.
        const host::PlugInResources resources =
            host::PlugInResources::Load(juce::File((SourceFolder() / "plugin/TarvoClient.rsc").string()));
        const auto binding = std::find_if(resources.trackers.begin(), resources.trackers.end(),
                                          [trackerClass](const host::TrackerBinding& b)
                                          { return b.trackerClass == trackerClass; });
        // A fatal assertion needs a function returning void, which is why the tracker is handed
        // out through a pointer. It leaves only this function, not the test.
        ASSERT_NE(binding, resources.trackers.end());
        // Call this before the press that makes the tracker. The binding is copied because the
        // resources are gone by then, while last is kept as a pointer and must outlive the making.
        host::SessionTools::Of(session_).trackers.AddTrackerClass(
            trackerClass,
            [&registry = session_.GetImplementations(), binding = *binding,
             last]() -> std::unique_ptr<host::CTracker>
            {
                // The tracker is built on the bare object and then takes it over, so the object
                // lives as long as the tracker that refers to it.
                auto object = host::TrackerFactory::MakeTrackerObject(registry, binding);
                auto tracker = std::make_unique<Tracker>(object.get());
                tracker->KeepObject(std::move(object));
                // Not an owning pointer: it is good only while the view keeps the tracker.
                if (last != nullptr)
                    *last = tracker.get();
                return tracker;
            });
    }

    // The id, not the name, decides whether the session's user may edit the note; tests pass 99
    // for a foreign one. The note goes on top of those already there.
    NorlaAnnotTextShape* AddNote(double x, double y, double w, double h, int32_t author = kUser)
    {
        auto* note = new NorlaAnnotTextShape(x, y, w, h);
        note->SetAuthor(author, author == kUser ? L"Ana Autora" : L"Otro", L"");
        note->SetSpreadUID(static_cast<int32_t>(Spread()));
        note->Touch();
        List().Add(note);
        return note;
    }

    // Spread coordinates of the first spread to the pasteboard.
    juce::Point<double> P(double x, double y) const
    {
        return view_.GetSpreadToPasteboard(Spread()).Transform({x, y});
    }
    // A first click at the given place, with the view as both the receiving and the original
    // component.
    juce::MouseEvent Event(juce::Point<double> pasteboard)
    {
        const juce::Point<float> at = view_.PasteboardToView(pasteboard);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0, 0, 0, 0,
                                &view_, &view_, juce::Time(), at, juce::Time(), 1, false);
    }
    void Down(double x, double y) { view_.mouseDown(Event(P(x, y))); }
    void Move(double x, double y) { view_.mouseDrag(Event(P(x, y))); }
    void Up(double x, double y) { view_.mouseUp(Event(P(x, y))); }
    // The moves divide the way evenly and the last lands exactly on the end: 50 to 200 in 10 steps
    // gives 65, 80 and so on to 200. Equal start and end make a click.
    void Drag(double x1, double y1, double x2, double y2, int steps = 10)
    {
        Down(x1, y1);
        for (int i = 1; i <= steps; ++i)
            Move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        Up(x2, y2);
    }
    static juce::Rectangle<double> Bounds(NorlaAnnotShape* shape)
    {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetBounds(x, y, w, h);
        return {x, y, w, h};
    }

    // The context and the view are built on the session, so it stands first and is destroyed last.
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TempFolder folder_{"tarvo-annot-tools"};
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    std::unique_ptr<host::PlugInHost> plugins_;
    host::Document* doc_ = nullptr;
    host::LayoutView view_{session_};
};
