#pragma once
// An alert the scripted front end recorded, shown again by the host's interactive front end as a
// person sees it and written into the gallery, for a look at the alerts a step shows.

#include "host/ui/ScriptedFrontEnd.h"

#include <string>
#include <vector>

// Shows the recorded alert in a real alert window, writes its picture into the gallery as
// NAME.png and closes it with the button the recording answered; the texts of its buttons, in
// order (empty when no window came up). Needs a display.
std::vector<std::string> DrawRecordedAlert(const host::RecordedUI& alert, const std::string& name);
