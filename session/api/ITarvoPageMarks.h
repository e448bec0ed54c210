#pragma once
// Three marks the session plug-in keeps on a page (interface 0xC1A2C); the plug-in's import
// sets them after applying a model page's template boxes and after placing adverts.

#include "host/kernel/HostObject.h"

class TARVO_HOST_API ITarvoPageMarks : public host::IPMUnknown
{
public:
    virtual void SetTemplateMarkA(bool value) = 0;
    virtual bool GetTemplateMarkA() const = 0;
    virtual void SetTemplateMarkB(bool value) = 0;
    virtual bool GetTemplateMarkB() const = 0;
    virtual void SetAdvertsMark(bool value) = 0;
    virtual bool GetAdvertsMark() const = 0;
};
