#pragma once
// A SOAP 1.2 context of the service's namespaces for writing and reading envelopes in memory,
// with everything it allocated freed at its end.

#include "soap/bindings/SoapBindings.h"

struct SoapContext
{
    SoapContext() : soap(soap_new())
    {
        soap_set_namespaces(soap, namespaces);
        soap_set_version(soap, 2);
    }
    ~SoapContext()
    {
        soap_destroy(soap);
        soap_end(soap);
        soap_free(soap);
    }
    SoapContext(const SoapContext&) = delete;
    SoapContext& operator=(const SoapContext&) = delete;

    struct soap* soap;
};
