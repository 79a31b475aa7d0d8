// Tagged value passed through interfaces: a number, a text or an object, owned or borrowed.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class FUnknown;

class FVariant
{
public:
	enum Type : uint16
	{
		kInteger = 0x01,
		kFloat = 0x02,
		kString8 = 0x04,
		kObject = 0x08,
		kOwner = 0x10,   // the variant frees its text or holds a reference on its object
		kString16 = 0x20
	};

	FVariant() = default;
	FVariant(int64 value) { setInt(value); }
	FVariant(double value) { setFloat(value); }
	// Texts and objects are borrowed; use setOwner to hand them over.
	FVariant(const char8* text) { setString8(text); }
	FVariant(const char16* text) { setString16(text); }
	FVariant(FUnknown* object) { setObject(object); }
	// Copies own their own duplicate of a text and a reference on an object.
	FVariant(const FVariant& other) { *this = other; }
	~FVariant() { empty(); }

	FVariant& operator=(const FVariant& other);

	// Frees an owned text or releases an owned object, then holds nothing (type 0).
	void empty();

	// Each setter first empties the variant; the new value is not owned.
	void setInt(int64 value);
	void setFloat(double value);
	void setString8(const char8* text);
	void setString16(const char16* text);
	void setObject(FUnknown* object);

	// With the owner bit the variant frees its text with free() or releases its object when emptied.
	void setOwner(bool owner);
	bool isOwner() const { return (type & kOwner) != 0; }

	uint16 getType() const { return type; }
	bool isEmpty() const { return type == 0; }

	int64 getInt() const { return (type & kInteger) ? intValue : 0; }
	double getFloat() const { return (type & kFloat) ? floatValue : 0.0; }
	const char8* getString8() const { return (type & kString8) ? string8 : nullptr; }
	const char16* getString16() const { return (type & kString16) ? string16 : nullptr; }
	FUnknown* getObject() const { return (type & kObject) ? object : nullptr; }

private:
	uint16 type = 0;
	union
	{
		int64 intValue = 0;
		double floatValue;
		const char8* string8;
		const char16* string16;
		FUnknown* object;
	};
};

static_assert(sizeof(FVariant) == 16, "a 16-bit type word and a 64-bit value");

} // namespace Morvellan
