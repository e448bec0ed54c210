#pragma once
// The session plug-in's settings of one document (interface 0xC1A29 on its root): the closing
// mark, the busy flag and two close flags, the workflow and context ids the server gave the
// document, and its preview settings. Kept with the document, except the closing mark and the
// busy flag, which live as long as the document is open.

#include "host/kernel/HostObject.h"

#include <cstdint>

class TARVO_HOST_API KivraDocData : public host::IPMUnknown
{
public:
    virtual void SetFlagA(bool value) = 0;
    virtual bool GetFlagA() const = 0;
    virtual void SetFlagB(bool value) = 0;
    virtual bool GetFlagB() const = 0;
    // Flag A also says how a saved copy of the document leaves the server: only its record and
    // page data go, its items keep theirs.
    bool CopiesKeepItemData() const { return GetFlagA(); }
    virtual void SetClosing(bool value) = 0;
    virtual bool IsClosing() const = 0;
    // Set while the plug-in works on the document; like the closing mark, kept while it is open.
    virtual void SetBusy(bool value) = 0;
    virtual bool IsBusy() const = 0;
    virtual void SetWorkflowId(int32_t value) = 0;
    virtual int32_t GetWorkflowId() const = 0;
    virtual void SetSecondContextId(int32_t value) = 0;
    virtual int32_t GetSecondContextId() const = 0;
    virtual void SetInstPupId(int32_t value) = 0;
    virtual int32_t GetInstPupId() const = 0;
    // Dots per inch; 0 means 72.
    virtual void SetPreviewResolution(int32_t value) = 0;
    virtual int32_t GetPreviewResolution() const = 0;
    // Thousandths; 0 means 1.0.
    virtual void SetPreviewScale(int32_t value) = 0;
    virtual int32_t GetPreviewScale() const = 0;
    // Pixels; 0 for none.
    virtual void SetPreviewWidth(int32_t value) = 0;
    virtual int32_t GetPreviewWidth() const = 0;
};
