// A complete defaults pool that a component loads from and saves to an XML file of its own in the
// settings folder; made through the class factory by the IPlugDefaults id.
#pragma once

#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/IPlugDefaults.h"

namespace Morvellan {

class FPlugDefaults : public FDefaultPool, public IPlugDefaults
{
public:
	FPlugDefaults() = default;
	FPlugDefaults(const FPlugDefaults& other) : FDefaultPool(other), IPlugDefaults() {}

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	CmObject* clone() const override { return new FPlugDefaults(*this); }

	// Replaces every group by those of the file; false, and the pool unchanged, when it cannot be read.
	bool load(const char16* fileName, const char8* rootName) override;
	// Replaces the file only once the new content is complete.
	bool save(const char16* fileName, const char8* rootName) override;
};

} // namespace Morvellan
