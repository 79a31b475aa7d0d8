#include "audioengine/base/EngineServices.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/FUID.h"

namespace Morvellan::AudioEngine {

ITracerSource* findTracerSource()
{
	ClassFactory* factory = ClassFactory::instance(false);
	if (!factory)
		return nullptr;
	FUID classId;
	classId.copyFrom(kTracingComponentClassId);
	FUnknown* component = factory->createInstance(classId);
	if (!component)
		return nullptr;
	void* found = nullptr;
	const tresult result = component->queryInterface(ITracerSource::kIid, &found);
	component->release();
	return result == resultOk ? static_cast<ITracerSource*>(found) : nullptr;
}

TracerProvider::~TracerProvider()
{
	if (source)
		source->release();
}

bool TracerProvider::initialize(int32_t tracingType)
{
	if (initialized)
		return false;
	ITracerSource* found = findTracerSource();
	if (!found)
		return false;
	if (source)
		source->release();
	source = found;
	tracer = source->tracer();
	initialized = source->setTracingType(tracingType) == 0;
	return initialized;
}

Tracing::ITracer& TracerProvider::getTracer(uint64_t&)
{
	return initialized && tracer ? *tracer : noOp;
}

} // namespace Morvellan::AudioEngine
