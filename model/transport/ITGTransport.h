// The transport engine as the rest of the program sees it; the engine itself comes with the transport.
#pragma once

namespace Morvellan::Time {
class IRefClock;
}

namespace Morvellan::Transport {

class ITGTransport
{
public:
	static constexpr const char* kComponentName = "Transport::ITGTransport";

	// Refuses a second call with std::logic_error "TGTransport already initialized".
	virtual void initialize() = 0;
	// Releases the reference clock and resets the engine.
	virtual void uninitialize() = 0;
	// Null installs the engine's default clock; the engine adds its own reference.
	virtual void setRefClock(Time::IRefClock* clock) = 0;

protected:
	virtual ~ITGTransport() = default;
};

} // namespace Morvellan::Transport

namespace Morvellan {

// The tempo recorder that follows the transport.
class ITempoRecorderWithTransport
{
public:
	static constexpr const char* kComponentName = "ITempoRecorderWithTransport";

protected:
	virtual ~ITempoRecorderWithTransport() = default;
};

} // namespace Morvellan
