// The server call is the upper SOAP level's, though its room is the wire level's: not refused.
#include "soap/access/TarvoServerCall.h"

#include "soap/errors/TarvoErrorManager.h"
