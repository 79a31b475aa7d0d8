// Logging front: null logger, message and format limits, component loading.
#include "foundation/thread/Logging.h"
#include "foundation/thread/NopLogger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Morvellan::Logging;

namespace {

class RecordingLogger final : public ILogger
{
public:
    const char* getName() const override { return "Recording"; }
    void addAppender(const char*) override {}
    void removeAppender(const char*) override {}
    void removeAllAppenders() override {}
    void setLevel(int32_t) override {}
    int32_t getLevel() const override { return 1; }
    void setAdditivity(bool) override {}
    int32_t trace(const char*) override { return 0; }
    int32_t debug(const char*) override { return 0; }
    int32_t info(const char*) override { return 0; }
    int32_t warn(const char*) override { return 0; }
    int32_t error(const char*) override { return 0; }
    int32_t fatal(const char*) override { return 0; }
    int32_t traceRecord(const LogRecord& r) override { return keep(1, r); }
    int32_t debugRecord(const LogRecord& r) override { return keep(2, r); }
    int32_t infoRecord(const LogRecord& r) override { return keep(3, r); }
    int32_t warnRecord(const LogRecord& r) override { return keep(4, r); }
    int32_t errorRecord(const LogRecord& r) override { return keep(5, r); }
    int32_t fatalRecord(const LogRecord& r) override { return keep(6, r); }

    int32_t keep(int level, const LogRecord& record)
    {
        levels.push_back(level);
        messages.push_back(record.message);
        lines.push_back(record.line);
        return 10 + level;
    }

    std::vector<int> levels;
    std::vector<std::string> messages;
    std::vector<int32_t> lines;
};

struct FakeComponent
{
    static inline int loads = 0;
    static inline int unloads = 0;
    static inline int configured = 0;
    static inline RecordingLogger logger;
};

class FakeInstance final : public ILoggingInstance
{
public:
    ILogger& getLogger(const LogCategory&) override { return FakeComponent::logger; }
    int32_t configure(const LoggingConfiguration& configuration) override
    {
        ++FakeComponent::configured;
        return configuration.configurationFile == "logging.xml" ? 7 : -1;
    }
};

class FakePluginComponent final : public IPluginComponent
{
public:
    int32_t load() override
    {
        ++FakeComponent::loads;
        instance = std::make_unique<FakeInstance>();
        return kLoaded;
    }
    bool unload() override
    {
        ++FakeComponent::unloads;
        const bool had = instance != nullptr;
        instance.reset();
        return had;
    }
    ILoggingInstance* getInstance() override { return instance.get(); }

    std::unique_ptr<FakeInstance> instance;
};

std::unique_ptr<IPluginComponent> makeFakeComponent()
{
    return std::make_unique<FakePluginComponent>();
}

const LogCategory kSystem{"Morvellan::System"};
const LogCategory kEngine{"Morvellan::AudioEngine"};

} // namespace

TEST(Logging, WithoutAComponentEveryCategoryGetsTheOneNullLogger)
{
    ASSERT_FALSE(isLoggingInstalled());
    ILogger& logger = getLogger(kSystem);
    EXPECT_EQ(&logger, &getLogger(kEngine));
    EXPECT_EQ(&logger, &NopLogger::instance());
    EXPECT_STREQ(logger.getName(), "NopLogger");
    EXPECT_EQ(logger.getLevel(), 2);
    EXPECT_EQ(logf<LogLevel::Trace>(logger, "", "", 0, "%d", 1), 0);
    EXPECT_EQ(logf<LogLevel::Fatal>(logger, "", "", 0, "%s", "x"), 0);
    try
    {
        logger.setLevel(1);
        FAIL() << "administration of the null logger must be refused";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "The method or operation is not permitted.");
    }
    EXPECT_THROW(logger.addAppender("a"), std::logic_error);
    EXPECT_FALSE(initLogging()); // nobody installed the component loader
    EXPECT_EQ(getLoggingLoadState(), kNoComponentRegistry);
    EXPECT_EQ(configureLogging({"logging.xml", ""}), 0);
    EXPECT_FALSE(shutdownLogging());
}

TEST(Logging, LevelCallsReachTheMatchingRecordOperation)
{
    RecordingLogger logger;
    EXPECT_EQ(logf<LogLevel::Trace>(logger, "file.cpp", "f", 12, "a%d", 1), 11);
    EXPECT_EQ(logf<LogLevel::Debug>(logger, "", "", 0, "b"), 12);
    EXPECT_EQ(logf<LogLevel::Info>(logger, "", "", 0, "c"), 13);
    EXPECT_EQ(logf<LogLevel::Warning>(logger, "", "", 0, "d"), 14);
    EXPECT_EQ(logf<LogLevel::Error>(logger, "", "", 0, "e"), 15);
    EXPECT_EQ(logf<LogLevel::Fatal>(logger, "", "", 0, "%s|%05.1f", "f", 2.25), 16);
    EXPECT_EQ(logger.levels, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(logger.messages.front(), "a1");
    EXPECT_EQ(logger.lines.front(), 12);
    EXPECT_EQ(logger.messages.back(), "f|002.2");
}

TEST(Logging, LongMessagesAndFormatsAreCut)
{
    RecordingLogger logger;
    const std::string longText(5000, 'm');
    logf<LogLevel::Info>(logger, "", "", 0, "%s", longText.c_str());
    EXPECT_EQ(logger.messages.back(), longText.substr(0, 4095));

    const std::string format255(255, 'x');
    logf<LogLevel::Info>(logger, "", "", 0, format255.c_str(), 0);
    EXPECT_EQ(logger.messages.back(), format255);

    const std::string format256(256, 'y');
    logf<LogLevel::Info>(logger, "", "", 0, format256.c_str(), 0);
    EXPECT_EQ(logger.messages.back(), std::string(252, 'y') + "...");

    // The cut falls inside "%s": the format is used whole, the message is cut.
    const std::string straddling = std::string(251, 'a') + "%s" + std::string(10, 'b');
    logf<LogLevel::Info>(logger, "", "", 0, straddling.c_str(), "XYZ");
    EXPECT_EQ(logger.messages.back(), std::string(251, 'a') + "X...");
}

TEST(Logging, TruncateMessageKeepsShortTexts)
{
    EXPECT_EQ(truncateMessage(std::string(255, 'q')), std::string(255, 'q'));
    EXPECT_EQ(truncateMessage(std::string(256, 'q')), std::string(252, 'q') + "...");
    EXPECT_EQ(truncateMessage(""), "");
}

TEST(Logging, LoadedComponentServesTheLoggersUntilShutdown)
{
    setPluginComponentFactory(&makeFakeComponent);
    ASSERT_TRUE(initLogging());
    ASSERT_TRUE(initLogging());
    EXPECT_EQ(FakeComponent::loads, 1);
    EXPECT_TRUE(isLoggingInstalled());
    EXPECT_EQ(getLoggingLoadState(), kLoaded);
    EXPECT_EQ(&getLogger(kEngine), &FakeComponent::logger);
    EXPECT_EQ(configureLogging({"logging.xml", "logging-2.xml"}), 7);
    logf<LogLevel::Warning>(getLogger(kEngine), "", "", 0, "--- %s ---", "EMERGENCY STOP");
    EXPECT_EQ(FakeComponent::logger.messages.back(), "--- EMERGENCY STOP ---");

    EXPECT_TRUE(shutdownLogging());
    EXPECT_EQ(FakeComponent::unloads, 1);
    EXPECT_FALSE(isLoggingInstalled());
    EXPECT_EQ(&getLogger(kEngine), &NopLogger::instance());
    setPluginComponentFactory(nullptr);
}
