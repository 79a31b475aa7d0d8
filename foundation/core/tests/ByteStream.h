// A byte stream over a vector for the serialiser tests and fuzz targets; it can hide its size.
#pragma once

#include "foundation/base/io/IBStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Morvellan::Core {

class ByteStream final : public IBStream
{
public:
	std::vector<uint8_t> bytes;
	int64 position = 0;
	bool tellsSize = true;

	tresult queryInterface(const TUID, void**) override { return resultNoInterface; }
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
	{
		const int64 available = std::max<int64>(0, static_cast<int64>(bytes.size()) - position);
		const int32 n = static_cast<int32>(std::min<int64>(numBytes, available));
		if (n > 0)
			std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
		position += n;
		if (numBytesRead)
			*numBytesRead = n;
		return 0;
	}
	tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override
	{
		const auto* data = static_cast<const uint8_t*>(buffer);
		bytes.insert(bytes.end(), data, data + numBytes);
		position = static_cast<int64>(bytes.size());
		if (numBytesWritten)
			*numBytesWritten = numBytes;
		return 0;
	}
	tresult seek(int64 to, int32 mode, int64* result) override
	{
		if (!tellsSize)
			return resultNotImplemented;
		position = mode == kIBSeekSet ? to : mode == kIBSeekCur ? position + to : static_cast<int64>(bytes.size()) + to;
		if (result)
			*result = position;
		return 0;
	}
	tresult tell(int64* result) override
	{
		if (!tellsSize)
			return resultNotImplemented;
		*result = position;
		return 0;
	}
};

} // namespace Morvellan::Core
