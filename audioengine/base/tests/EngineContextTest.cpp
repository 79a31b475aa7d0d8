#include "audioengine/base/EngineContext.h"
#include "audioengine/base/EnvironmentContext.h"
#include "audioengine/base/HostQuery.h"

#include "foundation/core/ComponentRegistry.h"

#include <gtest/gtest.h>

namespace Morvellan::AudioEngine {
namespace {

struct Transport final : Environment::NoTransport
{
	bool hasTransport() override { return true; }
};

struct Timers final : Time::IProcessTimers
{
	Time::IRealtimeProcessTimer* realtimeTimer() override { return nullptr; }
	Time::ICatchUpProcessTimer* catchUpTimer() override { return nullptr; }
	Time::IPrefetchProcessTimer* prefetchTimer() override { return nullptr; }
};

struct Provider final : ITracerProvider
{
	bool initialize(int32_t type) override
	{
		initializedWith = type;
		return true;
	}
	Tracing::ITracer& getTracer(uint64_t&) override { return tracer; }
	NoOpTracer tracer;
	int32_t initializedWith = 0;
};

struct EngineContextTest : ::testing::Test
{
	void SetUp() override
	{
		// The sequencer side: only a transport factory.
		sequencer.addFactory(TransportParam::kComponentName,
		                     Components::makeFactory<TransportParam, ITransport>(ITransport::kComponentName,
		                                                                        [](const TransportParam&) { return new Transport; }));
	}
	void TearDown() override
	{
		unregisterEngineContext(application);
		application.clear();
	}

	IContext* engineRoot() { return Core::findComponent<IContext>(application); }

	bool start()
	{
		Config configuration;
		configuration.mode = 2;
		configuration.properties.tracingType = 3;
		configuration.environment = makeEnvironment(&sequencer);
		return startEngineContext(application, configuration);
	}

	Core::ComponentRegistry application;
	Core::ComponentRegistry sequencer;
};

TEST_F(EngineContextTest, BeforeStartEveryAccessorAnswersNothing)
{
	EXPECT_EQ(getEngine(), nullptr);
	EXPECT_EQ(getMeteringManager(), nullptr);
	EXPECT_EQ(getPowerScheme(), nullptr);
	EXPECT_EQ(getInterpolationStrategy(), nullptr);
	EXPECT_FALSE(hasEngineContext());
	EXPECT_FALSE(hasProcessTimers());
	EXPECT_NE(dynamic_cast<NoOpTracer*>(&getTracer(true)), nullptr);
	EXPECT_EQ(&getTracer(true), &getTracer(false));
	EXPECT_FALSE(getMixerDevice().hasMixerDevice());
	EXPECT_TRUE(unregisterEngineContext(application));
	// Nothing to install into, but a bad kind is still refused.
	EXPECT_NO_THROW(installInterpolationStrategy(2));
	EXPECT_THROW(installInterpolationStrategy(3), const char*);
}

TEST_F(EngineContextTest, StartFillsTheRecordAndTheEnvironmentFillsGapsWithNullServices)
{
	ASSERT_TRUE(registerEngineContext(application));
	ASSERT_TRUE(start());
	EXPECT_TRUE(hasEngineContext());
	IEngine* engine = getEngine();
	ASSERT_NE(engine, nullptr);
	EXPECT_EQ(engine->getConfig().mode, 2);
	EXPECT_EQ(engine->getConfig().properties.tracingType, 3);
	ASSERT_NE(getPowerScheme(), nullptr);
	EXPECT_FALSE(getPowerScheme()->isActive());
	EXPECT_EQ(getPowerScheme()->apply(3, true), 0);
	// No tracing component on this system: the provider's own no-op tracer serves.
	EXPECT_NE(dynamic_cast<NoOpTracer*>(&getTracer(true)), nullptr);

	EXPECT_TRUE(getTransport().hasTransport());
	EXPECT_FALSE(getHostController().hasHostController());
	EXPECT_EQ(getMixerDevice().addClient(this), 1);
	EXPECT_EQ(getMixerDevice().removeClient(this), 1);
	EXPECT_TRUE(getMixerDevice().visitAllChannels([](const Core::AnyRef&) { return false; }));
	EXPECT_FALSE(getVSTPreferences().hasPreferences());
	EXPECT_FALSE(getControlRoomDevice().hasControlRoomDevice());
	EXPECT_FALSE(hasProcessTimers());
	EXPECT_EQ(&getProcessTimers(), &Environment::NoProcessTimers::shared());
	Timers timers;
	sequencer.add(Core::AnyData(Time::IProcessTimers::kComponentName, static_cast<Time::IProcessTimers*>(&timers), nullptr));
	EXPECT_TRUE(hasProcessTimers());
	EXPECT_EQ(&getProcessTimers(), &timers);
	sequencer.remove(Time::IProcessTimers::kComponentName);
	EXPECT_FALSE(hasProcessTimers());

	// The strategy follows installation; a bad kind changes nothing.
	installInterpolationStrategy(1);
	EXPECT_NE(dynamic_cast<NoInterpolation*>(getInterpolationStrategy()), nullptr);
	installInterpolationStrategy(2);
	EXPECT_NE(dynamic_cast<PreciseInterpolation*>(getInterpolationStrategy()), nullptr);
	IInterpolationStrategy* precise = getInterpolationStrategy();
	EXPECT_THROW(installInterpolationStrategy(3), const char*);
	EXPECT_EQ(getInterpolationStrategy(), precise);

	// Initialising again finds every component.
	Component::initializeEngine(engineRoot()->registry(), Config{});
	EXPECT_EQ(getEngine(), engine);

	EXPECT_TRUE(unregisterEngineContext(application));
	EXPECT_FALSE(hasEngineContext());
	EXPECT_EQ(getEngine(), nullptr);
	EXPECT_EQ(engineRoot(), nullptr);
}

TEST_F(EngineContextTest, ARegisteredTracerProviderStaysAndIsGivenTheTracingType)
{
	ASSERT_TRUE(registerEngineContext(application));
	Provider* provider = new Provider;
	engineRoot()->registry().add(Core::AnyData(ITracerProvider::kComponentName, static_cast<ITracerProvider*>(provider),
	                                           [](void* object) { delete static_cast<ITracerProvider*>(object); }));
	ASSERT_TRUE(start());
	EXPECT_EQ(provider->initializedWith, 3);
	EXPECT_EQ(&getTracer(true), &provider->tracer);
	EXPECT_NE(&getTracer(false), &provider->tracer);
}

TEST_F(EngineContextTest, TerminatingTheEngineRootEmptiesItsRegistry)
{
	ASSERT_TRUE(registerEngineContext(application));
	ASSERT_TRUE(start());
	IContext* root = engineRoot();
	EXPECT_NE(root->find(IEnvironment::kComponentName).pointer, nullptr);
	EXPECT_TRUE(root->terminate());
	EXPECT_TRUE(root->registry().isEmpty() || root->find(IEngine::kComponentName).pointer == nullptr);
	EXPECT_EQ(root->find(IEnvironment::kComponentName).pointer, nullptr);
	EXPECT_EQ(getEngine(), nullptr);
}

} // namespace
} // namespace Morvellan::AudioEngine

namespace Morvellan::AudioEngine {
namespace {

TEST(EngineServices, WithoutATracingComponentTheNoOpTracerServes)
{
	TracerProvider provider;
	uint64_t context = 0;
	Tracing::ITracer& before = provider.getTracer(context);
	EXPECT_NE(dynamic_cast<NoOpTracer*>(&before), nullptr);
	EXPECT_FALSE(provider.initialize(1));
	EXPECT_FALSE(provider.initialize(3));
	EXPECT_EQ(&provider.getTracer(context), &before);
	EXPECT_EQ(before.event("", "prefetchBegin", 1), 0);
	EXPECT_EQ(findTracerSource(), nullptr);
	// This system has no 64-bit Arm property: the Intel spin defaults apply.
	EXPECT_TRUE(lacksArm64Support());
}

} // namespace
} // namespace Morvellan::AudioEngine
