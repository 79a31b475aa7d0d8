// Process role on Linux: the scheduler has no background role that a desktop process would need to leave, so the
// process already has the foreground role; the only thing to undo is a lowered nice value inherited from the launcher.
#include "foundation/base/system/ProcessPolicy.h"

#include <cerrno>
#include <sys/resource.h>

namespace Morvellan::Base::Thread {

bool setForegroundApplication()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return false;
    if (nice <= 0)
        return true;
    return setpriority(PRIO_PROCESS, 0, 0) == 0;
}

} // namespace Morvellan::Base::Thread
