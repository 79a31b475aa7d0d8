// Float values: a 32-bit float inside a float range with a step and a number of decimals for its
// text; the variant with a default; and the variant whose range and 0..1 mapping come from a
// transformer (a parameter's curve, a dB scale).
#pragma once

#include "foundation/values/Value.h"

namespace Morvellan {

class IFloatValue : public FUnknown
{
public:
	static constexpr FUID iid{0x7AD46294, 0xF2864FBE, 0xAA91570B, 0x5A5ADF0E};
	virtual void setPrecision(int32 decimals) = 0;
	virtual int32 getPrecision() const = 0;
};

class IFloatValue2 : public FUnknown
{
public:
	static constexpr FUID iid{0x7FBD7E5D, 0x023E4D31, 0xA4402186, 0xACECEB0C};
	virtual void setStep(float step) = 0;
	virtual float getStep() const = 0;
};

// Implemented by other subsystems (a plug-in parameter): the curve between plain values and 0..1.
class IValueTransformer : public FUnknown
{
public:
	static constexpr FUID iid{0x5999E364, 0x781348A5, 0xB837BAFD, 0xEB8EE6B4};
	virtual float toNormalized(float plain) = 0;
	virtual float toPlain(float normalized) = 0;
};

class IValueTransformTarget : public FUnknown
{
public:
	static constexpr FUID iid{0x9EAF2C0E, 0xF16B47F2, 0xBD03419A, 0x66D1353B};
	virtual IValueTransformer* getTransformer() const = 0;
	virtual void setTransformer(IValueTransformer* transformer) = 0;
};

namespace Binding {

class FloatValue : public Value, public IFloatValue, public IFloatValue2
{
public:
	FloatValue(float min = 0.f, float max = 1.f);
	FloatValue(const FloatValue& other);

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(Binding::FloatValue, Value)
	MORV_DECLARE_CLASS_RECORD
	FloatValue* clone() const override { return new FloatValue(*this); }

	// One float in the archive's byte order; a short read applies nothing and answers false.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// Only the float "Value": range, step and precision are not stored.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	virtual float getFloat() const { return value; }
	// Constrained first; reports only a real change.
	virtual void setFloat(float f);
	void setStep(float newStep) override { step = newStep; }
	// The step when above 0, else 10^-precision (1 for a precision of 0 or less).
	float getStep() const override;
	// Clamps into min..max; wrapping keeps whole numbers on the integer rule (one step past the end
	// lands on the other end) and wraps other values by the range's length.
	virtual float constrainFloat(float f) const;
	virtual void setFloatNotify(float f);
	virtual bool getDefaultFloatValue(float* out) const;
	virtual bool setDefaultFloatValue(float f);
	void setPrecision(int32 decimals) override { precision = decimals; }
	int32 getPrecision() const override { return precision; }

	void setValue(int32 v) override { setFloat(static_cast<float>(v)); }
	int32 getValue() const override;
	int32 getMin() const override;
	int32 getMax() const override;
	void setMin(int32 v) override { setMinFloat(static_cast<float>(v)); }
	void setMax(int32 v) override { setMaxFloat(static_cast<float>(v)); }
	float getNormalized() override;
	void setNormalized(float f) override;
	void decrement() override { setFloatNotify(value - getStep()); }
	void increment() override { setFloatNotify(value + getStep()); }
	void offsetValue(int32 n) override;
	void setValueFrom(Value* other) override;
	bool getDefault(int32* out) const override;
	bool setDefault(int32 v) override { return setDefaultFloatValue(static_cast<float>(v)); }
	void setWrapAround(bool on) override { setFlags(kWrapAround, on); }
	void getValueText(String& text) override;
	// A trailing '*', '+', '-' or '/' applies the number to the value; a text without a finite number
	// changes nothing.
	void setValueFromText(const char16* text) override;
	float getValueFloat() override { return value; }
	void setValueFloat(float f, bool notify) override;
	float getMinFloat() override { return min; }
	float getMaxFloat() override { return max; }
	void setMinFloat(float m) override;
	void setMaxFloat(float m) override;
	int32 getValueKind() override { return 2; }
	void setDefaultFloat(float f) override { setDefaultFloatValue(f); }
	bool getDefaultFloat(float* out) override { return getDefaultFloatValue(out); }
	bool resetToDefault() override;
	double getValueDouble() override { return value; }

protected:
	float value;
	float min;
	float max;
	float step = 0.f;
	int32 precision = 4;
};

class FloatDefValue : public FloatValue
{
public:
	FloatDefValue(float min = 0.f, float max = 1.f, float defaultValue = 0.f) : FloatValue(min, max), defaultValue(defaultValue) {}
	FloatDefValue(const FloatDefValue& other) = default;

	MORV_TYPE_TEST(Binding::FloatDefValue, FloatValue)
	MORV_DECLARE_CLASS_RECORD
	FloatDefValue* clone() const override { return new FloatDefValue(*this); }

	bool getDefaultFloatValue(float* out) const override;
	bool setDefaultFloatValue(float f) override;

protected:
	float defaultValue;
};

class FloatTransformValue : public FloatDefValue, public IValueTransformTarget
{
public:
	explicit FloatTransformValue(IValueTransformer* transformer = nullptr);
	// A new value on the same transformer; neither the value nor the base state is copied.
	FloatTransformValue(const FloatTransformValue& other);
	~FloatTransformValue() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(Binding::FloatTransformValue, FloatDefValue)
	MetaClass* metaClass() const override { return &FloatDefValue::metaClassRecord; }
	FloatTransformValue* clone() const override { return new FloatTransformValue(*this); }

	IValueTransformer* getTransformer() const override { return transformer; }
	// Holds a reference; the range becomes the transformer's plain values of 0 and 1.
	void setTransformer(IValueTransformer* t) override;

	float getNormalized() override;
	// Through the transformer; the target is not told.
	void setNormalized(float f) override;

private:
	IValueTransformer* transformer = nullptr;
};

} // namespace Binding
} // namespace Morvellan
