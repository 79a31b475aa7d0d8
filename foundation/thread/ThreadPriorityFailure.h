// Process-wide flag raised when a thread cannot get the scheduling it asked for; the main thread reports it later.
#pragma once

namespace Morvellan::System {

// Raises the flag (safe on real-time threads: one atomic exchange); answers its previous value.
bool reportThreadPriorityFailure();
// Clears the flag.
void resetThreadPriorityFailure();
// Current value of the flag.
bool isThreadPriorityFailureReported();

} // namespace Morvellan::System
