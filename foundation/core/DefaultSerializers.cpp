// The built-in codecs of the core value types, in text and binary form. Binary reads take outside data:
// every count and length is checked against the bytes the stream still holds before anything is sized by
// it, and short reads fail.
#include "foundation/base/objects/FUID.h"
#include "foundation/core/AnyObject.h"
#include "foundation/core/CorePath.h"
#include "foundation/core/SerializerRegistry.h"

#include <type_traits>

namespace Morvellan::Core {

namespace {

constexpr size_t kChunk = 65536;

// Reads count bytes into out; bounded by the stream's remaining bytes, or read in chunks when the stream
// cannot tell, so a forged count never sizes a buffer by itself.
bool readBlock(BinaryCoder& coder, uint32_t count, std::vector<uint8_t>& out)
{
	const int64_t left = coder.remaining();
	if (left >= 0 && count > left)
		return false;
	std::vector<uint8_t> bytes;
	size_t done = 0;
	while (done < count)
	{
		const size_t part = std::min<size_t>(kChunk, count - done);
		bytes.resize(done + part);
		if (!coder.readBytes(bytes.data() + done, part))
			return false;
		done += part;
	}
	out = std::move(bytes);
	return true;
}

bool readString(BinaryCoder& coder, String& out)
{
	uint32_t length = 0;
	if (!coder.readNumber(length))
		return false;
	std::vector<uint8_t> bytes;
	if (!readBlock(coder, length, bytes))
		return false;
	out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
	return true;
}

bool writeString(BinaryCoder& coder, const String& text)
{
	const bool countWritten = coder.writeNumber(static_cast<uint32_t>(text.size()));
	return coder.writeBytes(text.data(), text.size()) && countWritten;
}

template <class T>
class ScalarText final : public TextIO
{
public:
	bool read(void* object, StringView& text) override
	{
		StringView copy = text;
		return parseText(*static_cast<T*>(object), copy);
	}
	bool write(const void* object, String& out) override
	{
		const T value = *static_cast<const T*>(object);
		if constexpr (std::is_same_v<T, bool>)
			out.assign(1, value ? '1' : '0');
		else if constexpr (std::is_floating_point_v<T>)
			out = formatNumber(static_cast<double>(value), 6);
		else if constexpr (std::is_same_v<T, String>)
			out = value;
		else
			out = std::to_string(value);
		return true;
	}
};

template <class T>
class ScalarData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		if constexpr (std::is_same_v<T, String>)
			return readString(coder, *static_cast<String*>(object));
		else if constexpr (std::is_same_v<T, bool>)
		{
			uint8_t byte = 0;
			if (!coder.readBytes(&byte, 1))
				return false;
			*static_cast<bool*>(object) = byte != 0;
			return true;
		}
		else
			return coder.readNumber(*static_cast<T*>(object));
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		if constexpr (std::is_same_v<T, String>)
			return writeString(coder, *static_cast<const String*>(object));
		else if constexpr (std::is_same_v<T, bool>)
		{
			const uint8_t byte = *static_cast<const bool*>(object) ? 1 : 0;
			return coder.writeBytes(&byte, 1);
		}
		else
			return coder.writeNumber(*static_cast<const T*>(object));
	}
};

class FuidText final : public TextIO
{
public:
	bool read(void* object, StringView& text) override
	{
		if (text.length != 32)
			return false;
		const String copy(text.view());
		return static_cast<FUID*>(object)->fromString(copy.c_str());
	}
	bool write(const void* object, String& out) override
	{
		char buffer[33];
		static_cast<const FUID*>(object)->toString(buffer);
		out = buffer;
		return true;
	}
};

// Word k holds bytes 4k to 4k+3, the first the most significant.
class FuidData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		uint32_t words[4];
		for (uint32_t& word : words)
			if (!coder.readNumber(word))
				return false;
		TUID bytes;
		for (int k = 0; k < 4; ++k)
			for (int b = 0; b < 4; ++b)
				bytes[4 * k + b] = static_cast<char8>(words[k] >> (24 - 8 * b));
		static_cast<FUID*>(object)->copyFrom(bytes);
		return true;
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		const FUID& id = *static_cast<const FUID*>(object);
		for (uint32_t word : {id.getLong1(), id.getLong2(), id.getLong3(), id.getLong4()})
			coder.writeNumber(word);
		return true;
	}
};

class PathText final : public TextIO
{
public:
	bool read(void* object, StringView& text) override
	{
		static_cast<Path*>(object)->assign(text.view());
		return true;
	}
	bool write(const void* object, String& out) override
	{
		out = static_cast<const Path*>(object)->text;
		return true;
	}
};

class PathData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		String text;
		if (!readString(coder, text))
			return false;
		static_cast<Path*>(object)->assign(text);
		return true;
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		return writeString(coder, static_cast<const Path*>(object)->text);
	}
};

class UriText final : public TextIO
{
public:
	bool read(void* object, StringView& text) override
	{
		static_cast<URI*>(object)->parse(text.view());
		return true;
	}
	bool write(const void* object, String& out) override
	{
		out = static_cast<const URI*>(object)->toString();
		return true;
	}
};

class UriData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		String text;
		if (!readString(coder, text))
			return false;
		static_cast<URI*>(object)->parse(text);
		return true;
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		return writeString(coder, static_cast<const URI*>(object)->toString());
	}
};

// Properties and property bags have no text form, and bags no binary form: nothing is read or written.
class NothingText final : public TextIO
{
public:
	bool read(void*, StringView&) override { return true; }
	bool write(const void*, String&) override { return true; }
};

class NothingData final : public DataIO
{
public:
	bool read(void*, BinaryCoder&) override { return true; }
	bool write(const void*, BinaryCoder&) override { return true; }
};

DataIO* ensureDataIO(const TypeInfo* type)
{
	if (!type)
		return nullptr;
	if (type->dataIO)
		return type->dataIO;
	DataIO* io = SerializerRegistry::instance().dataIOFor(type->name);
	TypeRegistry::instance().setDataIO(type->name, io);
	return io;
}

// Owner name (length byte and bytes), the member's index in the owner's view, then the value.
class AnyPropData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		uint8_t length = 0;
		char name[256];
		uint8_t index = 0;
		if (!coder.readBytes(&length, 1) || !coder.readBytes(name, length) || !coder.readBytes(&index, 1))
			return false;
		// An owner the registry does not know, or an index past its members, has no entry to read into.
		const MappedFields* view = TypeRegistry::instance().mappedFields(std::string_view(name, length), 1);
		if (!view || index >= view->size())
			return false;
		const MappedField& entry = view->entries().data[index];
		DataIO* io = ensureDataIO(entry.fieldType);
		if (!io)
			return false;
		AnyProp& target = *static_cast<AnyProp*>(object);
		target = AnyProp(entry, false);
		return target.value() && io->read(target.value(), coder);
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		const AnyProp& property = *static_cast<const AnyProp*>(object);
		const MappedField* entry = property.entry();
		if (!entry || !entry->owner || !property.value())
			return false;
		DataIO* io = ensureDataIO(entry->fieldType);
		if (!io)
			return false;
		const std::string_view owner(entry->owner->name);
		const uint8_t length = static_cast<uint8_t>(owner.size() % 256);
		coder.writeBytes(&length, 1);
		coder.writeBytes(owner.data(), length);
		coder.writeBytes(&entry->index, 1);
		io->write(property.value(), coder);
		return true;
	}
};

class BinaryDataText final : public TextIO
{
public:
	// Text that is not Base64 fails and leaves the data as it was.
	bool read(void* object, StringView& text) override
	{
		return base64Decode(text.view(), static_cast<Structures::BinaryData*>(object)->bytes);
	}
	bool write(const void* object, String& out) override
	{
		const auto& bytes = static_cast<const Structures::BinaryData*>(object)->bytes;
		out = base64Encode(bytes.data(), bytes.size());
		return true;
	}
};

class BinaryDataData final : public DataIO
{
public:
	bool read(void* object, BinaryCoder& coder) override
	{
		uint32_t count = 0;
		if (!coder.stream || !coder.readNumber(count))
			return false;
		return readBlock(coder, count, static_cast<Structures::BinaryData*>(object)->bytes);
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		if (!coder.stream)
			return false;
		const auto& bytes = static_cast<const Structures::BinaryData*>(object)->bytes;
		coder.writeNumber(static_cast<uint32_t>(bytes.size()));
		coder.writeBytes(bytes.data(), bytes.size());
		return true;
	}
};

// Lists: the element codec comes from the registry by the element's type name.
template <class List>
class ListData final : public DataIO
{
public:
	ListData(const char* elementName, size_t minimumWidth) : elementName(elementName), minimumWidth(minimumWidth) {}
	bool read(void* object, BinaryCoder& coder) override
	{
		List& list = *static_cast<List*>(object);
		DataIO* element = SerializerRegistry::instance().dataIOFor(elementName);
		list.clear();
		uint32_t count = 0;
		if (!element || !coder.readNumber(count))
			return false;
		const int64_t left = coder.remaining();
		if (left >= 0 && static_cast<uint64_t>(count) * minimumWidth > static_cast<uint64_t>(left))
			return false;
		bool result = true;
		if (left >= 0)
		{
			list.resize(count);
			for (size_t i = 0; i < count && result; ++i)
				result = element->read(&list[i], coder);
			return result;
		}
		// A stream that cannot tell its size: the list grows only by elements actually read.
		for (uint32_t i = 0; i < count && result; ++i)
		{
			list.emplace_back();
			result = element->read(&list.back(), coder);
		}
		return result;
	}
	bool write(const void* object, BinaryCoder& coder) override
	{
		const List& list = *static_cast<const List*>(object);
		DataIO* element = SerializerRegistry::instance().dataIOFor(elementName);
		if (!element)
			return false;
		coder.writeNumber(static_cast<uint32_t>(list.size()));
		bool result = true;
		for (size_t i = 0; i < list.size() && result; ++i)
			result = element->write(&list[i], coder);
		return result;
	}

private:
	const char* elementName;
	size_t minimumWidth;
};

template <class List>
class ListText final : public TextIO
{
public:
	explicit ListText(const char* elementName) : elementName(elementName) {}
	bool read(void* object, StringView& text) override
	{
		List& list = *static_cast<List*>(object);
		TextIO* element = SerializerRegistry::instance().textIOFor(elementName);
		if (!element)
			return false;
		const std::vector<StringView> pieces = splitText(text, '|', true);
		list.clear();
		list.resize(pieces.size());
		bool result = true;
		for (size_t i = 0; i < pieces.size() && result; ++i)
		{
			StringView piece = pieces[i];
			result = element->read(&list[i], piece);
		}
		return result;
	}
	bool write(const void* object, String& out) override
	{
		const List& list = *static_cast<const List*>(object);
		TextIO* element = SerializerRegistry::instance().textIOFor(elementName);
		if (!element)
			return false;
		String scratch;
		for (size_t i = 0; i < list.size(); ++i)
		{
			if (i > 0)
				out += '|';
			if (!element->write(&list[i], scratch))
				return false;
			out += scratch;
			scratch.clear();
		}
		return true;
	}

private:
	const char* elementName;
};

template <class T>
void scalarText(SerializerRegistry& registry, const char* name)
{
	registry.setTextIO(name, new ScalarText<T>);
}

template <class T>
void scalarData(SerializerRegistry& registry, const char* name)
{
	registry.setDataIO(name, new ScalarData<T>);
}

template <class List>
void listData(SerializerRegistry& registry, const char* name, const char* element, size_t width)
{
	registry.setDataIO(name, new ListData<List>(element, width));
}

template <class List>
void listText(SerializerRegistry& registry, const char* name, const char* element)
{
	registry.setTextIO(name, new ListText<List>(element));
}

template <template <class> class Register>
void scalars(SerializerRegistry& registry)
{
	Register<bool>::apply(registry, "bool");
	Register<uint8_t>::apply(registry, "uint8");
	Register<uint16_t>::apply(registry, "uint16");
	Register<uint32_t>::apply(registry, "uint32");
	Register<uint64_t>::apply(registry, "uint64");
	Register<int8_t>::apply(registry, "int8");
	Register<int16_t>::apply(registry, "int16");
	Register<int32_t>::apply(registry, "int32");
	Register<int64_t>::apply(registry, "int64");
	Register<float>::apply(registry, "float");
	Register<double>::apply(registry, "double");
	Register<String>::apply(registry, "Core::String");
}

template <class T>
struct TextOf
{
	static void apply(SerializerRegistry& registry, const char* name) { scalarText<T>(registry, name); }
};

template <class T>
struct DataOf
{
	static void apply(SerializerRegistry& registry, const char* name) { scalarData<T>(registry, name); }
};

} // namespace

void registerDefaultSerializers(SerializerRegistry& registry)
{
	TypeRegistry::instance();
	scalars<TextOf>(registry);
	scalars<DataOf>(registry);
	registry.setTextIO("FUID", new FuidText);
	registry.setTextIO("Core::Path", new PathText);
	registry.setTextIO("Core::URI", new UriText);
	registry.setTextIO("Core::AnyProp", new NothingText);
	registry.setTextIO("Core::AnyProps", new NothingText);
	registry.setTextIO("Structures::BinaryData", new BinaryDataText);
	registry.setDataIO("FUID", new FuidData);
	registry.setDataIO("Core::Path", new PathData);
	registry.setDataIO("Core::URI", new UriData);
	registry.setDataIO("Core::AnyProp", new AnyPropData);
	registry.setDataIO("Core::AnyProps", new NothingData);
	registry.setDataIO("Structures::BinaryData", new BinaryDataData);
	using namespace Structures;
	listData<StringList>(registry, "Structures::StringList", "Core::String", 4);
	listData<Int8List>(registry, "Structures::Int8List", "int8", 1);
	listData<UInt8List>(registry, "Structures::UInt8List", "uint8", 1);
	listData<Int16List>(registry, "Structures::Int16List", "int16", 2);
	listData<UInt16List>(registry, "Structures::UInt16List", "uint16", 2);
	listData<Int32List>(registry, "Structures::Int32List", "int32", 4);
	listData<UInt32List>(registry, "Structures::UInt32List", "uint32", 4);
	listData<Int64List>(registry, "Structures::Int64List", "int64", 8);
	listData<UInt64List>(registry, "Structures::UInt64List", "uint64", 8);
	listData<FloatList>(registry, "Structures::FloatList", "float", 4);
	listData<DoubleList>(registry, "Structures::DoubleList", "double", 8);
	listText<StringList>(registry, "Structures::StringList", "Core::String");
	listText<Int8List>(registry, "Structures::Int8List", "int8");
	listText<UInt8List>(registry, "Structures::UInt8List", "uint8");
	listText<Int16List>(registry, "Structures::Int16List", "int16");
	listText<UInt16List>(registry, "Structures::UInt16List", "uint16");
	listText<Int32List>(registry, "Structures::Int32List", "int32");
	listText<UInt32List>(registry, "Structures::UInt32List", "uint32");
	listText<Int64List>(registry, "Structures::Int64List", "int64");
	listText<UInt64List>(registry, "Structures::UInt64List", "uint64");
	listText<FloatList>(registry, "Structures::FloatList", "float");
	listText<DoubleList>(registry, "Structures::DoubleList", "double");
}

} // namespace Morvellan::Core
