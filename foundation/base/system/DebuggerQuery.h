// Whether a debugger is attached to this process (the crash check ignores runs under a debugger).
#pragma once

namespace Morvellan {

bool isDebuggerAttached();

} // namespace Morvellan
