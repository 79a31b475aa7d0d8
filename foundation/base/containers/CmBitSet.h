// The persistent bit set: a BitSet that is also a CmObject, kept in containers, stored in archives,
// and reporting every change of its bits to its dependents with message 1.
#pragma once

#include "foundation/base/containers/BitSet.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class CmBitSet : public CmObject, public BitSet
{
public:
	CmBitSet() = default;
	explicit CmBitSet(uint32 bits) : BitSet(bits) {}
	CmBitSet(const CmBitSet& other) : CmObject(other), BitSet(other) {}
	explicit CmBitSet(const BitSet& other) : BitSet(other) {}
	CmBitSet& operator=(const CmBitSet& other)
	{
		BitSet::operator=(other);
		return *this;
	}

	MORV_TYPE_TEST(CmBitSet, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmBitSet* clone() const override { return new CmBitSet(*this); }

	// The size (int32), then the words little-endian whatever the archive's byte order.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "Bitsize" and "Bits" (the words, least significant byte first); nothing for an empty set.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	void changed() override { CmObject::changed(1); }
	using CmObject::changed;
};

} // namespace Morvellan
