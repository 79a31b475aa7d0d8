// One-time set-up of the signal primitives for the whole DSP library.
#include "signal/dsp/DspFamily.h"

#include <mutex>

namespace Morvellan::DSP {

void initSignalPrimitivesOnce()
{
	static std::once_flag once;
	std::call_once(once, [] {
		sigInit();
		sigSetDenormalsAreZero(1);
	});
}

} // namespace Morvellan::DSP
