// Fuzz target of the serialisers' readers: the first byte picks a value type, the second a medium (and, in
// binary, whether the stream can tell its size and the byte order); the rest is the input.
#include "foundation/core/AnyObject.h"
#include "foundation/core/Geometry.h"
#include "foundation/core/SerializerRegistry.h"
#include "foundation/core/tests/ByteStream.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kTypes[] = {
    "bool", "uint8", "uint16", "uint32", "uint64", "int8", "int16", "int32", "int64", "float", "double",
    "Core::String", "FUID", "Core::Path", "Core::URI", "Core::AnyProp", "Core::AnyProps", "Structures::BinaryData",
    "Structures::StringList", "Structures::Int8List", "Structures::UInt8List", "Structures::Int16List",
    "Structures::UInt16List", "Structures::Int32List", "Structures::UInt32List", "Structures::Int64List",
    "Structures::UInt64List", "Structures::FloatList", "Structures::DoubleList", "Geometry::Point",
    "Geometry::IntRect", "Orientation", "Direction"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	using namespace Morvellan;
	if (size < 2)
		return 0;
	Geometry::ensureTypesRegistered();
	const char* name = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
	const uint8_t mode = data[1];
	data += 2;
	size -= 2;
	Core::AnyData value = Core::TypeRegistry::instance().newValue(name);
	if (!value.object)
		return 0;
	if (mode & 1)
	{
		Core::ByteStream stream;
		stream.bytes.assign(data, data + size);
		stream.tellsSize = (mode & 2) != 0;
		Core::BinaryCoder coder(&stream, (mode & 4) ? 1u : 0u);
		if (Core::DataIO* io = Core::SerializerRegistry::instance().dataIOFor(name))
			io->read(value.object, coder);
	}
	else
	{
		Core::StringView text(reinterpret_cast<const char*>(data), size);
		if (Core::TextIO* io = Core::SerializerRegistry::instance().textIOFor(name))
			io->read(value.object, text);
		Core::ItemKeyValueIO keyValue;
		if (keyValue.bind("Geometry::Rect"))
		{
			Geometry::Rect rect;
			Core::StringView again(reinterpret_cast<const char*>(data), size);
			keyValue.read(&rect, again);
		}
	}
	return 0;
}
