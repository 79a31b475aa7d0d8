#include "foundation/bench/fbBench.h"

void fbRegisterUpdateBenchmarks() {}
