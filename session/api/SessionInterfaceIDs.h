#pragma once
// Interface IDs of the session plug-in, under which its interfaces are registered in the
// host's workspace (or on documents, pages, stories, spreads and selections).

#include "host/kernel/HostTypes.h"

namespace tarvo::session
{
inline constexpr host::InterfaceID kPageDataIID = 0xC1A03;
inline constexpr host::InterfaceID kDisplayDefaultsIID = 0xC1A09;
inline constexpr host::InterfaceID kSpreadAnnotationListIID = 0xC1A1E;
inline constexpr host::InterfaceID kLoginDataIID = 0xC1A28;
inline constexpr host::InterfaceID kDocumentDataIID = 0xC1A29;
inline constexpr host::InterfaceID kCheckinNoticeIID = 0xC1A2A;
inline constexpr host::InterfaceID kPageMarksIID = 0xC1A2C;
inline constexpr host::InterfaceID kDocumentStateIID = 0xC1A2E;
inline constexpr host::InterfaceID kSelectionSuiteIID = 0xC1A33;
inline constexpr host::InterfaceID kSessionDataIID = 0xC1A34;
inline constexpr host::InterfaceID kTagUtilsIID = 0xC1A35;
inline constexpr host::InterfaceID kContentManagerIID = 0xC1A36;
inline constexpr host::InterfaceID kPrivilegesIID = 0xC1A37;
inline constexpr host::InterfaceID kSelectionItemsSuiteIID = 0xC1A38;
inline constexpr host::InterfaceID kMergePlacerIID = 0xC1A39;
inline constexpr host::InterfaceID kTextFlowDataIID = 0xC1A3D;
inline constexpr host::InterfaceID kKillUserNoticeIID = 0xC1A3E;

// Commands of the session plug-in.
inline constexpr uint32_t kSaveAnnotDefaultsCmd = 0xC1A44;
inline constexpr uint32_t kShowPageFramesCmd = 0xC1A30;
inline constexpr uint32_t kShowAnnotationsCmd = 0xC1A3A;
inline constexpr uint32_t kShowInsertionPointsCmd = 0xC1A4D;

// Text attribute classes of the session's tags and insertion points; the tag utilities give
// their values a meaning.
inline constexpr uint32_t kTagAttributeClass = 0xC1A09;
inline constexpr uint32_t kInsPointAttributeClass = 0xC1A5B;
} // namespace tarvo::session
