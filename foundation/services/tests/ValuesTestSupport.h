// Test helpers for the value classes: archives over memory, components made by class id, and a
// stand-in for the attribute set (the real one belongs to the attribute archives).
#pragma once

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/ICloneable.h"
#include "foundation/base/objects/IPersistent.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <memory>
#include <vector>

namespace ValuesTest {

using namespace Morvellan;

// A component that stores one integer "Level" through IPersistent and can clone itself.
class PersistentComponent : public FObject, public IPersistent, public ICloneable
{
public:
	static constexpr FUID cid{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
	static int alive;

	explicit PersistentComponent(int64 level = 0) : level(level) { ++alive; }
	~PersistentComponent() override { --alive; }

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	MORV_TYPE_TEST(PersistentComponent, FObject)

	tresult getPersistentClassId(char8 buffer[16]) override;
	tresult saveToAttributes(IAttributes* attributes) override;
	tresult loadFromAttributes(IAttributes* attributes) override;
	FUnknown* clone() override;

	int64 level;
};

// A component with no stored form.
class PlainComponent : public FObject
{
public:
	static constexpr FUID cid{0x0A0B0C0D, 0x01020304, 0x05060708, 0x090A0B0C};
	static int alive;
	PlainComponent() { ++alive; }
	~PlainComponent() override { --alive; }
	MORV_TYPE_TEST(PlainComponent, FObject)
};

// Bytes written through a writing archive, read back through a reading one.
class ArchiveBytes
{
public:
	ArchiveBytes();
	~ArchiveBytes();
	FNewArchive& writer() { return *writing; }
	// Ends writing and starts reading from the first byte.
	FNewArchive& reader();
	// Replaces the stream's content with these bytes and starts reading them.
	FNewArchive& readerOver(const std::vector<uint8>& bytes);
	std::vector<uint8> bytes() const;

private:
	FMemoryStream* stream;
	std::unique_ptr<FNewArchive> writing;
	std::unique_ptr<FNewArchive> reading;
};

} // namespace ValuesTest
