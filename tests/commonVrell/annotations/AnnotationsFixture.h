/*
 * Gives each annotation test its own session and a login state that starts out empty. The
 * constructor registers the session with the host and attaches the login and privileges singletons
 * to it; the destructor takes the singletons back before the session goes. The shape helpers stamp
 * a shape with the UID of its spread, then add it to the list that ListOf finds for the same
 * spread. A spread is given as a zero-based position, unchecked, so 0 to 2 for the default
 * document.
 */
#pragma once
// A host session with the session substitute in local or server mode, the login data and the
// privileges attached, a document of three spreads and helpers for the annotation lists.

#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "session/TarvoSession.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <memory>

class AnnotationsFixture : public VrellFixture
{
protected:
    explicit AnnotationsFixture(tarvo::session::SessionMode mode = tarvo::session::SessionMode::Local)
    {
        tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
        settings.mode = mode;
        settings.loginName = L"ana";
        settings.userId = 5;
        settings.allPrivileges = false;
        tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvo_->Register(session_);
        TarvoLoginData::Instance().Attach();
        TarvoPrivileges::Instance().Attach();
        // The login singleton outlives a test, so users registered by an earlier test in the same
        // process would otherwise still be known here.
        NorlaLocalLoginUtils::GetInstance().Reset();
    }
    ~AnnotationsFixture() override
    {
        // The destructor body runs before tarvo_ is destroyed, so the singletons let go while the
        // session still exists.
        NorlaLocalLoginUtils::GetInstance().Reset();
        TarvoLoginData::Instance().Detach();
        TarvoPrivileges::Instance().Release();
    }

    host::ScriptedFrontEnd& UI()
    {
        // The cast is to a reference: another kind of front end throws std::bad_cast instead of
        // giving null.
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    host::Document& NewDocument(const std::wstring& name = L"Page 1", int spreads = 3)
    {
        return App().NewDocument(name, spreads, 400.0, 600.0);
    }
    static NorlaAnnotShapeList& ListOf(host::Document& doc, int spread)
    {
        return *SpreadAnnotations(doc, doc.GetSpreads()[static_cast<std::size_t>(spread)]);
    }
    static NorlaAnnotTextShape* AddNote(host::Document& doc, int spread, const std::wstring& text,
                                        int32_t author = 0)
    {
        // The shape is handed on as a raw pointer and the fixture never deletes it; the pointer
        // returned is for looking at the shape or changing it.
        auto* note = new NorlaAnnotTextShape(20, 30, 120, 60);
        note->SetText(text);
        note->SetAuthor(author, L"ana", L"");
        note->SetSpreadUID(static_cast<int32_t>(doc.GetSpreads()[static_cast<std::size_t>(spread)]));
        ListOf(doc, spread).Add(note);
        return note;
    }
    static NorlaAnnotBezier* AddCurve(host::Document& doc, int spread)
    {
        auto* curve = new NorlaAnnotBezier(10, 10);
        curve->AddPoint(60, 80);
        curve->AddPoint(120, 20);
        curve->SetLineWidth(3);
        curve->SetColor(1, 0, 0, 1);
        curve->SetSpreadUID(static_cast<int32_t>(doc.GetSpreads()[static_cast<std::size_t>(spread)]));
        ListOf(doc, spread).Add(curve);
        return curve;
    }
    static std::vector<NorlaAnnotShape*> All(host::Document& doc)
    {
        std::vector<NorlaAnnotShape*> shapes;
        NorlaAnnotDoc(doc).GetAll(shapes);
        return shapes;
    }

    // As a member of the derived class it is destroyed before the inherited session_ it was
    // registered with.
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
};
