// The integer value of progress positions: each setValue lets the application keep its user interface
// responsive through the process-wide progress callback.
#pragma once

#include "foundation/values/IntValue.h"

namespace Morvellan {

// Lets the user interface run; answers a time stamp that callers pass back without using it.
using ProgressCallback = int32 (*)();

void setProgressCallback(ProgressCallback callback);
ProgressCallback getProgressCallback();
// Runs the callback on the main thread only (it drives the user interface); 0 elsewhere or without one.
int32 callProgressCallback();

class ProgressIntValue : public Binding::IntValue
{
public:
	ProgressIntValue() : IntValue(0, 1) {}
	ProgressIntValue(const ProgressIntValue& other) = default;

	MORV_TYPE_TEST(ProgressIntValue, Binding::IntValue)
	ProgressIntValue* clone() const override { return new ProgressIntValue(*this); }

	// Also when the value does not change.
	void setValue(int32 value) override;
};

} // namespace Morvellan
