/*
 * Tells the tag utilities when the linked content of a tagged frame has changed. Respond takes the
 * links from the current link signal and hands them one by one to ReportTaggedFrame, which goes
 * from link to content to parent frame and reads the tag data there. The service provider offers
 * every signal in kAll, and Respond acts on one of them.
 */
#include "plugin/CusDtLnkLinkResponder.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellPageItem.h"
#include "plugin/NorlaFactoryList.h"
#include "session/api/ITarvoTagLinkNotice.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/LinkSignals.h"
#include "host/model/Document.h"
#include "host/model/Links.h"

void CusDtLnkLinkResponder::Respond(const host::SignalData& signal)
{
    const auto service = static_cast<host::ServiceID>(signal.signal);
    const host::LinkSignals::Data* links = host::LinkSignals::Current();
    if (links == nullptr)
        return;
    auto* document = dynamic_cast<host::Document*>(links->database);
    if (document == nullptr)
        return;
    // The other link signals arrive here too and are dropped.
    if (service != host::LinkSignals::kLinksChanged)
        return;
    // The result is ignored, so a link without a tagged frame does not stop the rest.
    for (host::UID link : links->links)
        ReportTaggedFrame({document, link});
}

// True once the notice has been sent; each missing step on the way gives false.
bool CusDtLnkLinkResponder::ReportTaggedFrame(const host::UIDRef& link)
{
    auto* document = dynamic_cast<host::Document*>(link.database);
    if (document == nullptr || link.uid == host::kInvalidUID || !document->Contains(link.uid))
        return false;
    const host::UID content = host::Links::GetLinkedContent(*document, link.uid);
    if (content == host::kInvalidUID)
        return false;
    const host::UID frame = document->GetParent(content);
    // Content placed directly in anything but a frame is passed over.
    if (frame == host::kInvalidUID || document->GetType(frame) != host::ObjectType::Frame)
        return false;
    const NorlaVrellItemData data(VrellPageItem(document, frame));
    // Index 0 means the frame carries no tag.
    if (data.GetTagIndex() == 0)
        return false;
    auto* tags = QuerySessionInterface<ITarvoTagLinkNotice>(tarvo::session::kTagUtilsIID);
    if (tags == nullptr)
        return false;
    tags->LinkChanged(data.GetTagObjectType(), data.GetTagObjectId(), data.GetTagIndex());
    return true;
}

CusDtLnkRespServiceProvider::CusDtLnkRespServiceProvider(host::HostObject* boss)
    : CPMUnknown(boss), serviceIDs_(host::LinkSignals::kAll.begin(), host::LinkSignals::kAll.end())
{
}

NORLA_REGISTER_IMPLEMENTATION(CusDtLnkRespServiceProvider, 0x186220)
NORLA_REGISTER_IMPLEMENTATION(CusDtLnkLinkResponder, 0x186221)
