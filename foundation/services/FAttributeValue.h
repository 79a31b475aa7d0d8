// One typed value cell of an attribute: a number, a text, an object, a component or a plain pointer,
// with a flag word that says which, who owns it, and how the entry holding it is copied and stored.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class CmString;

class FAttributeValue : public CmObject
{
public:
	enum Flag : uint16
	{
		kInteger = 0x0001,
		kObject = 0x0002,
		kFloat = 0x0004,
		kText = 0x0008,
		// Object and interface: a counted reference is held; text: a raw pointer not owned.
		kReference = 0x0010,
		// Object and interface: the value owns the object and copies clone it.
		kOwned = 0x0020,
		kTransient = 0x0040,
		kNotCopied = 0x0080,
		kInterface = 0x0100,
		kPointer = 0x0200,
		kWide = 0x0400,
		kByValue = 0x0800
	};
	static constexpr uint16 kKindMask = kInteger | kObject | kFloat | kText | kInterface | kPointer;
	static constexpr uint16 kOwnershipMask = kReference | kOwned;
	// Bits of the entry rather than of the value: every setter keeps them.
	static constexpr uint16 kEntryMask = kTransient | kNotCopied | kByValue;

	// Entry creation flags given to list setters and entry constructors.
	enum CreationFlag : int32
	{
		kCreateTransient = 1, // becomes 0x40
		kCreateNotCopied = 2, // becomes 0x80
		kCreateAppend = 4,    // list setters insert without looking for the key
		kCreateByValue = 8    // becomes 0x800
	};
	static uint16 entryBitsOf(int32 creationFlags);

	FAttributeValue() = default;
	FAttributeValue(const FAttributeValue& other);
	FAttributeValue& operator=(const FAttributeValue&) = delete;
	~FAttributeValue() override;

	MORV_TYPE_TEST(FAttributeValue, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// The flag word, then the payload of the kind.
	bool writeBinary(FArchive& archive) override;
	// Changes nothing unless the whole value was read; what it makes is always owned.
	bool readBinary(FArchive& archive) override;
	FAttributeValue* clone() const override { return new FAttributeValue(*this); }

	void setInt(int64 number);
	void setFloat(double number);
	// ownership 0, kReference or kOwned; nothing happens when that very object is already held.
	void setObject(CmObject* object, uint16 ownership);
	void setInterface(FUnknown* unknown, uint16 ownership);
	// Copies the text unless keepReference, in which case the caller keeps it valid.
	void setString8(const char8* text, bool keepReference);
	void setString16(const char16* text, bool keepReference);
	// Held without a reference and never released.
	void setPointer(void* pointer);

	// Releases what the value owns and clears it; the flags stay.
	void releaseValue();
	// The object of an object value, handed over unreleased; the value is cleared. Null otherwise.
	CmObject* takeObject();

	bool isWideText() const;
	// Texts in the asked width; a raw text of the other width is first replaced by an owned copy.
	const char8* getString8();
	const char16* getString16();
	// Texts are scanned for the first number; the other numeric kind is not converted.
	int64 getInt();
	double getFloat();
	void* getPointer() const;

	uint16 getFlags() const { return flags; }
	uint16 getKind() const { return flags & kKindMask; }
	CmObject* getObjectValue() const { return getKind() == kObject ? value.object : nullptr; }
	FUnknown* getInterfaceValue() const { return getKind() == kInterface ? value.unknown : nullptr; }

protected:
	// Entry constructors start with the entry bits of their creation flags.
	explicit FAttributeValue(uint16 entryBits) : flags(entryBits) {}

private:
	union Value
	{
		int64 integer;
		double number;
		CmString* string;
		const char8* text8;
		const char16* text16;
		CmObject* object;
		FUnknown* unknown;
		void* pointer;
	};

	void setFlagsKeepingEntry(uint16 newFlags) { flags = static_cast<uint16>((flags & kEntryMask) | newFlags); }
	// The text of an owned string or a CmString object, null otherwise.
	CmString* textObject() const;

	Value value{0};
	uint16 flags = 0;
};

} // namespace Morvellan
