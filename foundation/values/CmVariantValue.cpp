// The variant applied to a bound value: defined here because the value classes sit above the
// variant's library.
#include "foundation/base/objects/CmVariant.h"
#include "foundation/base/text/String.h"
#include "foundation/values/FloatValue.h"
#include "foundation/values/ValueNumbers.h"

namespace Morvellan {

void CmVariant::applyToValue(Binding::Value* target) const
{
	if (!target)
		return;
	switch (getKind())
	{
	case kInteger:
	{
		const int64 number = toInt64();
		target->setValue(number > INT32_MAX ? INT32_MAX : (number < INT32_MIN ? INT32_MIN : static_cast<int32>(number)));
		break;
	}
	case kFloat:
		if (target->isTypeOf("Binding::FloatValue", true))
			static_cast<Binding::FloatValue*>(target)->setFloat(static_cast<float>(toDouble()));
		else
			target->setValue(Binding::truncateToInt32(toDouble()));
		break;
	case kString16: target->setValueFromText(getString16() ? getString16() : u""); break;
	default:
	{
		FString text;
		if (!toString(text))
			text.assignWide(u"");
		text.convertToWide();
		target->setValueFromText(text.wideText() ? text.wideText() : u"");
		break;
	}
	}
}

} // namespace Morvellan
