// Integer values: range keeping, normalised steps, decimal text and text arithmetic.
#include "foundation/values/IntValue.h"

#include "foundation/base/text/String.h"
#include "foundation/components/FormattedValues.h"
#include "foundation/values/ValueNumbers.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createIntValue()
{
	return static_cast<FObject*>(new IntValue(0, 1));
}

FUnknown* createIntDefValue()
{
	return static_cast<FObject*>(new IntDefValue(0, 1, 0));
}

FUnknown* createStepValueInterface()
{
	auto* value = new IntDefValue(0, 1, 0);
	value->setStepWholeUnits(true);
	return static_cast<IValue2*>(value);
}

// Components make a whole-step integer value with a default by this id and get its IValue2 interface.
constexpr FUID stepValueInterfaceClassId{0xE33EF8BD, 0x75264C12, 0x9E28E7CE, 0xC59F4D65};
MetaClass stepValueInterfaceRecord(nullptr, &createStepValueInterface,
                                   reinterpret_cast<const char8*>(stepValueInterfaceClassId.toTUID()), nullptr, 0);

// The number in the text, read as a decimal with its last comma taken as the decimal point; 0 when
// there is none.
double numberInText(const char16* text)
{
	String copy(text);
	replaceLastComma(copy);
	double number = 0.0;
	if (!copy.scanFloat(number))
		number = 0.0;
	return number;
}

} // namespace

MetaClass IntValue::metaClassRecord("UIntValue", &createIntValue, nullptr, &Value::metaClassRecord, 0);
MetaClass IntDefValue::metaClassRecord("UIntDefValue", &createIntDefValue, nullptr, &IntValue::metaClassRecord, 0);

IntValue::IntValue(int32 min, int32 max) : value(min), min(min), max(max)
{
	setStyle(kStyleNumeric);
}

void IntValue::setValue(int32 newValue)
{
	int32 constrained = constrain(newValue);
	if (constrained == value)
		return;
	value = constrained;
	changed(kChanged);
}

void IntValue::setMin(int32 newMin)
{
	if (newMin == min)
		return;
	min = newMin;
	if (max < newMin)
		max = newMin;
	if (value < newMin)
		setValue(newMin);
	else
		changed(kChanged);
}

void IntValue::setMax(int32 newMax)
{
	if (newMax == max)
		return;
	max = newMax;
	if (newMax < value)
		setValue(newMax);
	else
		changed(kChanged);
}

float IntValue::getNormalized()
{
	if (min == max)
		return 0.f;
	return static_cast<float>(static_cast<int64>(value) - min) / static_cast<float>(static_cast<int64>(max) - min);
}

void IntValue::setNormalized(float normalized)
{
	float span = static_cast<float>(static_cast<int64>(max) - min);
	setValue(addSaturated(min, roundToInt32(static_cast<double>(normalized * span))));
}

void IntValue::decrement()
{
	setValueNotify(addSaturated(getValue(), -1));
}

void IntValue::increment()
{
	setValueNotify(addSaturated(getValue(), 1));
}

void IntValue::setWrapAround(bool on)
{
	setFlags(kWrapAround, on);
}

void IntValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	text.printf("%d", getValue());
}

void IntValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	if (!text)
		text = u"";
	int32 length = ConstString::strlen16(text);
	char16 operation = length > 0 ? text[length - 1] : 0;
	double number = numberInText(text);
	int32 current = getValue();
	int32 result = 0;
	switch (operation)
	{
	case u'*': result = truncateToInt32(static_cast<double>(current) * number); break;
	case u'+': result = addSaturated(current, truncateToInt32(number)); break;
	case u'-': result = addSaturated(current, -static_cast<int64>(truncateToInt32(number))); break;
	case u'/': result = number == 0.0 ? current : truncateToInt32(static_cast<double>(current) / number); break;
	default: result = truncateToInt32(number); break;
	}
	setValueNotify(result);
}

IntDefValue::IntDefValue(int32 min, int32 max, int32 defaultValue) : IntValue(min, max), defaultValue(defaultValue) {}

bool IntDefValue::getDefault(int32* out) const
{
	if (out)
		*out = defaultValue;
	return true;
}

bool IntDefValue::setDefault(int32 newDefault)
{
	defaultValue = newDefault;
	return true;
}

} // namespace Morvellan::Binding
