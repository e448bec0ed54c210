#pragma once
// The annotations of one document: every operation walks the document's spreads in order and
// works on each spread's list; the side file "<document>.mvl" holds them all: uint32 spread
// count, then per spread its int32 UID and its list's record. A spread is found again by UID; a
// side file that does not read whole (cut short, a spread gone) changes nothing.

#include "commonVrell/annotations/INorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaAnnotFile.h"

#include "host/kernel/HostTypes.h"

#include <functional>

namespace host
{
class Document;
}
class NorlaAnnotShapeList;

class NorlaAnnotDoc : public INorlaAnnotDoc, public NorlaAnnotFile
{
public:
    explicit NorlaAnnotDoc(host::Document& document) : document_(document) {}
    // Made by the host on a document's host object (host::DocumentHostObject).
    explicit NorlaAnnotDoc(host::HostObject* boss);

    void DeselectAll() override;
    bool SaveSideFile() override { return Save(); }
    bool LoadSideFile() override { return Load(); }
    std::wstring GetSideFilePath() override { return GetFilePath(); }
    void DeleteSelected() override;
    void GetAll(std::vector<NorlaAnnotShape*>& shapes) override;
    void GetRemoved(std::vector<NorlaAnnotShape*>& shapes) override;
    void GetSelected(std::vector<NorlaAnnotShape*>& shapes) override;
    bool CanEditSelection() override;
    void InvalidateShape(NorlaAnnotShape* shape) override;
    void ClearAll() override;

    std::wstring GetFilePath() override;
    bool Write(NorlaSerializer& s) override;
    bool Read(NorlaSerializer& s) override;

    // Where the layout view learns that an area of a spread (spread coordinates) must be drawn
    // again; the view installs it while it shows documents.
    using Invalidator =
        std::function<void(host::Document&, host::UID spread, double x, double y, double w, double h)>;
    static void SetInvalidator(Invalidator invalidator);

private:
    void ForEachList(const std::function<void(host::UID, NorlaAnnotShapeList&)>& visit);
    // The change on every spread's list, then each shape that was selected is drawn again.
    void ChangeSelection(void (NorlaAnnotShapeList::*change)());

    host::Document& document_;
};

// The list of the spread, owned by the session plug-in; null when the spread has none.
NorlaAnnotShapeList* SpreadAnnotations(host::Document& document, host::UID spread);
