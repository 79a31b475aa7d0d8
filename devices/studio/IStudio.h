// The studio that owns the devices and ports; its body comes with the devices.
#pragma once

namespace Morvellan {

class IStudio
{
public:
	static constexpr const char* kComponentName = "IStudio";

protected:
	virtual ~IStudio() = default;
};

} // namespace Morvellan
