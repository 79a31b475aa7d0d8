// Integer values: a signed 32-bit value inside a minimum and a maximum, read from text with optional
// arithmetic ("3+" adds 3), and the variant with a default that resetToDefault returns to.
#pragma once

#include "foundation/values/Value.h"

namespace Morvellan::Binding {

class IntValue : public Value
{
public:
	explicit IntValue(int32 min = 0, int32 max = 1);
	IntValue(const IntValue& other) = default;
	IntValue& operator=(const IntValue&) = delete;

	MORV_TYPE_TEST(Binding::IntValue, Value)
	MORV_DECLARE_CLASS_RECORD
	IntValue* clone() const override { return new IntValue(*this); }

	// Constrained first (clamped, or wrapped with kWrapAround); reports only a real change.
	void setValue(int32 value) override;
	int32 getValue() const override { return value; }
	int32 getMin() const override { return min; }
	int32 getMax() const override { return max; }
	// Raises the maximum to keep min <= max.
	void setMin(int32 value) override;
	// Does not lower the minimum.
	void setMax(int32 value) override;
	float getNormalized() override;
	// Rounded to the nearest step, halves away from zero.
	void setNormalized(float value) override;
	// No test at the ends: setValue clamps or wraps.
	void decrement() override;
	void increment() override;
	void setWrapAround(bool on) override;
	void getValueText(String& text) override;
	// A trailing '*', '+', '-' or '/' applies the number to the current value.
	void setValueFromText(const char16* text) override;
	int32 getValueKind() override { return 1; }

protected:
	int32 value;
	int32 min;
	int32 max;
};

class IntDefValue : public IntValue
{
public:
	// The default is stored, not applied.
	IntDefValue(int32 min = 0, int32 max = 1, int32 defaultValue = 0);
	IntDefValue(const IntDefValue& other) = default;
	IntDefValue& operator=(const IntDefValue&) = delete;

	MORV_TYPE_TEST(Binding::IntDefValue, IntValue)
	MORV_DECLARE_CLASS_RECORD
	IntDefValue* clone() const override { return new IntDefValue(*this); }

	bool getDefault(int32* value) const override;
	// The value itself does not change.
	bool setDefault(int32 value) override;

protected:
	int32 defaultValue;
};

} // namespace Morvellan::Binding
