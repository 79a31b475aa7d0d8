// A fraction such as a time signature bound to a control: two integer parts shown as "n/d", the
// numerator stepped, and both packed into one integer (numerator << 16 | denominator) for the base
// value's integer face and its stored form.
#pragma once

#include "foundation/values/Value.h"

namespace Morvellan::Binding {

class RationalValue : public Value
{
public:
	enum Options : int32
	{
		kPositiveOnly = 1
	};

	RationalValue(int32 numerator = 1, int32 denominator = 1);
	RationalValue(const RationalValue& other) = default;

	MORV_TYPE_TEST(Binding::RationalValue, Value)
	MORV_DECLARE_CLASS_RECORD
	RationalValue* clone() const override { return new RationalValue(*this); }

	virtual void setNumerator(int32 n) { setRational(n, denominator); }
	virtual void setDenominator(int32 d) { setRational(numerator, d); }
	virtual int32 getNumerator() const { return numerator; }
	virtual int32 getDenominator() const { return denominator; }
	// Normalised first; reports a change of either part.
	virtual void setRational(int32 n, int32 d);
	virtual void getRational(int32* n, int32* d) const;
	virtual void setRationalNotify(int32 n, int32 d);
	// No zero parts; with kPositiveOnly no negative ones. Not reduced: 6/8 stays 6/8.
	virtual void normalise(int32* n, int32* d) const;

	void setOptions(int32 value) { options = value; }
	int32 getOptions() const { return options; }

	static int32 pack(int32 n, int32 d) { return static_cast<int32>(static_cast<uint32>(n) << 16 | static_cast<uint32>(d)); }

	void setValue(int32 packed) override;
	int32 getValue() const override;
	int32 getMin() const override { return 0; }
	void setMin(int32) override {}
	int32 getMax() const override { return 100; }
	void setMax(int32) override {}
	void decrement() override { setRationalNotify(numerator - 1, denominator); }
	void increment() override { setRationalNotify(numerator + 1, denominator); }
	void offsetValue(int32 delta) override;
	void setValueFrom(Value* other) override;
	void getValueText(String& text) override;
	void setValueFromText(const char16* text) override;

protected:
	int32 numerator;
	int32 denominator;
	int32 options = 0;
};

} // namespace Morvellan::Binding
