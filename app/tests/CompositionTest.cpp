#include "app/AudioEngineStart.h"
#include "app/LegoAppConfig.h"
#include "app/LegoAppContext.h"
#include "app/LegoCreator.h"
#include "audioengine/base/AudioEnginePropertiesFactory.h"
#include "audioengine/base/EngineContext.h"
#include "foundation/system/CommandLine.h"
#include "foundation/defaults/FDefaultPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <vector>

namespace Morvellan {
namespace {

// Doubles of the services later subsystems provide.
struct Timers final : Time::IProcessTimers
{
	Time::IRealtimeProcessTimer* realtimeTimer() override { return nullptr; }
	Time::ICatchUpProcessTimer* catchUpTimer() override { return nullptr; }
	Time::IPrefetchProcessTimer* prefetchTimer() override { return nullptr; }
	~Timers() { ++destroyed; }
	static inline int destroyed = 0;
};

struct TransportEngine final : Transport::ITGTransport
{
	void initialize() override
	{
		if (initialized)
			throw std::logic_error("TGTransport already initialized");
		initialized = true;
	}
	void uninitialize() override { initialized = false; }
	void setRefClock(Time::IRefClock*) override {}
	bool updateLookahead() override { return false; }
	uint8_t getFlag() const override { return 0; }
	void setFlag(uint8_t) override {}
	void waitForCommands() override {}
	double cycleStart() const override { return 0; }
	double cycleEnd() const override { return 0; }
	bool isCycleOn() const override { return false; }
	int32_t transportState() const override { return 0; }
	double frameRate() const override { return 25; }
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
};

struct Studio final : IStudio
{
	~Studio() override = default;
};

struct LoopHandler final : IGlobalTrackLoopHandler
{
};

struct Dogs final : System::IWatchdogs
{
	void start(const System::WatchdogSettings&) override { running = true; }
	void stop() override { running = false; }
	bool running = false;
};

struct TrackLoopHandler final : ITrackLoopHandler
{
};

template <class I, class T>
std::function<Core::AnyData()> maker()
{
	return [] {
		return Core::AnyData(Core::ComponentName<I>::value, static_cast<I*>(new T),
		                     [](void* object) { delete static_cast<T*>(static_cast<I*>(object)); });
	};
}

Lego::SequencerFactory::ServiceMakers doubles()
{
	Lego::SequencerFactory::ServiceMakers makers;
	makers.processTimers = maker<Time::IProcessTimers, Timers>();
	makers.transportEngine = maker<Transport::ITGTransport, TransportEngine>();
	makers.studio = [] {
		return Core::AnyData(IStudio::kComponentName, static_cast<IStudio*>(new Studio),
		                     [](void* object) { delete static_cast<Studio*>(static_cast<IStudio*>(object)); });
	};
	makers.globalTrackLoopHandler = maker<IGlobalTrackLoopHandler, LoopHandler>();
	makers.watchdogs = maker<System::IWatchdogs, Dogs>();
	makers.trackLoopHandler = [](const TrackLoopHandlerParam&) { return new TrackLoopHandler; };
	return makers;
}

// The fixture properties: metering starts at once and publishes every 10 ms.
class FixtureProperties final : public AudioEngine::IAudioEnginePropertiesFactory
{
public:
	AudioEngine::AudioEngineProperties createProperties() const override
	{
		AudioEngine::AudioEngineProperties properties;
		properties.metering.initialDelayMs = 0;
		properties.metering.updateIntervalMs = 10;
		return properties;
	}
};

// The user-interface side as the reduced profile sets it up.
struct UserInterface final : IUserInterfaceServices
{
	void setUpReduced(Core::IComponentRegistry& registry) override
	{
		static int gateway;
		if (!registry.find("UI::IFrontendGateway").pointer)
			registry.add(Core::AnyData("UI::IFrontendGateway", &gateway, nullptr));
		++setUps;
	}
	void tearDownReduced(Core::IComponentRegistry&) override { ++tearDowns; }
	void registerApplication(Core::IComponentRegistry&, const Core::AppConfig&) override { ++fullProfile; }
	void tearDownApplication() override { ++fullProfile; }
	void releasePlatform() override { ++releases; }
	int setUps = 0, tearDowns = 0, fullProfile = 0, releases = 0;
};

// Counts the load events and the thread they come on.
struct LoadListener final : AudioEngine::IMeteringListener
{
	uint32_t addRef() override { return 2; }
	uint32_t release() override { return 1; }
	void changed(const AudioEngine::MeteringManagerChangeEvent& event) override
	{
		std::lock_guard<std::mutex> guard(mutex);
		char name[32] = {};
		pthread_getname_np(pthread_self(), name, sizeof name);
		threadName = name;
		peak = event.realtime.peakLoad;
		signal.notify_all();
	}
	std::mutex mutex;
	std::condition_variable signal;
	std::string threadName;
	double peak = 0.0;
};

const char* const kApplicationNames[] = {"UI::IFrontendGateway", "Model::IEventQueue", "AudioEngine::IContext",
                                         "Lego::IRootContext"};

TEST(Composition, StartsAndQuitsInTheProgramEntrysOrder)
{
	const char* arguments[] = {"Orvessa"};
	System::setProcessArguments(1, arguments);
	System::installCommandLine();
	UAppInfo info(1, std::make_unique<Lego::SequencerFactory::LegoCreator>(doubles()));
	info.kind = 1;
	info.productName = "Orvessa";
	info.versionText = "Version 3.0.10";
	info.buildText = "20";
	info.fullName = "Orvessa 3";

	UserInterface userInterface;
	setUserInterfaceServices(&userInterface);
	Core::IAppRootContext& application = installAppContext();
	EXPECT_EQ(&installAppContext(), &application);
	EXPECT_EQ(&Core::getAppContext(), &application);
	info.configuration->addRef();
	ASSERT_TRUE(application.initialize(Core::AppConfig(info.configuration), nullptr));
	EXPECT_EQ(getAppLevel(), 1);
	for (const char* name : kApplicationNames)
		EXPECT_NE(application.find(name).pointer, nullptr) << name;

	EXPECT_EQ(Lego::createTrackLoopHandler({}), nullptr);
	Lego::Config sequencerConfig;
	sequencerConfig.watchdogs = {5100, 2, 20, false};
	ASSERT_TRUE(Lego::startSequencerContext(sequencerConfig));
	Lego::IComponents* components = Lego::getComponents();
	ASSERT_NE(components, nullptr);
	EXPECT_TRUE(components->isStarted());
	EXPECT_NE(components->transportEngine(), nullptr);
	EXPECT_NE(components->studio(), nullptr);
	EXPECT_NE(components->globalTrackLoopHandler(), nullptr);
	EXPECT_TRUE(static_cast<Dogs*>(components->watchdogs())->running);
	std::unique_ptr<ITrackLoopHandler> handler(Lego::createTrackLoopHandler({}));
	EXPECT_NE(handler, nullptr);
	// A second start leaves the started context alone.
	EXPECT_TRUE(Lego::startSequencerContext(sequencerConfig));

	FDefaultPool settings;
	FixtureProperties properties;
	ASSERT_TRUE(startAudioEngine(&properties, &settings));
	AudioEngine::IEngine* engine = AudioEngine::getEngine();
	ASSERT_NE(engine, nullptr);
	EXPECT_EQ(engine->getConfig().mode, 2);
	EXPECT_EQ(engine->getConfig().properties.metering.updateIntervalMs, 10);
	EXPECT_TRUE(AudioEngine::getTransport().hasTransport());
	EXPECT_TRUE(AudioEngine::hasProcessTimers());
	EXPECT_EQ(AudioEngine::getMixerDevice().addClient(this), 1);

	// The engine core's part: prepare and start metering, then bracket cycles from this thread.
	AudioEngine::IMeteringManager* metering = AudioEngine::getMeteringManager();
	ASSERT_NE(metering, nullptr);
	ASSERT_TRUE(metering->prepare({48000, 256}, 1024));
	LoadListener listener;
	metering->addListener(&listener);
	ASSERT_TRUE(metering->startMetering());
	{
		std::unique_lock<std::mutex> guard(listener.mutex);
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (listener.peak == 0.0 && std::chrono::steady_clock::now() < deadline)
		{
			guard.unlock();
			AudioEngine::getMeteringManager()->realtimeBegin();
			volatile double work = 0;
			for (int i = 0; i < 20000; ++i)
				work = work + i;
			AudioEngine::getMeteringManager()->realtimeEnd(work);
			guard.lock();
			listener.signal.wait_for(guard, std::chrono::milliseconds(1));
		}
		EXPECT_GT(listener.peak, 0.0);
		EXPECT_EQ(listener.threadName, "AudioPerfMeter");
	}
	metering->stopMetering();
	metering->removeListener(&listener);

	const int destroyedBefore = Timers::destroyed;
	ASSERT_TRUE(application.terminate());
	EXPECT_TRUE(application.registry().isEmpty());
	EXPECT_EQ(getAppLevel(), 0);
	EXPECT_EQ(AudioEngine::getEngine(), nullptr);
	EXPECT_FALSE(AudioEngine::hasEngineContext());
	EXPECT_FALSE(Lego::hasComponents());
	EXPECT_EQ(Lego::getRootContext(), nullptr);
	EXPECT_EQ(Timers::destroyed, destroyedBefore + 1);
	EXPECT_EQ(userInterface.setUps, 1);
	EXPECT_EQ(userInterface.tearDowns, 1);
	EXPECT_EQ(userInterface.releases, 1);
	EXPECT_EQ(userInterface.fullProfile, 0);
	setUserInterfaceServices(nullptr);
}

TEST(Composition, ARecordCopiedFromAnotherGetsItsOwnConfiguration)
{
	UAppInfo original(7, nullptr);
	original.productName = "Orvessa";
	original.flags = 5;
	UAppInfo copy(original, 1, nullptr);
	EXPECT_EQ(copy.productName, "Orvessa");
	EXPECT_EQ(copy.flags, 5);
	EXPECT_NE(copy.configuration, original.configuration);
	EXPECT_EQ(copy.configuration->level, 1);
	EXPECT_TRUE(copy.configuration->isTypeOf("UAppConfig", true));
	EXPECT_FALSE(copy.configuration->isTypeOf("UAppConfig", false));
	EXPECT_TRUE(copy.configuration->isTypeOf("LegoAppConfig", false));
}

} // namespace
} // namespace Morvellan
