// The process-wide platform controller as the engine adapters use it; the controller comes with the widgets.
#pragma once

#include <cstdint>

namespace Morvellan {

class UController
{
public:
	virtual bool doIdle(int32_t mode) = 0;
	// Records the platform's mouse-button state; answers true.
	virtual bool pollMouseButtons() = 0;

	// Null when there is none.
	static UController* instance() { return current; }
	static void setInstance(UController* controller) { current = controller; }

protected:
	virtual ~UController() = default;

private:
	static inline UController* current = nullptr;
};

} // namespace Morvellan
