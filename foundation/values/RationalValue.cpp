// The rational value's parts, packing, stepping and text.
#include "foundation/values/RationalValue.h"

#include "foundation/base/objects/CmRational.h"
#include "foundation/base/text/String.h"
#include "foundation/values/ValueNumbers.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createRationalValue()
{
	return static_cast<FObject*>(new RationalValue(1, 1));
}

int32 clampToInt32(int64 value)
{
	return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int32>(value));
}

} // namespace

MetaClass RationalValue::metaClassRecord("URationalValue", &createRationalValue, nullptr, &Value::metaClassRecord, 0);

RationalValue::RationalValue(int32 n, int32 d) : numerator(n), denominator(d)
{
	setStyle(kStyleNumeric);
}

void RationalValue::normalise(int32* n, int32* d) const
{
	int64 wideN = *n;
	int64 wideD = *d;
	CmRational::validate(wideN, wideD, (options & kPositiveOnly) != 0);
	*n = static_cast<int32>(wideN);
	*d = static_cast<int32>(wideD);
}

void RationalValue::setRational(int32 n, int32 d)
{
	normalise(&n, &d);
	if (n == numerator && d == denominator)
		return;
	numerator = n;
	denominator = d;
	changed(kChanged);
}

void RationalValue::getRational(int32* n, int32* d) const
{
	if (n)
		*n = numerator;
	if (d)
		*d = denominator;
}

void RationalValue::setRationalNotify(int32 n, int32 d)
{
	setRational(n, d);
	notifyTarget();
}

void RationalValue::setValue(int32 packed)
{
	setRational(packed >> 16, packed & 0x7fff);
}

int32 RationalValue::getValue() const
{
	return pack(numerator, denominator);
}

void RationalValue::offsetValue(int32 delta)
{
	for (int64 i = 0; i < (delta < 0 ? -static_cast<int64>(delta) : delta); ++i)
	{
		if (delta > 0)
			increment();
		else
			decrement();
	}
}

void RationalValue::setValueFrom(Value* other)
{
	if (!other)
		return;
	if (other->isTypeOf("Binding::RationalValue", true))
	{
		auto* rational = static_cast<RationalValue*>(other);
		setRationalNotify(rational->getNumerator(), rational->getDenominator());
		return;
	}
	Value::setValueFrom(other);
}

void RationalValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	text = CmRational::toText(numerator, denominator);
}

void RationalValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	int64 n = 0;
	int64 d = 1;
	CmRational::parseText(text, n, d);
	setRationalNotify(clampToInt32(n), clampToInt32(d));
}

} // namespace Morvellan::Binding
