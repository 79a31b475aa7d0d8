// Scheduling role of the whole process.
#pragma once

namespace Morvellan::Base::Thread {

// Gives the process the scheduling role of the foreground application; true on success.
bool setForegroundApplication();

} // namespace Morvellan::Base::Thread
