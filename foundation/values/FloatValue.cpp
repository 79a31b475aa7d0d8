// Float values: range keeping and wrapping, steps, text in and out, defaults, transformers and the
// stored forms.
#include "foundation/values/FloatValue.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/components/FormattedValues.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/values/RationalValue.h"
#include "foundation/values/ValueNumbers.h"

#include <cmath>

namespace Morvellan::Binding {

namespace {

FUnknown* createFloatValue()
{
	return static_cast<FObject*>(new FloatValue(0.f, 1.f));
}

FUnknown* createFloatDefValue()
{
	return static_cast<FObject*>(new FloatDefValue(0.f, 1.f, 0.f));
}

FUnknown* createFloatDefInterface()
{
	return static_cast<IValue2*>(new FloatDefValue(0.f, 1.f, 0.f));
}

FUnknown* createFloatTransformInterface()
{
	return static_cast<IValue2*>(new FloatTransformValue(nullptr));
}

constexpr FUID floatDefInterfaceClassId{0xFCA26208, 0x6A1A452E, 0xA816F93D, 0xFF85AFBC};
constexpr FUID floatTransformInterfaceClassId{0x7C41E50E, 0x29FF434A, 0xBC1938D1, 0x0513679D};
MetaClass floatDefInterfaceRecord(nullptr, &createFloatDefInterface,
                                  reinterpret_cast<const char8*>(floatDefInterfaceClassId.toTUID()), nullptr, 0);
MetaClass floatTransformInterfaceRecord(nullptr, &createFloatTransformInterface,
                                        reinterpret_cast<const char8*>(floatTransformInterfaceClassId.toTUID()), nullptr, 0);

bool isWhole(double f)
{
	return std::isfinite(f) && std::floor(f) == f;
}

} // namespace

MetaClass FloatValue::metaClassRecord("UFloatValue", &createFloatValue, nullptr, &Value::metaClassRecord, 0);
MetaClass FloatDefValue::metaClassRecord("UFloatDefValue", &createFloatDefValue, nullptr, &FloatValue::metaClassRecord, 0);

FloatValue::FloatValue(float min, float max) : value(min), min(min), max(max)
{
	setStyle(kStyleNumeric);
}

FloatValue::FloatValue(const FloatValue& other)
    : Value(other), IFloatValue(), IFloatValue2(), value(other.value), min(other.min), max(other.max), step(other.step),
      precision(other.precision)
{
}

tresult FloatValue::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IFloatValue::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IFloatValue*>(this);
		return resultOk;
	}
	if (obj && iidEqual(id, IFloatValue2::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IFloatValue2*>(this);
		return resultOk;
	}
	return Value::queryInterface(id, obj);
}

void FloatValue::setFloat(float f)
{
	const float constrained = constrainFloat(f);
	if (constrained == value)
		return;
	value = constrained;
	changed(kChanged);
}

float FloatValue::getStep() const
{
	if (step > 0.f)
		return step;
	if (precision <= 0)
		return 1.f;
	float result = 1.f;
	for (int32 i = 0; i < precision; ++i)
		result /= 10.f;
	return result;
}

float FloatValue::constrainFloat(float f) const
{
	if (isWrapAround() && min < max)
	{
		if (f >= min && f <= max)
			return f;
		if (!std::isfinite(f))
			return min;
		const double period = static_cast<double>(max) - min;
		const double r = std::fmod(static_cast<double>(f) - min, period);
		// Whole numbers keep the integer rule: the range holds max - min + 1 of them.
		if (isWhole(f) && isWhole(min) && isWhole(max))
			return static_cast<float>(r < 0 ? max + r + 1.0 : min + r - 1.0);
		return static_cast<float>(r < 0 ? min + r + period : min + r);
	}
	if (f < min)
		return min;
	if (f > max)
		return max;
	return f;
}

void FloatValue::setFloatNotify(float f)
{
	setFloat(f);
	notifyTarget();
}

bool FloatValue::getDefaultFloatValue(float*) const
{
	return false;
}

bool FloatValue::setDefaultFloatValue(float)
{
	return false;
}

int32 FloatValue::getValue() const
{
	return truncateToInt32(value);
}

int32 FloatValue::getMin() const
{
	return truncateToInt32(min);
}

int32 FloatValue::getMax() const
{
	return truncateToInt32(max);
}

float FloatValue::getNormalized()
{
	if (min == max)
		return 0.f;
	return (value - min) / (max - min);
}

void FloatValue::setNormalized(float f)
{
	setFloat(f * (max - min) + min);
}

void FloatValue::offsetValue(int32 n)
{
	setFloatNotify(constrainFloat(value + getStep() * static_cast<float>(n)));
}

void FloatValue::setValueFrom(Value* other)
{
	if (!other)
		return;
	if (other->isTypeOf("Binding::FloatValue", true))
	{
		setFloatNotify(static_cast<FloatValue*>(other)->getFloat());
		return;
	}
	if (other->isTypeOf("Binding::RationalValue", true))
	{
		auto* rational = static_cast<RationalValue*>(other);
		const int32 d = rational->getDenominator();
		setFloatNotify(d == 0 ? 0.f : static_cast<float>(rational->getNumerator() / d));
		return;
	}
	Value::setValueFrom(other);
}

bool FloatValue::getDefault(int32* out) const
{
	float f = 0.f;
	if (!getDefaultFloatValue(&f))
		return false;
	if (out)
		*out = truncateToInt32(f);
	return true;
}

void FloatValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	formatFloat(text, getPrecision(), value);
}

void FloatValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	if (!text)
		return;
	double n = 0.0;
	if (!parseFloat(text, &n) || !std::isfinite(n))
		return;
	const int32 length = ConstString::strlen16(text);
	const char16 operation = length > 0 ? text[length - 1] : 0;
	const double current = value;
	double result = n;
	switch (operation)
	{
	case u'*': result = current * n; break;
	case u'+': result = current + n; break;
	case u'-': result = current - n; break;
	case u'/': result = n == 0.0 ? current : current / n; break;
	default: break;
	}
	setFloatNotify(static_cast<float>(result));
}

void FloatValue::setValueFloat(float f, bool notify)
{
	setFloat(f);
	if (notify)
		notifyTarget();
}

void FloatValue::setMinFloat(float m)
{
	if (m == min)
		return;
	min = m;
	if (m > max)
		max = m;
	if (m > value)
		setFloat(m);
	else
		changed(kChanged);
}

void FloatValue::setMaxFloat(float m)
{
	if (m == max)
		return;
	max = m;
	if (m < value)
		setFloat(m);
	else
		changed(kChanged);
}

bool FloatValue::resetToDefault()
{
	float d = 0.f;
	if (!getDefaultFloatValue(&d))
		return false;
	if (d == value)
		return true;
	const bool brackets = hasEditBrackets();
	if (brackets)
		beginEdit();
	setFloatNotify(d);
	if (brackets)
		endEdit(true);
	return true;
}

bool FloatValue::readBinary(FArchive& archive)
{
	float f = 0.f;
	// A short read applies nothing: a made-up 0 would pass damage off as data.
	if (!archive.getStreamer().readFloat(f))
		return false;
	setFloatNotify(f);
	return true;
}

bool FloatValue::writeBinary(FArchive& archive)
{
	archive.getStreamer().writeFloat(getFloat());
	return archive.checkError() == 0;
}

bool FloatValue::storeAttributes(FAttributes& attributes)
{
	attributes.setFloat("Value", getFloat());
	return true;
}

bool FloatValue::restoreAttributes(FAttributes& attributes)
{
	double stored = 0.0;
	if (attributes.getFloat("Value", stored))
		setFloatNotify(static_cast<float>(stored));
	return true;
}

bool FloatDefValue::getDefaultFloatValue(float* out) const
{
	if (out)
		*out = defaultValue;
	return true;
}

bool FloatDefValue::setDefaultFloatValue(float f)
{
	defaultValue = f;
	return true;
}

FloatTransformValue::FloatTransformValue(IValueTransformer* t) : FloatDefValue(0.f, 1.f, 0.f)
{
	setTransformer(t);
}

FloatTransformValue::FloatTransformValue(const FloatTransformValue& other)
    : FloatDefValue(0.f, 1.f, 0.f), IValueTransformTarget()
{
	setTransformer(other.transformer);
}

FloatTransformValue::~FloatTransformValue()
{
	if (transformer)
		transformer->release();
}

tresult FloatTransformValue::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IValueTransformTarget::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IValueTransformTarget*>(this);
		return resultOk;
	}
	return FloatDefValue::queryInterface(id, obj);
}

void FloatTransformValue::setTransformer(IValueTransformer* t)
{
	if (t != transformer)
	{
		if (t)
			t->addRef();
		if (transformer)
			transformer->release();
		transformer = t;
		if (!t)
			return;
	}
	if (!transformer)
		return;
	const float low = transformer->toPlain(0.f);
	if (low != min)
	{
		min = low;
		if (low > max)
			max = low;
		if (low > value)
			setFloat(low);
		else
			changed(kChanged);
	}
	const float high = transformer->toPlain(1.f);
	if (high != max)
	{
		max = high;
		if (value > high)
			setFloat(high);
		else
			changed(kChanged);
	}
}

float FloatTransformValue::getNormalized()
{
	if (!transformer)
		return FloatDefValue::getNormalized();
	return transformer->toNormalized(value);
}

void FloatTransformValue::setNormalized(float f)
{
	if (!transformer)
	{
		FloatDefValue::setNormalized(f);
		return;
	}
	const float constrained = constrainFloat(transformer->toPlain(f));
	if (constrained == value)
		return;
	value = constrained;
	changed(kChanged);
}

} // namespace Morvellan::Binding
