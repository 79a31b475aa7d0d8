// The platform string object: reference counting and the edits that mutable ones allow.
#include "foundation/base/text/PlatformString.h"
#include "foundation/base/text/TextCodec.h"

namespace Morvellan {

PlatformString* PlatformString::create(std::u16string text, bool isMutable)
{
	return new PlatformString(std::move(text), isMutable);
}

void PlatformString::retain()
{
	references.fetch_add(1, std::memory_order_relaxed);
}

void PlatformString::release()
{
	if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
		delete this;
}

bool PlatformString::append(const char16* text, std::size_t count)
{
	if (!mutableText)
		return false;
	if (text && count)
		units.append(text, count);
	return true;
}

bool PlatformString::normalize(int32 form)
{
	return mutableText && TextCodec::normalize(units, form);
}

} // namespace Morvellan
