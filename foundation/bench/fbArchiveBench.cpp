// The binary object archive against hand-rolled code over the very same bytes: reading and
// writing 1M small objects of one class (one 32-bit field each), shared and unshared.
#include "foundation/bench/fbBench.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/MetaClass.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstring>
#include <string>
#include <vector>

namespace Morvellan
{

class FbSmall : public CmObject
{
public:
	MORV_TYPE_TEST(FbSmall, CmObject)
	MORV_DECLARE_CLASS_RECORD
	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(value);
		return archive.checkError() == 0;
	}
	bool readBinary(FArchive& archive) override { return archive.getStreamer().readInt32(value) && archive.checkError() == 0; }
	int32 value = 0;
};

MORV_DEFINE_CLASS_RECORD(FbSmall, CmObject, 1)

} // namespace Morvellan

using namespace Morvellan;

namespace
{

constexpr int kObjects = 1000000;

std::vector<FbSmall*>& objects()
{
	static std::vector<FbSmall*> all = [] {
		std::vector<FbSmall*> v;
		for (int i = 0; i < kObjects; ++i)
		{
			v.push_back(new FbSmall);
			v.back()->value = i * 7;
		}
		return v;
	}();
	return all;
}

// The bytes a new user would write by hand for the same objects: the class records once, then
// per object a reference to the class record, the size and the field, all little-endian.
class HandWriter
{
public:
	std::vector<uint8> bytes;

	void word(int32 v) { put(&v, 4); }
	void half(int16 v) { put(&v, 2); }
	void name(const char* text)
	{
		const auto n = static_cast<int32>(std::strlen(text) + 1);
		word(n);
		put(text, static_cast<size_t>(n));
	}
	void put(const void* p, size_t n)
	{
		const auto* b = static_cast<const uint8*>(p);
		bytes.insert(bytes.end(), b, b + n);
	}

	void write(const std::vector<FbSmall*>& all)
	{
		bytes.clear();
		int32 classOffset = -1;
		for (FbSmall* o : all)
		{
			if (classOffset < 0)
			{
				word(-2);
				name("CmObject");
				half(0);
				classOffset = static_cast<int32>(bytes.size());
				word(-1);
				name("FbSmall");
				half(1);
			}
			else
				word(static_cast<int32>(0x80000000u | static_cast<uint32>(classOffset)));
			word(4);
			word(o->value);
		}
	}
};

// Reads what HandWriter wrote: class records by name, then the objects.
bool handRead(const std::vector<uint8>& bytes, std::vector<FbSmall*>& out)
{
	size_t at = 0;
	auto word = [&](int32& v) {
		if (at + 4 > bytes.size())
			return false;
		std::memcpy(&v, bytes.data() + at, 4);
		at += 4;
		return true;
	};
	std::string className;
	while (at < bytes.size())
	{
		int32 w = 0;
		if (!word(w))
			return false;
		while (w == -2 || w == -1)
		{
			int32 n = 0;
			if (!word(n) || n <= 0 || at + static_cast<size_t>(n) + 2 > bytes.size())
				return false;
			className.assign(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(n - 1));
			at += static_cast<size_t>(n) + 2;
			if (w == -1)
				break;
			if (!word(w))
				return false;
		}
		int32 size = 0, value = 0;
		if (!word(size) || size != 4 || !word(value) || className != "FbSmall")
			return false;
		auto* o = new FbSmall;
		o->value = value;
		out.push_back(o);
	}
	return true;
}

const std::vector<uint8>& archiveBytes()
{
	static const std::vector<uint8> bytes = [] {
		FMemoryStream stream;
		FNewArchive archive(&stream, FArchive::kModeWrite);
		for (FbSmall* o : objects())
			archive.writeObject(o, false);
		return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
	}();
	return bytes;
}

void writeRow(bool shared)
{
	fbRow({shared ? "FNewArchive writeObject, shared" : "FNewArchive writeObject, unshared", "1M small objects",
		   "hand-rolled writer", 3.0, 6.0},
		  [shared](benchmark::State& state) {
			  const auto& all = objects();
			  for (auto _ : state)
			  {
				  FMemoryStream stream;
				  FNewArchive archive(&stream, FArchive::kModeWrite);
				  for (FbSmall* o : all)
					  archive.writeObject(o, shared);
				  benchmark::DoNotOptimize(stream.getData());
				  if (state.iterations() == 1 && !(static_cast<size_t>(stream.getSize()) == archiveBytes().size()
												   && std::memcmp(stream.getData(), archiveBytes().data(), archiveBytes().size()) == 0))
					  state.SkipWithError("different bytes");
			  }
		  },
		  [](benchmark::State& state) {
			  const auto& all = objects();
			  HandWriter writer;
			  for (auto _ : state)
			  {
				  writer.bytes = {};
				  writer.write(all);
				  benchmark::DoNotOptimize(writer.bytes.data());
			  }
			  if (writer.bytes != archiveBytes())
				  state.SkipWithError("the hand-rolled writer's bytes differ from the archive's");
		  });
}

} // namespace

void fbRegisterArchiveBenchmarks()
{
	fbRow({"FNewArchive readObject", "1M small objects", "hand-rolled reader", 2.0, 4.0},
		  [](benchmark::State& state) {
			  const auto& bytes = archiveBytes();
			  std::vector<CmObject*> read;
			  read.reserve(kObjects);
			  for (auto _ : state)
			  {
				  {
					  FMemoryStream stream(const_cast<uint8*>(bytes.data()), static_cast<int64>(bytes.size()));
					  FNewArchive archive(&stream, FArchive::kModeRead);
					  while (CmObject* o = archive.readObject("FbSmall"))
						  read.push_back(o);
				  }
				  if (read.size() != kObjects || static_cast<FbSmall*>(read.back())->value != (kObjects - 1) * 7)
					  state.SkipWithError("objects lost");
				  for (CmObject* o : read)
					  o->release();
				  read.clear();
			  }
		  },
		  [](benchmark::State& state) {
			  const auto& bytes = archiveBytes();
			  std::vector<FbSmall*> read;
			  read.reserve(kObjects);
			  for (auto _ : state)
			  {
				  if (!handRead(bytes, read) || read.size() != kObjects)
					  state.SkipWithError("hand-rolled reader failed");
				  for (FbSmall* o : read)
					  o->release();
				  read.clear();
			  }
		  });
	writeRow(true);
	writeRow(false);
}
