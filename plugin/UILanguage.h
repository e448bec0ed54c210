#pragma once
// The host's UI language and scale as the plug-in uses them: the locale code under which the
// message catalogue is bound, and the factor at which JUCE components are drawn.

#include <string>

// A full locale code such as "es_ES", or "en" for a host language the table lacks.
std::string GetUILanguageCode();
// 1 + 0.25 per step of the host's UI-scaling preference; 1 without the preference.
float GetUIScaleFactor();
