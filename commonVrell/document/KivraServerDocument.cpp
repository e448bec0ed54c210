/*
 * Turns the server's answer records into plain structs and writes those structs into an open
 * document. The From functions copy field by field, with the document's version calling the EI's
 * version for each EI it can read. The write functions then work from the structs alone, so they
 * can run after the answer is gone. Document data, page records and EI entries are written by
 * separate calls.
 */
#include "commonVrell/document/KivraServerDocument.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "soap/records/DocumentRecords.h"

KivraServerEI KivraServerEI::From(const SDInfoEI& record)
{
    // The values fill the struct by position, so their order must match the member order of
    // KivraServerEI. Two neighbouring members of the same type, such as the check-out flags, could
    // be swapped without the compiler noticing.
    return {record.Get(SDInfoEI::EIId),
            record.Get(SDInfoEI::Item1),
            record.Get(SDInfoEI::LayoutCheckedOut),
            record.Get(SDInfoEI::ContentCheckedOut),
            record.Get(SDInfoEI::PageId),
            record.Get(SDInfoEI::Name),
            record.Get(SDInfoEI::Kind),
            record.Get(SDInfoEI::LinkedId),
            record.Get(SDInfoEI::DocumentId)};
}

KivraServerDocument KivraServerDocument::From(const SDInfoDoc& record)
{
    KivraServerDocument d;
    d.docId = record.Get(SDInfoDoc::DocumentId);
    d.version = record.Get(SDInfoDoc::Version);
    d.fileReference = record.Get(SDInfoDoc::FileReference);
    d.kind = record.Get(SDInfoDoc::DocumentKind);
    d.name = record.Get(SDInfoDoc::DocumentName);
    d.attachedFile = record.Get(SDInfoDoc::File);
    // An element that cannot be read is skipped, so pages may hold fewer entries than the record
    // counts; the EI loop below does the same. Use the stored page number, not the position in
    // this vector, to find a page.
    for (int i = 0; i < record.Count(SDInfoDoc::Pages); ++i)
    {
        SDInfoPages page;
        if (!record.GetElement(SDInfoDoc::Pages, i, page))
            continue;
        // Filled by position too: page id, number, order, EI id.
        d.pages.push_back({page.Get(SDInfoPages::PageId), page.Get(SDInfoPages::PageNumber),
                           page.Get(SDInfoPages::OrderValue), page.Get(SDInfoPages::EIId)});
    }
    for (int i = 0; i < record.Count(SDInfoDoc::EIs); ++i)
    {
        SDInfoEI ei;
        if (!record.GetElement(SDInfoDoc::EIs, i, ei))
            continue;
        d.eis.push_back(KivraServerEI::From(ei));
    }
    d.handedVersion = record.Get(SDInfoDoc::HandedVersion);
    d.fileStem = record.Get(SDInfoDoc::FileStem);
    d.ceId = record.Get(SDInfoDoc::CEId);
    d.secondContextId = record.Get(SDInfoDoc::SecondContextId);
    d.pubInstanceId = record.Get(SDInfoDoc::PubInstanceId);
    d.stylesValueA = record.Get(SDInfoDoc::StylesValue1);
    d.stylesValueB = record.Get(SDInfoDoc::StylesValue2);
    d.allStories = record.Get(SDInfoDoc::AllStories);
    d.checkInValue = record.Get(SDInfoDoc::CheckInValue);
    d.stylesReference = record.Get(SDInfoDoc::StylesFileReference);
    d.assetValue = record.Get(SDInfoDoc::AssetValue);
    d.previewResolution = record.Get(SDInfoDoc::PreviewResolution);
    d.previewScale = record.Get(SDInfoDoc::PreviewScale);
    d.previewWidth = record.Get(SDInfoDoc::PreviewWidth);
    return d;
}

void KivraServerDocument::WritePageRecords(KivraDocument& document) const
{
    for (const KivraServerPage& page : pages)
    {
        // The server counts pages from 1 and the document from 0, so number 3 is looked up, and
        // stored as page index, at 2.
        const VrellPage host = document.GetPageByIndex(page.number - 1);
        if (!host.IsValid())
            continue;
        NorlaVrellPageData data(host);
        data.SetPageId(page.pageId);
        data.SetOrder(page.order);
        data.SetPageIndex(page.number - 1);
        data.SetEIId(page.eiId);
    }
}

void KivraServerDocument::WriteDocumentData(KivraDocument& document) const
{
    document.SetDocId(docId);
    // The kind written is the layout constant, not the kind member that came with the answer.
    document.SetDocKind(kKivraDocLayout);
    document.SetVersion(version);
    document.SetCheckInValue(checkInValue);
    document.SetDamValue(assetValue);
    document.SetPreviewResolution(previewResolution);
    document.SetPreviewScale(previewScale);
    document.SetPreviewWidth(previewWidth);
}

void KivraServerEI::WriteEntry(KivraDocument& document, bool readOnly) const
{
    // With readOnly both check-out values become false and the first flag true, whatever the
    // server said. Otherwise the server's values pass through: firstFlag false, layout true and
    // content false give (false, true) for flags A and (false, false) for flags B.
    const bool layout = !readOnly && layoutCheckedOut;
    const bool content = !readOnly && contentCheckedOut;
    const bool first = readOnly || firstFlag;
    // Content comes before layout in this call; both are bools, so a swap would compile.
    document.SetEIInfo(eiId, linkedId, pageId, content, layout);
    document.SetEIFlagsA(eiId, first, layout);
    document.SetEIFlagsB(eiId, first, content);
    document.SetEIKind(eiId, kind);
}
