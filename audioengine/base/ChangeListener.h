// Counted listeners of typed change events.
#pragma once

#include <cstdint>

namespace Morvellan::Core {

template <class Event, bool Counted = true>
class ITChangeListener
{
public:
	virtual uint32_t addRef() = 0;
	virtual uint32_t release() = 0;
	virtual void changed(const Event& event) = 0;

protected:
	virtual ~ITChangeListener() = default;
};

} // namespace Morvellan::Core
