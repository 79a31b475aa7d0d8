// The transport engine as the rest of the program sees it; the engine itself comes with the transport.
#pragma once

#include "audioengine/base/EngineEnvironment.h"

#include <cstdint>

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

	// What the engine reaches through its transport adapter.
	virtual bool updateLookahead() = 0;
	virtual uint8_t getFlag() const = 0;
	virtual void setFlag(uint8_t value) = 0;
	// At most 5000 ms, logging "Transport timeout" when the commands are not done by then.
	virtual void waitForCommands() = 0;
	virtual double cycleStart() const = 0;
	virtual double cycleEnd() const = 0;
	virtual bool isCycleOn() const = 0;
	// The underlying transport's state; 1 suspends the cycle.
	virtual int32_t transportState() const = 0;
	virtual double frameRate() const = 0;
	virtual bool isChangeBlocked() const = 0;
	virtual const AudioEngine::TransportPosition* positionB() const = 0;
	virtual const AudioEngine::TransportPosition* positionA() const = 0;
	// Run state 3 is playing, 0 stopped.
	virtual int32_t runState() const = 0;
	virtual void advanceTo(double seconds) = 0;
	virtual bool resyncPosition() = 0;
	virtual void setCycleOn(bool on) = 0;
	virtual bool start() = 0;
	virtual bool stop() = 0;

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
