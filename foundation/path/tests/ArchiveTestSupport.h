// Test helpers for the binary object archive: small persistent classes, a byte builder for
// expected archive bytes, an error-hook recorder and a stream that only counts positions.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ArchiveTest {

using namespace Morvellan;

// P and C: a parent and its subclass, as in the archive's worked example.
class ArchP : public CmObject
{
public:
	MORV_TYPE_TEST(ArchP, CmObject)
	MORV_DECLARE_CLASS_RECORD
};

class ArchC : public ArchP
{
public:
	MORV_TYPE_TEST(ArchC, ArchP)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(value);
		return archive.checkError() == 0;
	}
	bool readBinary(FArchive& archive) override
	{
		return archive.getStreamer().readInt32(value) && archive.checkError() == 0;
	}

	int32 value = 0;
};

// Writes eight bytes and reads back only the first four.
class ArchShortReader : public CmObject
{
public:
	MORV_TYPE_TEST(ArchShortReader, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(1);
		archive.getStreamer().writeInt32(2);
		return archive.checkError() == 0;
	}
	bool readBinary(FArchive& archive) override
	{
		int32 first = 0;
		return archive.getStreamer().readInt32(first) && archive.checkError() == 0;
	}
};

// A class the tests take out of the class factory to play a class the reader does not know; it
// may carry a nested object.
class ArchGhost : public CmObject
{
public:
	MORV_TYPE_TEST(ArchGhost, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(0x600D);
		if (inner && !archive.writeObject(inner))
			return false;
		return archive.checkError() == 0;
	}

	CmObject* inner = nullptr;
};

// Builds expected archive bytes in either byte order.
class Bytes
{
public:
	explicit Bytes(bool bigEndian = false) : big(bigEndian) {}

	Bytes& i16(int16 v) { return put(static_cast<uint64>(static_cast<uint16>(v)), 2); }
	Bytes& i32(int32 v) { return put(static_cast<uint64>(static_cast<uint32>(v)), 4); }
	Bytes& u32(uint32 v) { return put(v, 4); }
	Bytes& i64(int64 v) { return put(static_cast<uint64>(v), 8); }
	Bytes& raw(const void* data, size_t n)
	{
		auto* p = static_cast<const uint8*>(data);
		bytes.insert(bytes.end(), p, p + n);
		return *this;
	}
	// A class name as the archive stores it: length counting the zero, the bytes, the zero.
	Bytes& name(const char* text)
	{
		i32(static_cast<int32>(std::strlen(text) + 1));
		return raw(text, std::strlen(text) + 1);
	}
	size_t size() const { return bytes.size(); }

	std::vector<uint8> bytes;

private:
	Bytes& put(uint64 v, int n)
	{
		for (int i = 0; i < n; ++i)
		{
			int shift = big ? (n - 1 - i) * 8 : i * 8;
			bytes.push_back(static_cast<uint8>(v >> shift));
		}
		return *this;
	}
	bool big;
};

class HookRecorder : public IArchiveErrorHook
{
public:
	void onError(int32 code, const char8* text) override { calls.emplace_back(code, text ? text : ""); }
	std::vector<std::pair<int32, std::string>> calls;
};

// Discards what is written and only keeps the position, so offsets beyond 2 GiB cost no memory.
class PositionOnlyStream : public FStream
{
public:
	FStream* clone() const override { return nullptr; }
	void rewind() override { position = 0; }
	int64 readRaw(void*, int64) override { return 0; }
	int64 writeRaw(const void*, int64 size) override
	{
		position += size;
		end = std::max(end, position);
		return size;
	}
	int64 seek(int64 to, int32 mode) override
	{
		position = mode == 0 ? to : mode == 1 ? position + to : end + to;
		return position;
	}
	int64 tell() override { return position; }

	int64 position = 0;
	int64 end = 0;
};

} // namespace ArchiveTest
