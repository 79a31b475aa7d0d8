// The persistent byte buffer: a Buffer that is also a CmObject, compared by content and stored in
// binary archives.
#pragma once

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class CmBuffer : public Buffer, public CmObject
{
public:
	CmBuffer() = default;
	explicit CmBuffer(uint32 size) : Buffer(size) {}
	CmBuffer(uint32 size, uint8 byte) : Buffer(size, byte) {}
	CmBuffer(const void* bytes, uint32 size) : Buffer(bytes, size) {}
	CmBuffer(const CmBuffer& other) : Buffer(other), CmObject(other) {}
	CmBuffer& operator=(const CmBuffer&) = delete;
	~CmBuffer() override = default;

	MORV_TYPE_TEST(CmBuffer, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Same block size and bytes; fill sizes do not count.
	bool isEqual(CmObject* other) const override;
	// Block size and fill size as int32, then the whole block.
	bool writeBinary(FArchive& archive) override;
	// Changes nothing unless the whole record is there and consistent.
	bool readBinary(FArchive& archive) override;
	CmBuffer* clone() const override { return new CmBuffer(*this); }
};

} // namespace Morvellan
