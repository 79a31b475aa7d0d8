// Dispatch stubs, lazy entries and the entry table of the public routines.
#include "signal/primitives/core/sigDispatch.h"

#include "signal/primitives/core/sigBuild.h"
#include "signal/primitives/sigPrimitives.h"

// The four builds of every public routine, as the table needs them.
#define SIG_ENTRY(result, name, params, args) result name params;
namespace sigBuild0
{
#include "signal/primitives/core/sigEntryList.h"
}
namespace sigBuild1
{
#include "signal/primitives/core/sigEntryList.h"
}
namespace sigBuild2
{
#include "signal/primitives/core/sigEntryList.h"
}
namespace sigBuild3
{
#include "signal/primitives/core/sigEntryList.h"
}
#undef SIG_ENTRY

namespace
{

enum sigEntrySlot : int32_t
{
#define SIG_ENTRY(result, name, params, args) sigSlot_##name,
#include "signal/primitives/core/sigEntryList.h"
#undef SIG_ENTRY
	sigSlotCount
};

template <typename Function>
inline Function sigEntryTarget(int32_t slot)
{
	const int32_t index = sigBuildIndex.load(std::memory_order_relaxed);
	return reinterpret_cast<Function>(sigEntryTable[slot].word[index + 1]);
}

// A lazy entry initialises the library, then goes through the stub again, which now finds
// a build; the call returns from the implementation straight to the original caller.
#define SIG_ENTRY(result, name, params, args) \
	result sigLazyEntry_##name params \
	{ \
		sigLazyInitTrampoline(); \
		return ::name args; \
	}
#include "signal/primitives/core/sigEntryList.h"
#undef SIG_ENTRY

} // namespace

void sigLazyInitTrampoline()
{
	(void)sigInit();
}

#define SIG_ENTRY(result, name, params, args) \
	{{reinterpret_cast<sigCodeAddress>(&sigLazyEntry_##name), reinterpret_cast<sigCodeAddress>(&sigBuild0::name), \
	  reinterpret_cast<sigCodeAddress>(&sigBuild1::name), reinterpret_cast<sigCodeAddress>(&sigBuild2::name), \
	  reinterpret_cast<sigCodeAddress>(&sigBuild3::name), nullptr}},
const sigEntryRecord sigEntryTable[] = {
#include "signal/primitives/core/sigEntryList.h"
};
#undef SIG_ENTRY

const int32_t sigEntryCount = sigSlotCount;

// The stubs: one load of the index and a tail call through the routine's record, so the
// arguments reach the implementation as the caller passed them.
#define SIG_ENTRY(result, name, params, args) \
	result name params \
	{ \
		return sigEntryTarget<result(*) params>(sigSlot_##name) args; \
	}
#include "signal/primitives/core/sigEntryList.h"
#undef SIG_ENTRY
