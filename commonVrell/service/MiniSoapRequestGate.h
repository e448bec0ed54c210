#pragma once
// Which requests the plug-in's own service takes at all. Its clients are programs on this machine;
// a web page the user opens can also reach 127.0.0.1, and a browser sends some requests without
// asking (a text/plain POST), so the service refuses everything a browser adds or needs: a request
// that names an origin, any method but POST (OPTIONS included), a body that is not SOAP, a Host
// other than 127.0.0.1 or localhost with the service's port (a rebound DNS name), and it never
// answers with a cross-origin header.
//
// A plug-in of the SOAP runtime: installed on the listening context once it is bound, it follows
// every copy made for a connection.

#include <cstdint>

struct soap;

// False when the runtime refused the plug-in.
bool InstallMiniSoapRequestGate(struct soap* context, int32_t port);
