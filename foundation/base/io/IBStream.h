// The byte-stream interfaces shared with plug-ins and components: read, write, seek and tell, and
// the size query of streams that know their length.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IBStream : public FUnknown
{
public:
	static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

	enum SeekMode : int32
	{
		kIBSeekSet = 0, // from the start
		kIBSeekCur = 1, // from the current position
		kIBSeekEnd = 2  // from the end
	};

	// Results: 0 ok, 1 false, 2 invalid argument, 3 not implemented, 4 internal error. The out
	// values are only written on success.
	virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
	virtual tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
	virtual tresult seek(int64 position, int32 mode, int64* newPosition) = 0;
	virtual tresult tell(int64* position) = 0;
};

class ISizeableStream : public FUnknown
{
public:
	static constexpr FUID iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};

	virtual tresult getStreamSize(int64& size) = 0;
	virtual tresult setStreamSize(int64 size) = 0;
};

// Stream result codes beyond those of every interface.
enum : tresult
{
	resultNotImplemented = 3,
	resultInternalError = 4
};

} // namespace Morvellan
