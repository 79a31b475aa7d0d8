// The growable in-memory stream (4096-byte steps), which can also wrap a foreign buffer that it
// neither grows nor frees.
#pragma once

#include "foundation/stream/FStream.h"

namespace Morvellan {

// Marks memory streams for components that ask for one by this id.
class IMemoryStream : public FUnknown
{
public:
	static constexpr FUID iid{0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF};
};

class FMemoryStream : public FStream, public IMemoryStream, public ISizeableStream
{
public:
	static constexpr int64 kGrowStep = 4096;

	FMemoryStream() = default;
	// Wraps the buffer without owning it; it never grows.
	FMemoryStream(void* foreignBuffer, int64 size);
	FMemoryStream(const FMemoryStream& other);
	FMemoryStream& operator=(const FMemoryStream& other);
	FMemoryStream& operator=(FMemoryStream&& other) noexcept;
	~FMemoryStream() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FMemoryStream, FStream)
	MORV_DECLARE_CLASS_RECORD

	FMemoryStream* clone() const override;
	void rewind() override { position = 0; }
	bool isOk() const override { return !failed; }
	bool copyFrom(FStream& source, uint32 count) override;
	bool copyTo(FStream& target) override;

	int64 tell() override { return position; }
	int64 seek(int64 offset, int32 mode) override;
	int64 readRaw(void* buffer, int64 count) override;
	int64 writeRaw(const void* buffer, int64 count) override;
	using FStream::seek;
	using FStream::tell;

	tresult getStreamSize(int64& size) override;
	tresult setStreamSize(int64 size) override;

	// The binary form: a 32-bit length, then the bytes. These take the archive's stream; the
	// archive's own readBinary and writeBinary hand theirs over.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	bool readBinaryFrom(FStream& archiveStream);
	bool writeBinaryTo(FStream& archiveStream) const;
	// The bytes as the binary attribute "Data".
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	uint8* getData() const { return memory; }
	int64 getSize() const { return size; }
	int64 getCapacity() const { return capacity; }
	bool ownsMemory() const { return ownMemory; }
	// Marks the stream failed when the memory cannot grow (or is foreign and would have to).
	void setSize(int64 newSize);
	bool compact();
	bool truncateAtPosition();
	void clear() { size = position = 0; }
	// The memory for the caller to free(); the stream is left empty and owning.
	void* detachData();

private:
	void reset();

	uint8* memory = nullptr;
	int64 capacity = 0;
	int64 size = 0;
	int64 position = 0;
	bool ownMemory = true;
	bool failed = false;
};

} // namespace Morvellan
