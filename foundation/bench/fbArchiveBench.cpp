#include "foundation/bench/fbBench.h"

void fbRegisterArchiveBenchmarks() {}
