// One-pass conversions for equal-rate blocks with one side in the engine's float or double type.
#pragma once

#include "audioengine/streams/ASampleConverter.h"

namespace Morvellan {

// True when the whole block was converted; false (nothing written) when the pair is not handled.
bool fastConvertFloat(const ASampleConverter& context, void* target, void* source, uint32& frames);
bool fastConvertDouble(const ASampleConverter& context, void* target, void* source, uint32& frames);

} // namespace Morvellan
