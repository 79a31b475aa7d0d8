// The engine-wide services registered in the engine's root context: power scheme, tracer provider and
// the tracer that ignores everything.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <cstdint>

namespace Morvellan::Tracing {

class ITracer
{
public:
	virtual ~ITracer() = default;
	virtual int32_t event(const char* category, const char* text, int64_t timestamp) = 0;
	virtual int32_t beginInterval(const char* category, const char* text, int64_t timestamp) = 0;
	virtual int32_t endInterval(const char* category, const char* text, int64_t timestamp) = 0;
	virtual int32_t counter(const char* category, const char* name, double value) = 0;
	virtual int32_t mark(const char* text) = 0;
	virtual int32_t setThreadName(const char* name) = 0;
	virtual int32_t flush() = 0;
};

} // namespace Morvellan::Tracing

namespace Morvellan::AudioEngine {

class NoOpTracer final : public Tracing::ITracer
{
public:
	int32_t event(const char*, const char*, int64_t) override { return 0; }
	int32_t beginInterval(const char*, const char*, int64_t) override { return 0; }
	int32_t endInterval(const char*, const char*, int64_t) override { return 0; }
	int32_t counter(const char*, const char*, double) override { return 0; }
	int32_t mark(const char*) override { return 0; }
	int32_t setThreadName(const char*) override { return 0; }
	int32_t flush() override { return 0; }
};

class IPowerScheme
{
public:
	static constexpr const char* kComponentName = "AudioEngine::IPowerScheme";
	virtual int32_t apply(int32_t scheme, bool enable) = 0;
	virtual bool isActive() const = 0;
	virtual ~IPowerScheme() = default;
};

// Inert on this platform: no scheme is ever active.
class PowerScheme final : public IPowerScheme
{
public:
	int32_t apply(int32_t, bool) override { return 0; }
	bool isActive() const override { return active; }

private:
	bool active = false;
};

class ITracerProvider
{
public:
	static constexpr const char* kComponentName = "AudioEngine::ITracerProvider";
	virtual ~ITracerProvider() = default;
	virtual bool initialize(int32_t tracingType) = 0;
	// Never null.
	virtual Tracing::ITracer& getTracer(uint64_t& context) = 0;
};

// What the optional tracing component offers: the tracer and the tracing type it should serve.
class ITracerSource : public FUnknown
{
public:
	// The id's bytes in memory order.
	static constexpr const char8* kIid = "\xfc\x31\x82\x0f\x15\x8e\x4c\x70\xa4\x01\x93\xd0\xa3\x49\xc6\xe9";
	virtual Tracing::ITracer* tracer() = 0;
	// 0 on success.
	virtual int32_t setTracingType(int32_t type) = 0;
};

// The class id of the tracing component.
inline constexpr const char8* kTracingComponentClassId =
    "\x92\xb9\x31\x3c\x4b\x45\x46\xfd\x9f\x6b\x96\x60\xf2\xf5\x7d\xb2";

// The tracing component's tracer source (a reference the caller releases), or null when the class
// factory has no such component.
ITracerSource* findTracerSource();

// Looks the tracing component up once initialised; until that succeeds the no-op tracer serves.
class TracerProvider final : public ITracerProvider
{
public:
	~TracerProvider() override;
	bool initialize(int32_t tracingType) override;
	Tracing::ITracer& getTracer(uint64_t& context) override;

private:
	bool initialized = false;
	ITracerSource* source = nullptr;
	Tracing::ITracer* tracer = nullptr;
	NoOpTracer noOp;
};

} // namespace Morvellan::AudioEngine
