// The format face of an audio stream as components outside the host see it.
#pragma once

#include "foundation/base/objects/FUID.h"
#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class IAudioStream : public FUnknown
{
public:
	// This program's own id: no published id exists for this face, so one was drawn at random once.
	static constexpr FUID iid{0xEDAEBE29, 0xDE054444, 0x9A3AEA00, 0x0022205E};

	virtual int32 getFrameFormat() = 0;
	virtual int32 getFrameSize() = 0;
	virtual int32 getByteOrder() = 0;
	virtual int32 getChannelCount() = 0;
	virtual float getSampleRate() = 0;
	virtual int64 getFrameCount() = 0;
	virtual int32 getSampleFormat() = 0;
	virtual int32 getSampleSize() = 0;
};

} // namespace Morvellan
