// The one namespace table of every SOAP service, which the shared gSOAP runtime looks up by name.
#pragma GCC visibility push(default)
#include "KivraSSvr.nsmap"
#pragma GCC visibility pop
