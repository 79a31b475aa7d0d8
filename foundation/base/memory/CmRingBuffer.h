// A byte ring buffer (first in, first out) of a size the user sets: bulk reads and writes that wrap,
// an overwriting write, a fill and a peek that consumes nothing. One byte of the storage always stays
// unused, so that equal positions mean empty.
#pragma once

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class IRingBuffer : public FUnknown
{
public:
	static constexpr FUID iid{0xEE4CA84A, 0xA1E24609, 0x80F9A499, 0x1415CC26};

	virtual int32 setSize(int32 capacity) = 0;
	virtual int32 getCapacity() const = 0;
	virtual int32 getFreeSize() const = 0;
	virtual int32 getAvailableSize() const = 0;
	virtual int32 write(const void* source, int32 count) = 0;
	virtual int32 read(void* destination, int32 count) = 0;
	virtual void reset() = 0;
};

class CmRingBuffer : public CmObject, public IRingBuffer
{
public:
	explicit CmRingBuffer(int32 capacity = 0);
	CmRingBuffer(const CmRingBuffer& other);

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(CmRingBuffer, CmObject)
	CmRingBuffer* clone() const override { return new CmRingBuffer(*this); }

	// Capacity n (storage n + 1); the contents are dropped; answers 0. A capacity whose storage size
	// does not fit an int32, or a negative one, is refused and changes nothing.
	int32 setSize(int32 capacity) override;
	int32 getCapacity() const override;
	int32 getFreeSize() const override;
	int32 getAvailableSize() const override;
	int32 write(const void* source, int32 count) override;
	int32 read(void* destination, int32 count) override;
	void reset() override { writePosition = readPosition = 0; }

	// With overwrite, the oldest bytes make room: the buffer ends full with the newest ones.
	int32 writeOverwrite(const void* source, int32 count, bool overwrite);
	int32 fill(uint8 value, int32 count);
	// From offset bytes behind the read position; nothing moves. A negative offset copies nothing.
	int32 peek(void* destination, int32 offset, int32 count) const;

private:
	int32 storageSize() const { return static_cast<int32>(storage.getSize()); }
	// Copies n bytes in at the write position, wrapping; source null fills with value.
	void put(const uint8* source, uint8 value, int32 n);

	Buffer storage;
	int32 writePosition = 0;
	int32 readPosition = 0;
};

} // namespace Morvellan
