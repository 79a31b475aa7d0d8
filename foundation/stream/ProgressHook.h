// The progress reporter handed to long operations: the worker sets a range, advances a position, may
// set a status text and polls for a cancel request. It draws nothing: it writes into bound values that
// a progress bar, a label and a Cancel button follow. It reaches those values only through their
// IValue2 face, so that streams and file code need nothing of the value library; without a progress
// value the position is 0 and the setters do nothing.
#pragma once

#include "foundation/core/ReferenceImpl.h"
#include "foundation/values/IValue2.h"

namespace Morvellan {

class ProgressHook : public virtual Core::ReferenceImpl<Core::IVirtualReference>
{
public:
	// Makes the Cancel button's on/off value ("UValue" of the class registry).
	ProgressHook();
	ProgressHook(const ProgressHook&) = delete;
	ProgressHook& operator=(const ProgressHook&) = delete;
	~ProgressHook() override;

	virtual bool isActive() const { return depth > 0; }
	// The worker's own flag is set and true.
	virtual bool isCancelFlagSet() const { return cancelFlag && *cancelFlag; }
	virtual void begin() { ++depth; }
	virtual void end() { --depth; }
	virtual void setText(const char16* text);
	virtual void setCancelFlag(bool* flag) { cancelFlag = flag; }
	virtual bool* getCancelFlag() const { return cancelFlag; }
	virtual void setProgressMin(int32 value);
	virtual void setProgressMax(int32 value);
	virtual void setProgress(int32 value);
	virtual int32 getProgress() const;
	virtual void advance(int32 delta);
	// The Cancel button's value.
	virtual void setCanceled(int32 value);
	virtual bool isCanceled() const;
	virtual int32 getScale() const { return scale; }

	// Not held: the caller keeps the values alive while they are set.
	void setProgressValue(IValue2* value) { progressValue = value; }
	void setTextValue(IValue2* value) { textValue = value; }
	IValue2* getProgressValue() const { return progressValue; }
	IValue2* getCancelValue() const { return cancelValue; }
	void setScale(int32 value) { scale = value > 0 ? value : 1; }
	// Sets the worker's flag, when there is one.
	void requestCancel();
	// Picks the smallest power of ten that brings total into 32 bits, sets total / scale as the maximum
	// and answers the scale; the caller divides its positions by it.
	int32 setMax64(int64 total);

protected:
	IValue2* progressValue = nullptr;
	IValue2* textValue = nullptr;
	IValue2* cancelValue = nullptr;
	bool* cancelFlag = nullptr;
	int32 depth = 0;
	int32 scale = 1;
};

} // namespace Morvellan
