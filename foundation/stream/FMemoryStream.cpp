// The growable in-memory stream.
#include "foundation/stream/FMemoryStream.h"

#include "foundation/base/io/FArchive.h"
#include "foundation/base/objects/AttributeForms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace Morvellan {

namespace {

FUnknown* createMemoryStream()
{
	return static_cast<FObject*>(new FMemoryStream);
}

FUnknown* createMemoryStreamFace()
{
	return static_cast<IMemoryStream*>(new FMemoryStream);
}

// Far beyond any memory, yet leaves room to round up without overflow.
constexpr int64 kMaxSize = std::numeric_limits<int64>::max() / 2;

} // namespace

MetaClass FMemoryStream::metaClassRecord("FMemoryStream", &createMemoryStream, nullptr, &FStream::metaClassRecord, 0);

// Lets the component factory make memory streams for anyone who asks by the interface id.
static MetaClass memoryStreamInterfaceRecord(nullptr, &createMemoryStreamFace,
                                             reinterpret_cast<const char8*>(IMemoryStream::iid.toTUID()), nullptr, 0);

FMemoryStream::FMemoryStream(void* foreignBuffer, int64 size)
: memory(static_cast<uint8*>(foreignBuffer)), capacity(foreignBuffer ? std::max<int64>(size, 0) : 0),
  size(foreignBuffer ? std::max<int64>(size, 0) : 0), ownMemory(false)
{
}

FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other), IMemoryStream(), ISizeableStream()
{
	writeRaw(other.memory, other.size);
}

FMemoryStream& FMemoryStream::operator=(const FMemoryStream& other)
{
	if (this == &other)
		return *this;
	reset();
	byteOrder = other.byteOrder;
	writeRaw(other.memory, other.size);
	return *this;
}

FMemoryStream& FMemoryStream::operator=(FMemoryStream&& other) noexcept
{
	if (this == &other)
		return *this;
	if (ownMemory)
		std::free(memory);
	memory = std::exchange(other.memory, nullptr);
	capacity = std::exchange(other.capacity, 0);
	size = std::exchange(other.size, 0);
	position = std::exchange(other.position, 0);
	ownMemory = std::exchange(other.ownMemory, true);
	failed = std::exchange(other.failed, false);
	byteOrder = other.byteOrder;
	return *this;
}

FMemoryStream::~FMemoryStream()
{
	if (ownMemory)
		std::free(memory);
}

void FMemoryStream::reset()
{
	if (ownMemory)
		std::free(memory);
	memory = nullptr;
	capacity = size = position = 0;
	ownMemory = true;
	failed = false;
}

tresult FMemoryStream::queryInterface(const TUID id, void** obj)
{
	if (obj)
	{
		if (iidEqual(id, IMemoryStream::iid.toTUID()))
		{
			*obj = static_cast<IMemoryStream*>(this);
			addRef();
			return resultOk;
		}
		if (iidEqual(id, ISizeableStream::iid.toTUID()))
		{
			*obj = static_cast<ISizeableStream*>(this);
			addRef();
			return resultOk;
		}
	}
	return FStream::queryInterface(id, obj);
}

FMemoryStream* FMemoryStream::clone() const
{
	return new FMemoryStream(*this);
}

void FMemoryStream::setSize(int64 newSize)
{
	if (newSize <= 0)
	{
		if (ownMemory)
			std::free(memory);
		memory = nullptr;
		capacity = size = position = 0;
		return;
	}
	if (newSize > kMaxSize)
	{
		failed = true;
		return;
	}
	int64 wanted = (std::max(newSize, capacity) + kGrowStep - 1) / kGrowStep * kGrowStep;
	if (wanted == capacity)
	{
		size = newSize;
		return;
	}
	if (memory && !ownMemory)
	{
		failed = true;
		return;
	}
	if (memory)
	{
		void* grown = std::realloc(memory, static_cast<size_t>(wanted));
		if (!grown)
		{
			grown = std::malloc(static_cast<size_t>(wanted));
			if (grown)
				std::memcpy(grown, memory, static_cast<size_t>(std::min(capacity, wanted)));
			std::free(memory);
		}
		memory = static_cast<uint8*>(grown);
	}
	else
		memory = static_cast<uint8*>(std::malloc(static_cast<size_t>(wanted)));
	ownMemory = true;
	if (!memory)
	{
		failed = true;
		capacity = size = position = 0;
		return;
	}
	capacity = wanted;
	size = newSize;
}

bool FMemoryStream::compact()
{
	if (!ownMemory)
		return false;
	if (size == 0)
	{
		std::free(memory);
		memory = nullptr;
		capacity = 0;
		return true;
	}
	if (size != capacity)
	{
		void* shrunk = std::realloc(memory, static_cast<size_t>(size));
		if (shrunk)
		{
			memory = static_cast<uint8*>(shrunk);
			capacity = size;
		}
	}
	return true;
}

bool FMemoryStream::truncateAtPosition()
{
	int64 newSize = std::max<int64>(position, 0);
	if (newSize > size)
	{
		int64 oldSize = size;
		setSize(newSize);
		if (failed)
			return false;
		// Bytes that never held data read as zeros rather than stale memory.
		std::memset(memory + oldSize, 0, static_cast<size_t>(newSize - oldSize));
	}
	size = newSize;
	return compact();
}

void* FMemoryStream::detachData()
{
	void* data = memory;
	memory = nullptr;
	capacity = size = position = 0;
	ownMemory = true;
	failed = false;
	return data;
}

int64 FMemoryStream::seek(int64 offset, int32 mode)
{
	switch (mode)
	{
	case 0:
		position = offset;
		break;
	case 1:
		position += offset;
		break;
	case 2:
		position = offset < 0 ? size + offset : size;
		break;
	default:
		break;
	}
	return position;
}

int64 FMemoryStream::readRaw(void* buffer, int64 count)
{
	if (!memory || count <= 0 || position < 0 || !buffer)
		return 0;
	if (position >= size)
	{
		position = size;
		return 0;
	}
	int64 n = std::min(count, size - position);
	std::memcpy(buffer, memory + position, static_cast<size_t>(n));
	position += n;
	return n;
}

int64 FMemoryStream::writeRaw(const void* buffer, int64 count)
{
	if (failed || count <= 0 || !buffer || position < 0)
		return 0;
	if (count > kMaxSize - position)
	{
		failed = true;
		return 0;
	}
	int64 end = position + count;
	if (end > size)
	{
		int64 oldSize = size;
		if (end <= capacity)
			size = end;
		else
			setSize(end);
		if (failed)
			return 0;
		// A write after a seek past the end leaves a gap that reads as zeros.
		if (position > oldSize)
			std::memset(memory + oldSize, 0, static_cast<size_t>(position - oldSize));
	}
	std::memcpy(memory + position, buffer, static_cast<size_t>(count));
	position = end;
	return count;
}

bool FMemoryStream::copyFrom(FStream& source, uint32 count)
{
	setSize(position + count);
	if (failed)
		return false;
	if (!source.isTypeOf("FMemoryStream", true))
		return FStream::copyFrom(source, count);
	auto& memorySource = static_cast<FMemoryStream&>(source);
	int64 available = memorySource.memory && memorySource.position >= 0
	                      ? std::max<int64>(memorySource.size - memorySource.position, 0)
	                      : 0;
	int64 n = std::min<int64>(available, count);
	if (n > 0)
	{
		if (writeRaw(memorySource.memory + memorySource.position, n) != n)
			return false;
		memorySource.position += n;
	}
	return n == count;
}

bool FMemoryStream::copyTo(FStream& target)
{
	if (position != 0)
		rewind();
	if (!memory || size == 0)
		return true;
	return target.writeRaw(memory, size) == size;
}

tresult FMemoryStream::getStreamSize(int64& result)
{
	result = size;
	return resultOk;
}

tresult FMemoryStream::setStreamSize(int64 newSize)
{
	setSize(newSize);
	return failed ? tresult{resultInternalError} : tresult{resultOk};
}

bool FMemoryStream::readBinary(FArchive& archive)
{
	return archive.getStream() && readBinaryFrom(*archive.getStream());
}

bool FMemoryStream::writeBinary(FArchive& archive)
{
	return archive.getStream() && writeBinaryTo(*archive.getStream());
}

bool FMemoryStream::readBinaryFrom(FStream& archiveStream)
{
	int32 length = 0;
	if (!archiveStream.readInt32(length))
		return false;
	if (length == 0)
		return true;
	if (length < 0)
		return false;
	// The length is bounded by what the archive still holds before any memory is taken for it
	// (streams that cannot tell their end are left to the short copy).
	int64 here = archiveStream.tell();
	if (here >= 0)
	{
		int64 end = archiveStream.seek(0, 2);
		archiveStream.seek(here, 0);
		if (end >= 0 && end - here < length)
			return false;
	}
	setSize(length);
	if (size != length)
		return false;
	rewind();
	bool ok = copyFrom(archiveStream, static_cast<uint32>(length));
	rewind();
	return ok;
}

bool FMemoryStream::writeBinaryTo(FStream& archiveStream) const
{
	// The form has a 32-bit length: a larger stream cannot be stored rather than stored cut short.
	if (memory && size > INT32_MAX)
		return false;
	int32 length = memory ? static_cast<int32>(size) : 0;
	bool ok = archiveStream.writeInt32(length);
	if (!memory || length == 0)
		return ok;
	return ok && archiveStream.writeRaw(memory, length) == length;
}

bool FMemoryStream::storeAttributes(FAttributes& attributes)
{
	// The attribute counts its bytes in 32 bits: a larger stream would come back cut short.
	if (size > std::numeric_limits<int32>::max())
		return false;
	return AttributeForms::setBinary(attributes, "Data", memory, static_cast<int32>(size));
}

bool FMemoryStream::restoreAttributes(FAttributes& attributes)
{
	const int32 count = AttributeForms::getBinarySize(attributes, "Data");
	setSize(count);
	if (count <= 0)
		return true;
	if (size != count)
		return false;
	rewind();
	return AttributeForms::getBinary(attributes, "Data", memory, count);
}

} // namespace Morvellan
