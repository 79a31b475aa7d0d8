// The serialiser interface and the binary coder: values of reflected types are read from and written to
// text (a view in, a string out) or binary data (a coder over a byte stream).
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/core/CoreString.h"
#include "foundation/core/TextParsing.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace Morvellan {
class IBStream;
}

namespace Morvellan::Core {

template <class Source, class Sink>
class IAnySerializer
{
public:
	virtual ~IAnySerializer() = default;
};

// Values travel untyped: a pointer to storage of the serialiser's value type.
template <class Source, class Sink>
class IIO : public IAnySerializer<Source, Sink>
{
public:
	virtual bool read(void* object, Source& source) = 0;
	virtual bool write(const void* object, Sink& sink) = 0;
};

// Numbers are in host order (little-endian), or byte-reversed (big-endian) when swap is set.
class BinaryCoder
{
public:
	BinaryCoder() = default;
	BinaryCoder(IBStream* stream, uint32_t swap) : stream(stream), swap(swap) {}

	// Exactly count bytes or false; the buffer may be partly filled on false.
	bool readBytes(void* buffer, size_t count);
	bool writeBytes(const void* buffer, size_t count);
	// The bytes left in the stream, when the stream can tell; -1 otherwise.
	int64_t remaining() const;

	template <class T>
	bool readNumber(T& value)
	{
		T read;
		if (!readBytes(&read, sizeof(T)))
			return false;
		value = swap ? reversed(read) : read;
		return true;
	}
	template <class T>
	bool writeNumber(T value)
	{
		T out = swap ? reversed(value) : value;
		return writeBytes(&out, sizeof(T));
	}

	template <class T>
	static T reversed(T value)
	{
		unsigned char bytes[sizeof(T)];
		std::memcpy(bytes, &value, sizeof(T));
		for (size_t i = 0; i < sizeof(T) / 2; ++i)
			std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
		std::memcpy(&value, bytes, sizeof(T));
		return value;
	}

	IBStream* stream = nullptr;
	uint32_t swap = 0;
};

} // namespace Morvellan::Core

namespace Morvellan::Structures {

using StringList = std::vector<Core::String>;
using Int8List = std::vector<int8_t>;
using UInt8List = std::vector<uint8_t>;
using Int16List = std::vector<int16_t>;
using UInt16List = std::vector<uint16_t>;
using Int32List = std::vector<int32_t>;
using UInt32List = std::vector<uint32_t>;
using Int64List = std::vector<int64_t>;
using UInt64List = std::vector<uint64_t>;
using FloatList = std::vector<float>;
using DoubleList = std::vector<double>;

struct BinaryData
{
	std::vector<uint8_t> bytes;
	bool operator==(const BinaryData& other) const { return bytes == other.bytes; }
};

} // namespace Morvellan::Structures
