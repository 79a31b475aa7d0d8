#include "foundation/bench/fbBench.h"

void fbRegisterDispatcherBenchmarks() {}
