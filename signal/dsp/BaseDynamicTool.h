// Base of the DSP library's tools (filters, FIR tool, matrices, filter design): objects with
// initialise, release and reset but without the algorithm interface.
#pragma once

namespace Morvellan::DSP::Tool {

class BaseDynamicTool
{
public:
	BaseDynamicTool() = default;
	BaseDynamicTool(const BaseDynamicTool&) = delete;
	BaseDynamicTool& operator=(const BaseDynamicTool&) = delete;
	virtual ~BaseDynamicTool() = default;

	// true when the preparation failed.
	virtual bool initialize()
	{
		initialised = true;
		return false;
	}
	virtual int release()
	{
		initialised = false;
		return 0;
	}
	virtual void reset() {}

	bool isInitialised() const { return initialised; }

protected:
	bool initialised = false;
};

} // namespace Morvellan::DSP::Tool
