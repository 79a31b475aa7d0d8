#include "foundation/bench/fbBench.h"

void fbRegisterXmlBenchmarks() {}
