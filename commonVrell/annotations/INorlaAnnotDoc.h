#pragma once
// The annotations of a whole document (interface 0x18621B on the document): what the tools,
// the palette and the orders do over every spread's list, and the side file beside the document.

#include "host/kernel/HostObject.h"

#include <string>
#include <vector>

class NorlaAnnotShape;

inline constexpr host::InterfaceID kNorlaAnnotDocIID = 0x18621B;
inline constexpr host::ImplementationID kNorlaAnnotDocImplementation = 0x186259;

class INorlaAnnotDoc : public host::IPMUnknown
{
public:
    virtual void DeselectAll() = 0;
    virtual bool SaveSideFile() = 0;
    virtual bool LoadSideFile() = 0;
    virtual std::wstring GetSideFilePath() = 0;
    virtual void DeleteSelected() = 0;
    virtual void GetAll(std::vector<NorlaAnnotShape*>& shapes) = 0;
    virtual void GetRemoved(std::vector<NorlaAnnotShape*>& shapes) = 0;
    virtual void GetSelected(std::vector<NorlaAnnotShape*>& shapes) = 0;
    virtual bool CanEditSelection() = 0;
    virtual void InvalidateShape(NorlaAnnotShape* shape) = 0;
    virtual void ClearAll() = 0;
};
