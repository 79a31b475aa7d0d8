// An attribute entry keyed by 8-bit text, compared byte-wise.
#pragma once

#include "foundation/services/FAttributeValue.h"

#include <string>

namespace Morvellan {

class FStringIDAttribute : public FAttributeValue
{
public:
	// With staticKey, or a null key, the entry compares through the caller's pointer and copies
	// nothing: that is how lookups build their search entry.
	explicit FStringIDAttribute(const char8* key = nullptr, int32 creationFlags = 0, bool staticKey = false);
	FStringIDAttribute(const FStringIDAttribute& other);
	~FStringIDAttribute() override = default;

	// A search entry over the caller's key, valid while that key is.
	static FStringIDAttribute makeProbe(const char8* key) { return FStringIDAttribute(key, 0, true); }

	MORV_TYPE_TEST(FStringIDAttribute, FAttributeValue)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	// The key as an 8-bit string of the archive form, then the value.
	bool writeBinary(FArchive& archive) override;
	bool readBinary(FArchive& archive) override;
	FStringIDAttribute* clone() const override { return new FStringIDAttribute(*this); }

	const char8* getKey() const { return keyPointer; }

private:
	std::string key;
	const char8* keyPointer = nullptr;
};

} // namespace Morvellan
