// Debugger query: the kernel names the tracing process in /proc/self/status.
#include "foundation/base/system/DebuggerQuery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Morvellan {

bool isDebuggerAttached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    bool traced = false;
    char line[256];
    while (std::fgets(line, sizeof line, status))
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            traced = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

} // namespace Morvellan
