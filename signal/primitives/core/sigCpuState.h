// Internal link between the detection code and the cache-size cache.
#pragma once

// Returns the cache-size cache to its state at load (size -1, status 1: not asked yet).
void sigForgetCacheSize();
