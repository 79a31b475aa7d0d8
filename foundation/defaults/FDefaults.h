// A named group of remembered settings: typed values under keys, with the layout version of the
// group, stored in and restored from an attribute tree ("Group", "Version", "Values").
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"
#include "foundation/services/FStrIDAttributeList.h"

namespace Morvellan {

class FDefaults : public CmObject
{
public:
	explicit FDefaults(const char8* name = nullptr, int32 version = 0);
	// Name and version, and the values with clones of their entries.
	FDefaults(const FDefaults& other);
	FDefaults& operator=(const FDefaults&) = delete;
	~FDefaults() override = default;

	MORV_TYPE_TEST(FDefaults, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// By name only, compared case-insensitively.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	FDefaults* clone() const override { return new FDefaults(*this); }

	const String& getName() const { return name; }
	int32 getVersion() const { return version; }
	void setVersion(int32 newVersion) { version = newVersion; }

	// The group takes over the caller's reference; a null object removes the entry.
	bool setObject(const char8* key, CmObject* object);
	// Borrowed. An interface entry gives its object when that is a CmObject; with a class name, only
	// an object of that class (or derived from it).
	CmObject* getObject(const char8* key, const char8* className = nullptr) const;
	// The group takes over the caller's reference; a null interface removes the entry.
	bool setInterface(const char8* key, FUnknown* unknown);
	// The stored object or interface pointer; null for entries of other types.
	FUnknown* getStoredPointer(const char8* key) const;

	// The "default" setters store only when the key is absent and answer false otherwise.
	bool setDefaultInt(const char8* key, int32 value);
	bool setInt(const char8* key, int32 value);
	// 0 when absent; a stored text is read as a number.
	int32 getIntValue(const char8* key) const;
	// False, out untouched, when absent.
	bool getInt(const char8* key, int32* out) const;

	bool setDefaultInt64(const char8* key, int64 value);
	bool setInt64(const char8* key, int64 value);
	int64 getInt64Value(const char8* key) const;
	bool getInt64(const char8* key, int64* out) const;

	bool setDefaultFloat(const char8* key, double value);
	bool setFloat(const char8* key, double value);
	double getFloatValue(const char8* key) const;
	bool getFloat(const char8* key, double* out) const;

	// Texts are copied; a null text removes the entry.
	bool setDefaultString8(const char8* key, const char8* text);
	bool setString8(const char8* key, const char8* text);
	// Owned by the group; null when absent or not a text.
	const char8* getString8(const char8* key) const;

	bool setDefaultString16(const char8* key, const char16* text);
	bool setString16(const char8* key, const char16* text);
	// An 8-bit value is given as UTF-16.
	const char16* getString16(const char8* key) const;

	bool setDefaultWideString(const char8* key, const char16* text);
	bool setWideString(const char8* key, const char16* text);
	const char16* getWideString(const char8* key) const;

	bool hasKey(const char8* key) const;
	bool remove(const char8* key);
	void removeAll();
	// True also while no values list exists.
	bool isEmpty() const;

	FStrIDAttributeList& getValues() { return values; }

private:
	FStringIDAttribute* find(const char8* key) const;
	// The entry of the key, made when missing.
	FStringIDAttribute* entryFor(const char8* key);

	String name;
	FStrIDAttributeList values;
	int32 version = 0;
};

} // namespace Morvellan
