// An attribute entry keyed by a 32-bit number (the program uses four-character codes).
#pragma once

#include "foundation/services/FAttributeValue.h"

namespace Morvellan {

class FIntIDAttribute : public FAttributeValue
{
public:
	explicit FIntIDAttribute(uint32 key = 0, int32 creationFlags = 0)
	: FAttributeValue(entryBitsOf(creationFlags)), key(key)
	{
	}
	FIntIDAttribute(const FIntIDAttribute& other) : FAttributeValue(other), key(other.key) {}
	~FIntIDAttribute() override = default;

	static FIntIDAttribute makeProbe(uint32 key) { return FIntIDAttribute(key); }

	MORV_TYPE_TEST(FIntIDAttribute, FAttributeValue)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	// By key, unsigned.
	int32 compare(CmObject* other) const override;
	// The key as uint32, then the value.
	bool writeBinary(FArchive& archive) override;
	bool readBinary(FArchive& archive) override;
	FIntIDAttribute* clone() const override { return new FIntIDAttribute(*this); }

	uint32 getKey() const { return key; }

private:
	uint32 key;
};

} // namespace Morvellan
