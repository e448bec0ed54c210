// Prints the folders the plug-in uses.
#include "Folders.h"

#include <cstdio>

int main()
{
    std::printf("home: %s\npreferences: %s\n", GetHomeFolder().c_str(), GetPreferencesFolder().c_str());
    return 0;
}
