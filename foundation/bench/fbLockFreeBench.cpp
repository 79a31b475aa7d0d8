#include "foundation/bench/fbBench.h"

void fbRegisterLockFreeBenchmarks() {}
