/*
 * Reads and writes the server data attached to a frame, opening a record for the call and keeping
 * none of the values in the handle, so a setter called on a copy of a handle still changes the
 * frame itself. EI ids are held as linked ids: GetEIId has the owning document translate them,
 * while the owner lookup and the box key return them untranslated, so the two forms must not be
 * compared with each other. Resetting, copying and placing content take several steps whose order
 * matters, and the formula lives behind a record class of its own.
 */
#include "commonVrell/document/KivraPageItem.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellMathData.h"
#include "commonVrell/handles/VrellItemHierarchy.h"

#include "common/NorlaException.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/xchar.h>

KivraPageItem::~KivraPageItem() = default;

KivraDocument KivraPageItem::GetDocument() const
{
    const host::UIDRef document = GetDocumentRef();
    return KivraDocument(document.database, document.uid);
}

int32_t KivraPageItem::GetStoredEIId() const
{
    return NorlaVrellItemData(*this).GetEIId();
}

int32_t KivraPageItem::GetEIId() const
{
    const int32_t stored = GetStoredEIId();
    // Zero means the frame has no EI and is answered without asking the document. Otherwise the
    // document decides: a stored 40 that it maps to 52 comes back as 52.
    return stored == 0 ? 0 : GetDocument().EIIdFromLinkedId(stored);
}

// The value is written as given and later read as a linked id, so pass a stored id here, as
// KivraPageMerge does, and not the result of GetEIId.
void KivraPageItem::SetEIId(int32_t value)
{
    NorlaVrellItemData(*this).SetEIId(value);
}

// Tries the frame's own id first, then its anchor, then its containers. The result is a stored id,
// still to be mapped by the document, or 0 when nothing on the way has one.
int32_t KivraPageItem::GetOwningEIId() const
{
    if (const int32_t stored = GetStoredEIId(); stored != 0)
        return stored;
    // An anchored frame takes the answer of its anchor frame, which runs through the same steps in
    // turn. That answer is final even when it is 0; the parent walk below is not tried for this
    // frame.
    if (IsAnchored())
        return KivraPageItem(GetAnchorFrame()).GetOwningEIId();
    if (VrellPageItem anchor; GetAnchor(&anchor))
        return KivraPageItem(anchor).GetOwningEIId();
    // Climbs from the nearest container outwards and stops at the first stored id: with parents
    // holding 0, 57 and 90, the result is 57. Only the records of the parents are read; their own
    // anchors are not followed.
    for (host::UIDRef parent = GetParentRef(GetUIDRef()); !parent.IsNull(); parent = GetParentRef(parent))
        if (const int32_t owning = NorlaVrellItemData(VrellPageItem(parent)).GetEIId(); owning != 0)
            return owning;
    return 0;
}

int32_t KivraPageItem::GetBoxId() const
{
    return NorlaVrellItemData(*this).GetBoxId();
}

void KivraPageItem::SetBoxId(int32_t value)
{
    NorlaVrellItemData(*this).SetBoxId(value);
}

// Overwrites any number the frame already has. The box id is part of GetBoxKey, so a map keyed
// before this call no longer finds the frame under its new key.
void KivraPageItem::AssignNewBoxId()
{
    SetBoxId(GetDocument().NextBoxId());
}

// Both halves come from one opened record, and the EI half is the stored id. KivraPageMerge pairs
// boxes of two documents by this key, so a box whose stored EI differs between them does not
// match, and unnumbered boxes of one EI share a key.
KivraBoxKey KivraPageItem::GetBoxKey() const
{
    const NorlaVrellItemData data(*this);
    return KivraBoxKey(data.GetEIId(), data.GetBoxId());
}

bool KivraPageItem::GetHasPreview() const
{
    return NorlaVrellItemData(*this).GetHasPreview();
}

void KivraPageItem::SetHasPreview(bool value)
{
    NorlaVrellItemData(*this).SetHasPreview(value);
}

// Shares its storage with SetHasPreview: switching tracking off also makes GetHasPreview return
// false.
void KivraPageItem::SetSnapshotTracking(bool value)
{
    SetHasPreview(value);
}

std::wstring KivraPageItem::GetPreviewName() const
{
    return NorlaVrellItemData(*this).GetPreviewName();
}

void KivraPageItem::SetPreviewName(const wchar_t* value)
{
    // Null is accepted and stored as an empty name, because building a std::wstring from a null
    // pointer is undefined.
    NorlaVrellItemData(*this).SetPreviewName(value == nullptr ? std::wstring() : std::wstring(value));
}

uint32_t KivraPageItem::GetTagObjectType() const
{
    return NorlaVrellItemData(*this).GetTagObjectType();
}

void KivraPageItem::SetTagObjectType(uint32_t value)
{
    NorlaVrellItemData(*this).SetTagObjectType(value);
}

int32_t KivraPageItem::GetTagObjectId() const
{
    return NorlaVrellItemData(*this).GetTagObjectId();
}

void KivraPageItem::SetTagObjectId(int32_t value)
{
    NorlaVrellItemData(*this).SetTagObjectId(value);
}

int32_t KivraPageItem::GetTagIndex() const
{
    return NorlaVrellItemData(*this).GetTagIndex();
}

void KivraPageItem::SetTagIndex(int32_t value)
{
    NorlaVrellItemData(*this).SetTagIndex(value);
}

void KivraPageItem::SetTagName(const std::wstring& value)
{
    NorlaVrellItemData(*this).SetTagName(value);
}

int32_t KivraPageItem::GetBinaryId() const
{
    return NorlaVrellItemData(*this).GetBinaryId();
}

void KivraPageItem::SetBinaryId(int32_t value)
{
    NorlaVrellItemData(*this).SetBinaryId(value);
}

int32_t KivraPageItem::GetEIType() const
{
    return NorlaVrellItemData(*this).GetEIType();
}

void KivraPageItem::SetEIType(int32_t value)
{
    NorlaVrellItemData(*this).SetEIType(value);
}

void KivraPageItem::SetDocumentId(int32_t value)
{
    NorlaVrellItemData(*this).SetDocumentId(value);
}

// KivraPageMerge tests this before the EI: a template box is replaced by the server's copy
// whichever EIs were chosen.
bool KivraPageItem::IsTemplate() const
{
    return NorlaVrellItemData(*this).GetIsTemplate();
}

void KivraPageItem::SetIsTemplate(bool value)
{
    NorlaVrellItemData(*this).SetIsTemplate(value);
}

int32_t KivraPageItem::GetVirtualPathId() const
{
    return NorlaVrellItemData(*this).GetVirtualPathId();
}

void KivraPageItem::SetVirtualPathId(int32_t value)
{
    NorlaVrellItemData(*this).SetVirtualPathId(value);
}

std::wstring KivraPageItem::GetRelativeVirtualPath() const
{
    return NorlaVrellItemData(*this).GetRelativeVirtualPath();
}

void KivraPageItem::SetRelativeVirtualPath(const std::wstring& value)
{
    NorlaVrellItemData(*this).SetRelativeVirtualPath(value);
}

bool KivraPageItem::GetReplaceTags() const
{
    return NorlaVrellItemData(*this).GetReplaceTags();
}

void KivraPageItem::SetReplaceTags(bool value)
{
    NorlaVrellItemData(*this).SetReplaceTags(value);
}

int32_t KivraPageItem::GetItemKind() const
{
    return NorlaVrellItemData(*this).GetItemKind();
}

void KivraPageItem::SetItemKind(int32_t value)
{
    NorlaVrellItemData(*this).SetItemKind(value);
}

int32_t KivraPageItem::GetItemId() const
{
    return NorlaVrellItemData(*this).GetItemId();
}

void KivraPageItem::SetItemId(int32_t value)
{
    NorlaVrellItemData(*this).SetItemId(value);
}

bool KivraPageItem::GetNoFixedImageWidth() const
{
    return NorlaVrellItemData(*this).GetNoFixedImageWidth();
}

void KivraPageItem::SetNoFixedImageWidth(bool value)
{
    NorlaVrellItemData(*this).SetNoFixedImageWidth(value);
}

std::string KivraPageItem::GetSnapshotHash() const
{
    return NorlaVrellItemData(*this).GetSnapshotHash();
}

void KivraPageItem::SetSnapshotHash(const std::string& value)
{
    NorlaVrellItemData(*this).SetSnapshotHash(value);
}

bool KivraPageItem::GetPreviewLinksOk() const
{
    return NorlaVrellItemData(*this).GetPreviewLinksOk();
}

void KivraPageItem::SetPreviewLinksOk(bool value)
{
    NorlaVrellItemData(*this).SetPreviewLinksOk(value);
}

bool KivraPageItem::IsMath() const
{
    return NorlaVrellMathData(*this).GetIsMath();
}

void KivraPageItem::SetIsMath(bool value)
{
    NorlaVrellMathData(*this).SetIsMath(value);
}

std::string KivraPageItem::GetMathFilePath() const
{
    return NorlaVrellMathData(*this).GetFilePath();
}

// SetMathML writes through here too, so the text can be MathML instead of a path.
void KivraPageItem::SetMathFilePath(const std::string& value)
{
    NorlaVrellMathData(*this).SetFilePath(value);
}

void KivraPageItem::ResetItemData()
{
    int32_t binaryId = 0;
    {
        // The inner braces close this record before the next one opens on the same frame. The
        // binary id has to be read before Remove, which erases it with the other fields.
        NorlaVrellItemData data(*this);
        binaryId = data.GetBinaryId();
        data.Remove();
    }
    // Without a binary the fresh record equals no record, so nothing needs storing.
    NorlaVrellItemData(*this).SetBinaryId(binaryId);
}

bool KivraPageItem::GetPage(KivraPage* page) const
{
    VrellPage found;
    if (!VrellPageItem::GetPage(&found))
        return false;
    // A null argument is allowed and turns the call into a plain test of whether the frame is on a
    // page.
    if (page != nullptr)
        *page = KivraPage(found.GetDatabase(), found.GetUID());
    return true;
}

// Appends to the vector without clearing it, in the order the base class lists the frames.
// KivraPageMerge passes an empty vector and takes the front as the start of the thread.
void KivraPageItem::GetThreadedFrames(std::vector<KivraPageItem>& frames) const
{
    host::UIDList list;
    VrellPageItem::GetThreadedFrames(list);
    for (host::UID uid : list.uids)
        frames.emplace_back(list.database, uid);
}

// Linear search; gives items.end() when the frame is absent, so compare before dereferencing. The
// iterator is lost once the vector grows or is changed.
std::vector<KivraPageItem>::const_iterator
KivraPageItem::FindInVector(const std::vector<KivraPageItem>& items, const KivraPageItem& item)
{
    return std::find(items.begin(), items.end(), item);
}

// The result speaks for the content copy alone: when it is false, the binary id and formula of
// this frame have already been overwritten.
bool KivraPageItem::CopyLinkedDataFrom(const KivraPageItem& source, int flag)
{
    SetBinaryId(source.GetBinaryId());
    {
        // The scope closes both formula records before the content is copied.
        const NorlaVrellMathData from(source);
        NorlaVrellMathData to(*this);
        to.SetIsMath(from.GetIsMath());
        to.SetFilePath(from.GetFilePath());
    }
    return CopyContentFrom(source, flag != 0);
}

// False also covers a failed download, whereas a file that arrives but cannot be placed throws,
// with its local path in the message.
bool KivraPageItem::PlaceVirtualPathFile(bool report)
{
    const NorlaVrellItemData data(*this);
    // Both parts are needed to find the file: an id of 0 or an empty relative path ends the call
    // before any download.
    if (data.GetVirtualPathId() == 0 || data.GetRelativeVirtualPath().empty())
        return false;
    std::wstring local;
    if (!GetDocument().DownloadVirtualPathFile(data.GetVirtualPathId(), data.GetRelativeVirtualPath(), local,
                                               report))
        return false;
    if (!PlaceContentFile(local, true, false))
        ThrowWithLocation(NorlaImportImageException(L"Placing: " + local));
    return true;
}

std::wstring KivraPageItem::DumpText() const
{
    const NorlaVrellItemData d(*this);
    // The EI line shows the id mapped by the document, unlike the other lines, which print the
    // record as stored; flags appear as 0 or 1.
    return fmt::format(L"PageItem\nTipo: {:d}\nID: {:d}\n", d.GetItemKind(), d.GetItemId()) +
           fmt::format(L"ID de caja: {:d}\n", d.GetBoxId()) +
           fmt::format(L"ID de documento: {:d}\n", d.GetDocumentId()) +
           fmt::format(L"ID EI: {:d}\n", GetEIId()) +
           fmt::format(L"EI Automatica : {:d}\n", static_cast<int>(d.GetAutomaticEI())) +
           fmt::format(L"Tipo EI: {:d}\n", d.GetEIType()) +
           fmt::format(L"Tag Tipo Objeto: {:d}\n", d.GetTagObjectType()) +
           fmt::format(L"Tag Id objeto: {:d}\n", d.GetTagObjectId()) +
           fmt::format(L"Nombre del Previo: {}\n", d.GetPreviewName()) +
           fmt::format(L"Tag Index: {:d}\n", d.GetTagIndex()) +
           fmt::format(L"Tag Nombre: {}\n", d.GetTagName()) +
           fmt::format(L"ID de binario: {:d}\n", d.GetBinaryId()) +
           fmt::format(L"Es plantilla: {:d}\n", static_cast<int>(d.GetIsTemplate())) +
           fmt::format(L"ID virtual path: {:d}\n", d.GetVirtualPathId()) +
           fmt::format(L"Tag registration: {}\n", d.GetRelativeVirtualPath()) +
           fmt::format(L"Es Replace tags: {:d}\n", static_cast<int>(d.GetReplaceTags())) +
           fmt::format(L"No fixed image width: {:d}\n\n", static_cast<int>(d.GetNoFixedImageWidth()));
}
