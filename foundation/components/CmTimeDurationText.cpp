// The time value's duration text, made by the duration formatter with its translated unit words.
#include "foundation/base/time/CmTime.h"
#include "foundation/components/FormattedValues.h"

namespace Morvellan {

void CmTime::toDurationText(String& out, int32 dropSmaller) const
{
	formatDuration(out, getSeconds(), dropSmaller);
}

} // namespace Morvellan
