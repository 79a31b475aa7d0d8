// The attribute archives against plain code: the binary attribute archive read back against a
// hand-rolled reader of the same bytes into standard maps (a flat set and a nested one), the XML
// attribute archive written against fprintf and read back against expat into standard maps.
#include "foundation/bench/fbBench.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FBinArchive.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/String.h"
#include "foundation/services/FStringIDAttribute.h"
#include "foundation/stream/FMemoryStream.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace Morvellan;

namespace
{

struct Releaser
{
	void operator()(FObject* object) const
	{
		if (object)
			object->release();
	}
};
template<class T>
using Ref = std::unique_ptr<T, Releaser>;

// What a new user's reader makes of a set: values by name, nested sets by name.
struct PlainSet
{
	std::multimap<std::string, std::variant<int64, double, std::string, std::unique_ptr<PlainSet>>> values;
};

void fill(FAttributes& set, int entries, int salt)
{
	char name[32], text[64];
	for (int i = 0; i < entries; ++i)
	{
		std::snprintf(name, sizeof name, "entry%d", i);
		// Appended: the names are new, and setting by name would look each up among the others.
		FStringIDAttribute* entry = set.appendEntry(name);
		switch (i % 3)
		{
			case 0: entry->setInt(static_cast<int64>(i) * 1000 + salt); break;
			case 1: entry->setFloat(i * 0.5 + salt); break;
			default:
				std::snprintf(text, sizeof text, "Track %d, take %d", i, salt);
				entry->setString8(text, false);
				break;
		}
	}
}

// Made once: setting an entry looks its name up among those already set.
FAttributes& flatSet()
{
	static FAttributes* set = [] {
		auto* s = new FAttributes;
		fill(*s, 30000, 1);
		return s;
	}();
	return *set;
}

Ref<FAttributes> nestedSet()
{
	Ref<FAttributes> set(new FAttributes);
	char name[32];
	for (int i = 0; i < 1000; ++i)
	{
		auto* inner = new FAttributes;
		fill(*inner, 10, i);
		auto* deeper = new FAttributes;
		fill(*deeper, 10, -i);
		inner->setObject("detail", deeper, FAttributes::kAdopt);
		std::snprintf(name, sizeof name, "track%d", i);
		set->setObject(name, inner, FAttributes::kAdopt);
	}
	return set;
}

std::vector<uint8> binaryBytes(FAttributes& set)
{
	Ref<FMemoryStream> stream(new FMemoryStream);
	FBinArchive archive(stream.get(), FBinArchive::kModeWrite);
	archive.writeAttributeList(set);
	return std::vector<uint8>(stream->getData(), stream->getData() + stream->getSize());
}

const std::vector<uint8>& flatBytes()
{
	static const std::vector<uint8> bytes = [] {
		return binaryBytes(flatSet());
	}();
	return bytes;
}

const std::vector<uint8>& nestedBytes()
{
	static const std::vector<uint8> bytes = [] {
		Ref<FAttributes> set = nestedSet();
		return binaryBytes(*set);
	}();
	return bytes;
}

// The hand-rolled reader: little-endian words, texts as a length with their terminator, nested
// sets behind object code 6.
class HandReader
{
public:
	explicit HandReader(const std::vector<uint8>& b) : bytes(b) {}

	bool readSet(PlainSet& set)
	{
		int32 count = 0;
		if (!word(count))
			return false;
		for (int32 i = 0; i < count; ++i)
		{
			std::string name;
			uint16 type = 0;
			if (!text(name) || !half(type))
				return false;
			switch (type)
			{
				case 1:
				{
					int64 v = 0;
					if (!raw(&v, 8))
						return false;
					set.values.emplace(std::move(name), v);
					break;
				}
				case 4:
				{
					double v = 0;
					if (!raw(&v, 8))
						return false;
					set.values.emplace(std::move(name), v);
					break;
				}
				case 8:
				{
					std::string v;
					if (!text(v))
						return false;
					set.values.emplace(std::move(name), std::move(v));
					break;
				}
				case 2:
				{
					uint16 code = 0;
					auto inner = std::make_unique<PlainSet>();
					if (!half(code) || code != 6 || !readSet(*inner))
						return false;
					set.values.emplace(std::move(name), std::move(inner));
					break;
				}
				default: return false;
			}
		}
		return true;
	}

private:
	bool raw(void* p, size_t n)
	{
		if (at + n > bytes.size())
			return false;
		std::memcpy(p, bytes.data() + at, n);
		at += n;
		return true;
	}
	bool word(int32& v) { return raw(&v, 4); }
	bool half(uint16& v) { return raw(&v, 2); }
	bool text(std::string& s)
	{
		int32 n = 0;
		if (!word(n) || n < 0 || at + static_cast<size_t>(n) > bytes.size())
			return false;
		s.assign(reinterpret_cast<const char*>(bytes.data() + at), n > 0 ? static_cast<size_t>(n - 1) : 0);
		at += static_cast<size_t>(n);
		return true;
	}

	const std::vector<uint8>& bytes;
	size_t at = 0;
};

void binaryReadRow(const char* size, const std::vector<uint8>& (*bytesOf)(), double goal, double bar)
{
	fbRow({"FBinArchive readAttributeList", size, "hand-rolled reader, std::map", goal, bar},
		  [bytesOf](benchmark::State& state) {
			  std::vector<uint8> copy = bytesOf();
			  for (auto _ : state)
			  {
				  Ref<FMemoryStream> stream(new FMemoryStream(copy.data(), static_cast<int64>(copy.size())));
				  Ref<FAttributes> set(new FAttributes);
				  FBinArchive archive(stream.get(), FBinArchive::kModeRead);
				  if (!archive.readAttributeList(*set))
					  state.SkipWithError("read failed");
			  }
		  },
		  [bytesOf](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  PlainSet set;
				  HandReader reader(bytesOf());
				  if (!reader.readSet(set))
					  state.SkipWithError("the hand-rolled reader failed on the archive's bytes");
				  benchmark::DoNotOptimize(set.values.size());
			  }
		  });
}

const std::string& xmlText()
{
	static const std::string text = [] {
		Ref<FMemoryStream> stream(new FMemoryStream);
		FXmlArchive archive(stream.get(), FXmlArchive::kModeWrite);
		archive.writeObject("Settings", flatSet());
		return std::string(reinterpret_cast<const char*>(stream->getData()), static_cast<size_t>(stream->getSize()));
	}();
	return text;
}

// The reader a new user writes on expat: every element's attributes into a map of its own.
void expatStart(void* data, const XML_Char*, const XML_Char** attributes)
{
	auto* all = static_cast<std::vector<std::map<std::string, std::string>>*>(data);
	auto& element = all->emplace_back();
	for (; *attributes; attributes += 2)
		element.emplace(attributes[0], attributes[1]);
}
void expatEnd(void*, const XML_Char*) {}

} // namespace

void fbRegisterAttributeArchiveBenchmarks()
{
	binaryReadRow("30000 entries", flatBytes, 2.0, 4.0);
	binaryReadRow("1000x2x10 nested", nestedBytes, 2.0, 4.0);

	fbRow({"FXmlArchive writeObject", "30000 entries", "fprintf writer", NAN, NAN},
		  [](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  Ref<FMemoryStream> stream(new FMemoryStream);
				  FXmlArchive archive(stream.get(), FXmlArchive::kModeWrite);
				  if (!archive.writeObject("Settings", flatSet()))
					  state.SkipWithError("write failed");
			  }
		  },
		  [](benchmark::State& state) {
			  // The same entries in the same element shapes, through stdio into memory.
			  (void)flatSet();
			  struct Entry
			  {
				  std::string name;
				  int kind;
				  int64 i;
				  double f;
				  std::string text;
			  };
			  std::vector<Entry> entries;
			  char name[32], text[64];
			  for (int i = 0; i < 30000; ++i)
			  {
				  std::snprintf(name, sizeof name, "entry%d", i);
				  std::snprintf(text, sizeof text, "Track %d, take %d", i, 1);
				  entries.push_back({name, i % 3, static_cast<int64>(i) * 1000 + 1, i * 0.5 + 1, text});
			  }
			  for (auto _ : state)
			  {
				  char* buffer = nullptr;
				  size_t size = 0;
				  FILE* out = open_memstream(&buffer, &size);
				  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Settings>\r");
				  for (const Entry& e : entries)
				  {
					  if (e.kind == 0)
						  std::fprintf(out, "   <int name=\"%s\" value=\"%lld\"/>\r", e.name.c_str(), static_cast<long long>(e.i));
					  else if (e.kind == 1)
						  std::fprintf(out, "   <float name=\"%s\" value=\"%g\"/>\r", e.name.c_str(), e.f);
					  else
						  std::fprintf(out, "   <string name=\"%s\" value=\"%s\"/>\r", e.name.c_str(), e.text.c_str());
				  }
				  std::fprintf(out, "</Settings>\r");
				  std::fclose(out);
				  benchmark::DoNotOptimize(buffer);
				  std::free(buffer);
			  }
		  });

	fbRow({"FXmlArchive readObject", "30000 entries", "expat into std::map", NAN, NAN},
		  [](benchmark::State& state) {
			  std::string text = xmlText();
			  for (auto _ : state)
			  {
				  Ref<FMemoryStream> stream(new FMemoryStream(text.data(), static_cast<int64>(text.size())));
				  Ref<FAttributes> set(new FAttributes);
				  FXmlArchive archive(stream.get(), FXmlArchive::kModeRead);
				  if (!archive.readObject("Settings", *set) || set->countAttributes() != 30000)
					  state.SkipWithError("read failed");
			  }
		  },
		  [](benchmark::State& state) {
			  const std::string& text = xmlText();
			  for (auto _ : state)
			  {
				  std::vector<std::map<std::string, std::string>> elements;
				  XML_Parser p = XML_ParserCreate(nullptr);
				  XML_SetUserData(p, &elements);
				  XML_SetElementHandler(p, expatStart, expatEnd);
				  if (XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK)
					  state.SkipWithError("expat failed");
				  XML_ParserFree(p);
			  }
		  });
}
