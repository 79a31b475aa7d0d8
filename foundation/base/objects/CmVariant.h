// The persistent variant of the object model: empty, a 64-bit integer, a double, an 8-bit or UTF-16
// text, or an object, with conversions, equality and an order of its own.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class FVariant;
class String;

namespace Binding {
class Value;
}

class CmVariant : public CmObject
{
public:
	enum Flags : uint16
	{
		kEmpty = 0,
		kInteger = 0x01,
		kObject = 0x02,
		kFloat = 0x04,
		kString8 = 0x08,
		kString16 = 0x10,
		kOwned = 0x20, // a text is a malloc block to free; an object holds one reference
		kKindMask = 0x1F
	};

	CmVariant() = default;
	// Texts and objects are copied (objects cloned) and owned by the copy.
	CmVariant(const CmVariant& other) : CmObject(other) { assign(other); }
	CmVariant& operator=(const CmVariant& other)
	{
		if (this != &other)
			assign(other);
		return *this;
	}
	~CmVariant() override { clear(); }

	MORV_TYPE_TEST(CmVariant, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmVariant* clone() const override { return new CmVariant(*this); }

	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	// "type" and by kind "obj", "fValue", "str" or "lValue".
	bool storeAttributes(FAttributes& attributes) override;
	// Takes only a single known kind; ownership follows what the reader made.
	bool restoreAttributes(FAttributes& attributes) override;

	void clear();
	void assign(const CmVariant& other);
	void setInt(int64 number);
	void setFloat(double number);
	void setString8(const char8* text, bool copy);
	void setString16(const char16* text, bool copy);
	// A CmObject is held bare; another component is wrapped and the wrapper owned.
	void setObject(FUnknown* object);
	// Answers the flags before, without the owned bit.
	uint16 setOwned(bool owned);
	CmObject* getObject(const char8* className) const;

	uint16 getFlags() const { return flags; }
	uint16 getKind() const { return flags & kKindMask; }
	bool isEmpty() const { return getKind() == kEmpty; }
	int64 getIntValue() const { return getKind() == kInteger ? value.integer : 0; }
	double getFloatValue() const { return getKind() == kFloat ? value.number : 0.0; }
	const char8* getString8() const { return getKind() == kString8 ? value.text8 : nullptr; }
	const char16* getString16() const { return getKind() == kString16 ? value.text16 : nullptr; }

	// False (out untouched) for the empty kind, a null object and objects without a text form.
	bool toString(String& out) const;
	double toDouble() const;
	// Out-of-range numbers saturate; NaN and texts without a number give 0.
	int64 toInt64() const;
	bool isTrue() const { return toInt64() != 0; }

	void toFVariant(FVariant& out) const;
	void copyToFVariant(FVariant& target) const;
	void fromFVariant(const FVariant& source, bool copy);
	// Defined with the bound values, which callers of this operation link.
	void applyToValue(Binding::Value* target) const;

	static bool equals(const CmVariant& a, const CmVariant& b);
	static int32 order(const CmVariant& a, const CmVariant& b);
	// The order of two interface variants that sorting uses.
	static int32 compareFVariants(const FVariant& a, const FVariant& b, bool mixedTexts, int32 caseMode);

private:
	union Value
	{
		int64 integer;
		double number;
		char8* text8;
		char16* text16;
		CmObject* object;
	};

	uint16 flags = 0;
	Value value{0};
};

} // namespace Morvellan
