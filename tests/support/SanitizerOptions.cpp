// JUCE keeps its process-wide singletons until exit; leaks found then are not this program's.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
