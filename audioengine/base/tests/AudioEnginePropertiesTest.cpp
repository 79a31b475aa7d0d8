#include "audioengine/base/AudioEnginePropertiesFactory.h"
#include "audioengine/base/PropertyTable.h"
#include "audioengine/base/tests/RecordingLogger.h"

#include "foundation/system/ProgramInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Morvellan::AudioEngine {
namespace {

const char* const kWarning = "could not convert value for key %s returning default value.";

class FixedTopology final : public CPU::ITopology
{
public:
	int32_t logicalProcessors(int64_t) const override { return 8; }
	int32_t physicalProcessors(int64_t) const override { return 8; }
	CPU::TopologyDetails details() const override { return {}; }
};

class LinesReader final : public IFileReader
{
public:
	explicit LinesReader(std::vector<std::string> lines) : lines(std::move(lines)) {}
	std::vector<std::string> readLines(const std::string&) const override { return lines; }

private:
	std::vector<std::string> lines;
};

// A machine with P logical processors at level 0 and the AVX level detected.
MachineFacts machine(int32_t processors, bool intel = true)
{
	static FixedTopology topology;
	return {[processors] {
		        CPU::Info info = AudioEngineProperties().cpuInfo;
		        info.latest = CPU::isaFromName("AVX");
		        if (processors > 0)
			        info.logicalProcessors[0] = processors;
		        return info;
	        },
	        [] { return static_cast<const CPU::ITopology*>(&topology); }, [intel] { return intel; }};
}

AudioEngineProperties propertiesOf(std::vector<std::string> lines, int32_t processors = 8, bool intel = true)
{
	AudioEnginePropertiesFactory factory(std::make_unique<LinesReader>(std::move(lines)), machine(processors, intel));
	return factory.createProperties();
}

TEST(PropertiesFileReader, LineBreakRunsAndBlanksAreDropped)
{
	EXPECT_EQ(PropertiesFileReader::splitLines("a=1\r\n\r\n \tb = 2\t \rc"),
	          (std::vector<std::string>{"a=1", "b = 2", "c"}));
	EXPECT_TRUE(PropertiesFileReader::splitLines("\n\r \n").size() == 1);
	EXPECT_TRUE(PropertiesFileReader::splitLines("").empty());
}

TEST(PropertyTable, SplitsAtTheFirstEqualsWithoutTrimmingAndTheLastLineWins)
{
	const PropertyTable table({"key = value", "a=b=c", "bare", "k=1", "k=2"});
	EXPECT_FALSE(table.has("key"));
	EXPECT_EQ(table.text("key "), " value");
	EXPECT_EQ(table.text("a"), "b=c");
	EXPECT_TRUE(table.has("bare"));
	EXPECT_EQ(table.text("bare"), "");
	EXPECT_EQ(table.getInt32("k", 0), 2);
	EXPECT_EQ(table.text("missing"), "");
}

TEST(PropertyTable, ConvertersFollowTheirRules)
{
	using namespace PropertyConverter;
	EXPECT_TRUE(toBool("true"));
	for (const char* text : {"True", "TRUE", "1", ""})
		EXPECT_FALSE(toBool(text)) << text;
	EXPECT_EQ(toInt32("abc12"), 12);
	EXPECT_EQ(toInt32("-7"), -7);
	EXPECT_EQ(toInt32("4294967297"), 1);
	EXPECT_THROW(toInt32("abc"), std::runtime_error);
	EXPECT_EQ(toUInt64("x18446744073709551615"), UINT64_MAX);
	EXPECT_FLOAT_EQ(toFloat("0,02"), 0.02f);
	EXPECT_THROW(toFloat(""), std::runtime_error);
	EXPECT_EQ(toMillis("abc"), 0);
	EXPECT_EQ(toMillis(" 40ms"), 40);
	EXPECT_EQ(toBarrierThresholds("8|tree,0|Semaphore,2|FastTrigger,4|bogus"),
	          (BarrierThresholds{{8, kTreeBarrier}, {0, kSemaphoreBarrier}, {2, kFastTriggerBarrier}, {4, kNoBarrier}}));
	EXPECT_THROW(toBarrierThresholds("4|tree,0"), std::runtime_error);
	EXPECT_EQ(toSpin("1,2,3"), (SpinSettings{1, 2, 3}));
	EXPECT_THROW(toSpin("1,2"), std::runtime_error);
	EXPECT_EQ(toIsa("avx2"), CPU::isaFromName("AVX2"));
	EXPECT_THROW(toIsa("avx9"), std::runtime_error);
	EXPECT_EQ(toTracingType("Instruments"), 1);
	EXPECT_EQ(toTracingType("none"), 3);
}

TEST(AudioEngineProperties, WithoutAFileEveryFieldHasItsDefault)
{
	const AudioEngineProperties p = propertiesOf({});
	EXPECT_FALSE(p.displayAlways);
	EXPECT_TRUE(p.legacyEnabled && p.lowLatencyEnabled && p.balancedEnabled);
	EXPECT_FALSE(p.noneEnabled || p.allCoresEnabled);
	EXPECT_EQ(p.vorrelLevels.at(kVorrelLow).blockSize, 256);
	EXPECT_FLOAT_EQ(p.vorrelLevels.at(kVorrelMid).seconds, 0.035f);
	EXPECT_EQ(p.vorrelLevels.at(kVorrelHigh).blockSize, 1024);
	EXPECT_EQ(p.vorrelBufferingTimeoutMs, 1000);
	EXPECT_FLOAT_EQ(p.vorrelUnderrunMaxSeconds, 0.03f);
	EXPECT_EQ(p.catchUpTimeoutMs, 1000);
	EXPECT_EQ(p.threadsTimeoutMs, 5000);
	EXPECT_EQ(p.scrubSpeedRampMs, 75);
	EXPECT_EQ(p.scrubVolumeRampMs, 8);
	EXPECT_EQ(p.tracingType, 1);
	EXPECT_EQ(p.realtimeThreads.spin, kRealtimeSpinDefault);
	EXPECT_EQ(p.prefetchThreads.spin, kPrefetchSpinDefault);
	EXPECT_EQ(p.catchUpThreads.spin, kCatchUpSpinDefault);
	EXPECT_TRUE(p.realtimeThreads.affinityEnabled);
	EXPECT_FALSE(p.prefetchThreads.affinityEnabled);
	EXPECT_EQ(p.catchUpThreads.barrierThresholds, (BarrierThresholds{{0, kSemaphoreBarrier}}));
	EXPECT_EQ(p.realtimePrioThreadsMax, 64u);
	EXPECT_EQ(p.prefetchWorkersMax, 64u);
	EXPECT_EQ(p.realtimeWorkersMax, 32u);
	EXPECT_FALSE(p.realtimeWorkersAmount.has_value());
	EXPECT_EQ(p.metering.initialDelayMs, 3000);
	EXPECT_EQ(p.metering.updateIntervalMs, 25);
	EXPECT_EQ(p.metering.prefetchAggregationMs, 50);
	EXPECT_EQ(p.metering.realtimeAggregationMs, 50);
	EXPECT_EQ(p.cpuInfo.latest, CPU::isaFromName("AVX"));
	EXPECT_NE(p.cpuTopology, nullptr);

	const LoadBalancerSettings& b = p.loadBalancerSettings;
	EXPECT_EQ(b.platform, 1);
	EXPECT_EQ(b.threshold, 14);
	EXPECT_EQ(b.belowThreshold.realtime, 8);
	EXPECT_EQ(b.belowThreshold.prefetch, 14);
	EXPECT_EQ(b.belowThreshold.catchUp, 8);
	EXPECT_EQ(b.atOrAboveThreshold.realtime, 8);
	EXPECT_EQ(b.atOrAboveThreshold.prefetch, 32);
	EXPECT_EQ(b.atOrAboveThreshold.catchUp, 6);

	// An unknown processor count is unlimited; a translated host does not spin.
	const AudioEngineProperties unknown = propertiesOf({}, 0, false);
	EXPECT_EQ(unknown.loadBalancerSettings.belowThreshold.realtime, 14);
	EXPECT_EQ(unknown.loadBalancerSettings.atOrAboveThreshold.realtime, 24);
	EXPECT_EQ(unknown.realtimeThreads.spin, SpinSettings{});
	EXPECT_EQ(unknown.catchUpThreads.spin, SpinSettings{});
}

TEST(AudioEngineProperties, BadValuesFallBackToDefaultsWithOneWarningEach)
{
	Testing::RecordedLog log;
	const AudioEngineProperties p = propertiesOf({
	    "audioengine.threads.timeout.ms=abc",
	    "audioengine.metering.update.interval.ms=abc",
	    "audioengine.tracing.metering=True",
	    "audioengine.vorrel.level.low.seconds=0,02",
	    "audioengine.threads.realtime.barriers=4|tree,0",
	    "audioengine.threads.catchup.barriers=8|tree,0|semaphore",
	    "audioengine.threads.prefetch.spinning=1,2",
	    "audioengine.threads.scheduling.realtimeworkers.amount=",
	    "audioengine.cpuinfo.isa.latest=avx9",
	    "tracing.type=none",
	});
	EXPECT_EQ(p.threadsTimeoutMs, 5000);
	EXPECT_EQ(p.metering.updateIntervalMs, 0);
	EXPECT_FALSE(p.traceMetering);
	EXPECT_FALSE(p.metering.tracing);
	EXPECT_FLOAT_EQ(p.vorrelLevels.at(kVorrelLow).seconds, 0.02f);
	EXPECT_EQ(p.realtimeThreads.barrierThresholds, (BarrierThresholds{{0, kSemaphoreBarrier}}));
	EXPECT_EQ(p.catchUpThreads.barrierThresholds, (BarrierThresholds{{8, kTreeBarrier}, {0, kSemaphoreBarrier}}));
	EXPECT_EQ(p.prefetchThreads.spin, kPrefetchSpinDefault);
	ASSERT_TRUE(p.realtimeWorkersAmount.has_value());
	EXPECT_EQ(*p.realtimeWorkersAmount, 0u);
	EXPECT_EQ(p.cpuInfo.latest, CPU::isaFromName("AVX"));
	EXPECT_EQ(p.tracingType, 3);

	std::vector<std::string> warned;
	for (const Testing::LogLine& line : log.at(4))
	{
		EXPECT_EQ(line.category, "Morvellan::AudioEngine");
		warned.push_back(line.message);
	}
	auto warning = [](const char* key) {
		char text[256];
		std::snprintf(text, sizeof text, kWarning, key);
		return std::string(text);
	};
	EXPECT_EQ(warned, (std::vector<std::string>{
	                      warning("audioengine.cpuinfo.isa.latest"),
	                      warning("audioengine.threads.timeout.ms"),
	                      warning("audioengine.threads.realtime.barriers"),
	                      warning("audioengine.threads.prefetch.spinning"),
	                      warning("audioengine.threads.scheduling.realtimeworkers.amount"),
	                  }));
	// Every line is logged as read.
	EXPECT_EQ(log.at(2).size(), 10u);
}

TEST(AudioEngineProperties, UserValuesAreKeptInRanges)
{
	const AudioEngineProperties p = propertiesOf({
	    "audioengine.threads.timeout.ms=abc12",
	    "audioengine.threads.catchup.timeout.ms=-5",
	    "audioengine.vorrel.buffering.timeout.ms=2000000000",
	    "audioengine.threads.realtime.spinning=-1,5,-3",
	    "audioengine.threads.scheduling.prefetchworkers.max=100000",
	    "audioengine.threads.scheduling.catchupworkers.amount=5000",
	    "audioengine.cpuinfo.isa.latest=avx2",
	});
	EXPECT_EQ(p.threadsTimeoutMs, 12);
	EXPECT_EQ(p.catchUpTimeoutMs, 0);
	EXPECT_EQ(p.vorrelBufferingTimeoutMs, 600000);
	EXPECT_EQ(p.realtimeThreads.spin, (SpinSettings{0, 5, 0}));
	EXPECT_EQ(p.prefetchWorkersMax, kMaxWorkers);
	EXPECT_EQ(p.catchUpWorkersAmount, std::optional<uint64_t>(kMaxWorkers));
	EXPECT_EQ(p.cpuInfo.latest, CPU::isaFromName("AVX2"));
}

TEST(AudioEngineProperties, TheFileIsReadFromTheSettingsFolder)
{
	char pattern[] = "/tmp/orv-properties-XXXXXX";
	ASSERT_NE(mkdtemp(pattern), nullptr);
	const std::string home = pattern;
	const char* previous = std::getenv("XDG_CONFIG_HOME");
	const std::string saved = previous ? previous : "";
	setenv("XDG_CONFIG_HOME", home.c_str(), 1);
	System::setProgramName("Orvessa", 7);
	const std::string folder = System::getProgramInfo().preferencesFolder;
	ASSERT_EQ(folder, home + "/Orvessa");

	PropertiesFileReader reader;
	EXPECT_TRUE(reader.readLines("audioengine.properties").empty());
	EXPECT_TRUE(std::filesystem::is_directory(folder));
	std::ofstream(folder + "/audioengine.properties") << "audioengine.threads.timeout.ms=abc12\r\n\n  tracing.type=none  ";
	EXPECT_EQ(reader.readLines("audioengine.properties"),
	          (std::vector<std::string>{"audioengine.threads.timeout.ms=abc12", "tracing.type=none"}));
	AudioEnginePropertiesFactory factory;
	EXPECT_EQ(factory.createProperties().threadsTimeoutMs, 12);

	std::filesystem::remove_all(home);
	if (previous)
		setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
	else
		unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace Morvellan::AudioEngine
