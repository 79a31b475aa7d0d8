#include "model/sequencer/Components.h"
#include "model/sequencer/RootContext.h"

#include "foundation/core/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Morvellan::Lego {
namespace {

// Doubles of the services that later subsystems provide.
struct Clock : Time::IRefClock
{
	uint32_t addRef() override { return ++refs; }
	uint32_t release() override { return --refs; }
	int32_t setReference(double, double) override { return 0; }
	double getPositionAtSystemTime(double) override { return 0.0; }
	double getSystemTimeAtPosition(double) override { return 0.0; }
	uint32_t refs = 1;
};

struct RealtimeTimer : Time::IRealtimeProcessTimer
{
	Time::IRefClock* getRefClock() override { return &clock; }
	Clock clock;
};

struct Timers : Time::IProcessTimers
{
	Time::IRealtimeProcessTimer* realtimeTimer() override { return &realtime; }
	Time::ICatchUpProcessTimer* catchUpTimer() override { return nullptr; }
	Time::IPrefetchProcessTimer* prefetchTimer() override { return nullptr; }
	RealtimeTimer realtime;
};

struct Transport : Morvellan::Transport::ITGTransport
{
	void initialize() override
	{
		if (initialized)
			throw std::logic_error("TGTransport already initialized");
		initialized = true;
	}
	void uninitialize() override { initialized = false; }
	void setRefClock(Time::IRefClock* newClock) override { clock = newClock; }
	bool updateLookahead() override { return false; }
	uint8_t getFlag() const override { return 0; }
	void setFlag(uint8_t) override {}
	void waitForCommands() override {}
	double cycleStart() const override { return 0; }
	double cycleEnd() const override { return 0; }
	bool isCycleOn() const override { return false; }
	int32_t transportState() const override { return 0; }
	double frameRate() const override { return 0; }
	bool isChangeBlocked() const override { return false; }
	const AudioEngine::TransportPosition* positionB() const override { return nullptr; }
	const AudioEngine::TransportPosition* positionA() const override { return nullptr; }
	int32_t runState() const override { return 0; }
	void advanceTo(double) override {}
	bool resyncPosition() override { return false; }
	void setCycleOn(bool) override {}
	bool start() override { return true; }
	bool stop() override { return true; }
	bool initialized = false;
	Time::IRefClock* clock = nullptr;
};

struct Dogs : System::IWatchdogs
{
	void start(const System::WatchdogSettings& settings) override { started.push_back(settings.timeoutMs); }
	void stop() override { ++stops; }
	std::vector<int32_t> started;
	int stops = 0;
};

struct LoopHandler : ITrackLoopHandler
{
	explicit LoopHandler(void* track) : track(track) {}
	void* track;
};

struct SequencerContextTest : ::testing::Test
{
	void SetUp() override
	{
		registerRootContext(application, nullptr);
		root = getRootContext();
		ASSERT_NE(root, nullptr);
		root->registry().addFactory(TrackLoopHandlerParam::kComponentName,
		                            Morvellan::Components::makeFactory<TrackLoopHandlerParam, ITrackLoopHandler>(
		                                ITrackLoopHandler::kComponentName,
		                                [](const TrackLoopHandlerParam& p) { return new LoopHandler(p.track); }));
	}
	void TearDown() override
	{
		application.clear();
		releaseRootContext();
		setComponents(nullptr);
	}

	void registerServices(Core::IComponentRegistry& registry)
	{
		registry.add(Core::AnyData(Time::IProcessTimers::kComponentName, static_cast<Time::IProcessTimers*>(&timers), nullptr));
		registry.add(Core::AnyData(Morvellan::Transport::ITGTransport::kComponentName,
		                           static_cast<Morvellan::Transport::ITGTransport*>(&transport), nullptr));
		registry.add(Core::AnyData(System::IWatchdogs::kComponentName, static_cast<System::IWatchdogs*>(&dogs), nullptr));
	}

	Core::ComponentRegistry application;
	IRootContext* root = nullptr;
	Timers timers;
	Transport transport;
	Dogs dogs;
};

TEST_F(SequencerContextTest, RootContextIsRegisteredOnceAndDefaultsToNoEnvironmentAfterTerminate)
{
	EXPECT_EQ(Core::findComponent<IRootContext>(application), root);
	EXPECT_EQ(registerRootContext(application, nullptr), root);
	EXPECT_FALSE(terminateRootContext());
	Config configuration;
	EXPECT_FALSE(startSequencerContext(configuration));
	EXPECT_TRUE(root->isInitialized());
	EXPECT_TRUE(terminateRootContext());
	EXPECT_NE(dynamic_cast<NoEnvironment*>(root->getEnvironment()), nullptr);
	application.remove(IRootContext::kComponentName);
	EXPECT_EQ(getRootContext(), nullptr);
}

TEST_F(SequencerContextTest, StartFollowsServicesAndHandsTheTransportTheRealtimeClock)
{
	EXPECT_FALSE(hasComponents());
	EXPECT_EQ(createTrackLoopHandler({}), nullptr);
	dynamic_cast<RootContext*>(root)->setInitializer([this](Core::ComponentRegistry& registry, const Config& configuration) {
		registerComponents(registry);
		registerServices(registry);
		return getComponents()->start(configuration);
	});
	Config configuration;
	configuration.watchdogs.timeoutMs = 5100;
	ASSERT_TRUE(startSequencerContext(configuration));
	IComponents* components = getComponents();
	ASSERT_NE(components, nullptr);
	EXPECT_TRUE(components->isStarted());
	EXPECT_EQ(components->processTimers(), &timers);
	EXPECT_EQ(components->transportEngine(), &transport);
	EXPECT_EQ(components->studio(), nullptr);
	EXPECT_TRUE(transport.initialized);
	EXPECT_EQ(transport.clock, &timers.realtime.clock);
	EXPECT_EQ(timers.realtime.clock.refs, 2u);
	EXPECT_EQ(dogs.started, std::vector<int32_t>{5100});

	// Running the initializer again finds everything and leaves the started transport alone.
	EXPECT_TRUE(startSequencerContext(configuration));
	EXPECT_EQ(getComponents(), components);
	EXPECT_EQ(dogs.started.size(), 1u);

	int track = 0;
	ITrackLoopHandler* handler = createTrackLoopHandler(TrackLoopHandlerParam{&track});
	ASSERT_NE(handler, nullptr);
	EXPECT_EQ(static_cast<LoopHandler*>(handler)->track, &track);
	delete handler;

	root->registry().remove(Time::IProcessTimers::kComponentName);
	EXPECT_EQ(components->processTimers(), nullptr);

	EXPECT_TRUE(stopComponents());
	EXPECT_FALSE(transport.initialized);
	EXPECT_EQ(dogs.stops, 1);
	EXPECT_EQ(components->transportEngine(), nullptr);
	EXPECT_FALSE(stopComponents());
	EXPECT_EQ(createTrackLoopHandler({}), nullptr);

	// The registry's teardown lets the context go at once.
	EXPECT_TRUE(terminateRootContext());
	EXPECT_FALSE(hasComponents());
}

TEST_F(SequencerContextTest, StopWithoutTransportStillUnbindsAndAnswersTrue)
{
	registerComponents(root->registry());
	IComponents* components = getComponents();
	ASSERT_TRUE(components->start(Config{}));
	EXPECT_TRUE(components->stop());
	EXPECT_FALSE(components->isStarted());
}

} // namespace
} // namespace Morvellan::Lego
