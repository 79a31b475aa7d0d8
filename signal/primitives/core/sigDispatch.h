// The entry table through which every public routine reaches the selected build.
#pragma once

#include <cstdint>

// A code address as stored in an entry record; each word is cast back to the routine's own
// function type before it is called.
using sigCodeAddress = void (*)();

// One record per public routine: word 0 its lazy entry (index -1), words 1-4 the routine in
// builds 0-3, word 5 always null. A stub jumps through word sigBuildIndex + 1.
struct sigEntryRecord
{
	sigCodeAddress word[6];
};

// The records in the order of the public routine list, filled at load and never written.
extern const sigEntryRecord sigEntryTable[];
extern const int32_t sigEntryCount;

// Runs sigInit for a lazy entry and drops its status; the pending call's arguments are
// kept by the ordinary calling convention, and sigInit computes with integers only, so
// floating-point arguments pass through untouched as well.
void sigLazyInitTrampoline();
