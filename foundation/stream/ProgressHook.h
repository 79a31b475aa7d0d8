// Progress reporter handed to long operations: a nesting count, the caller's cancel flag, a range
// and a position scaled so that 64-bit totals fit 32-bit positions. Streams move it along as
// bytes pass and ask it whether to stop.
#pragma once

#include "foundation/base/objects/FObject.h"

namespace Morvellan {

class ProgressHook : public FObject
{
public:
	MORV_TYPE_TEST(ProgressHook, FObject)

	bool isActive() const { return nesting > 0; }
	// The abort test of streams: a cancel flag is set and reads true.
	virtual bool isCancelled() const { return cancelFlag && *cancelFlag; }
	virtual void begin() { ++nesting; }
	virtual void end() { --nesting; }

	void setCancelFlag(const bool* flag) { cancelFlag = flag; }
	const bool* getCancelFlag() const { return cancelFlag; }

	virtual void setMinimum(int32 value) { minimum = value; }
	virtual void setMaximum(int32 value) { maximum = value; }
	int32 getMinimum() const { return minimum; }
	int32 getMaximum() const { return maximum; }

	virtual void setPosition(int32 value) { position = value; }
	void setProgress(int32 value) { setPosition(value); }
	int32 getPosition() const { return position; }
	void advance(int32 step) { setPosition(position + step); }

	// Picks the smallest power of ten that brings total into 32 bits and makes total / scale the maximum.
	void setTotal(int64 total)
	{
		int64 s = 1;
		while (total / s > 2147483647)
			s *= 10;
		scale = s;
		setMaximum(static_cast<int32>(total / s));
	}
	void setScale(int64 value) { scale = value > 0 ? value : 1; }
	int64 getScale() const { return scale; }

protected:
	int32 nesting = 0;
	const bool* cancelFlag = nullptr;
	int32 minimum = 0;
	int32 maximum = 0;
	int32 position = 0;
	int64 scale = 1;
};

} // namespace Morvellan
