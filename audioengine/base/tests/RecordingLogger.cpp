#include "audioengine/base/tests/RecordingLogger.h"

namespace Morvellan::AudioEngine::Testing {

namespace {

std::vector<LogLine>& lines()
{
	static std::vector<LogLine> all;
	return all;
}

class CategoryLogger final : public Logging::ILogger
{
public:
	explicit CategoryLogger(std::string name) : name(std::move(name)) {}
	const char* getName() const override { return name.c_str(); }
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
	int32_t traceRecord(const Logging::LogRecord& r) override { return keep(1, r); }
	int32_t debugRecord(const Logging::LogRecord& r) override { return keep(2, r); }
	int32_t infoRecord(const Logging::LogRecord& r) override { return keep(3, r); }
	int32_t warnRecord(const Logging::LogRecord& r) override { return keep(4, r); }
	int32_t errorRecord(const Logging::LogRecord& r) override { return keep(5, r); }
	int32_t fatalRecord(const Logging::LogRecord& r) override { return keep(6, r); }

private:
	int32_t keep(int level, const Logging::LogRecord& record)
	{
		lines().push_back({name, level, record.message});
		return 0;
	}
	std::string name;
};

class Instance final : public Logging::ILoggingInstance
{
public:
	Logging::ILogger& getLogger(const Logging::LogCategory& category) override
	{
		for (auto& logger : loggers)
			if (std::string(logger->getName()) == category.name)
				return *logger;
		loggers.push_back(std::make_unique<CategoryLogger>(category.name));
		return *loggers.back();
	}
	int32_t configure(const Logging::LoggingConfiguration&) override { return 0; }

private:
	std::vector<std::unique_ptr<CategoryLogger>> loggers;
};

class Component final : public Logging::IPluginComponent
{
public:
	int32_t load() override
	{
		if (!instance)
			instance = std::make_unique<Instance>();
		return Logging::kLoaded;
	}
	bool unload() override
	{
		const bool had = instance != nullptr;
		instance.reset();
		return had;
	}
	Logging::ILoggingInstance* getInstance() override { return instance.get(); }

private:
	std::unique_ptr<Instance> instance;
};

} // namespace

RecordedLog::RecordedLog()
{
	Logging::setPluginComponentFactory([]() -> std::unique_ptr<Logging::IPluginComponent> {
		return std::make_unique<Component>();
	});
	Logging::initLogging();
	lines().clear();
}

RecordedLog::~RecordedLog()
{
	Logging::shutdownLogging();
	Logging::setPluginComponentFactory(nullptr);
	lines().clear();
}

std::vector<LogLine> RecordedLog::at(int level) const
{
	std::vector<LogLine> found;
	for (const LogLine& line : lines())
		if (line.level == level)
			found.push_back(line);
	return found;
}

void RecordedLog::clear()
{
	lines().clear();
}

} // namespace Morvellan::AudioEngine::Testing
