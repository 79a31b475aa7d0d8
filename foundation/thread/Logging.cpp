// Logging front: component state, the level calls and message cutting.
#include "foundation/thread/Logging.h"

#include "foundation/thread/NopLogger.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace Morvellan::Logging {

namespace {

constexpr size_t kMessageBufferSize = 4096;
constexpr size_t kFormatLimit = 256;
constexpr size_t kKeptBeforeEllipsis = 252;

struct LoggingState
{
    // Destroys the component at process exit.
    ~LoggingState() { delete component.exchange(nullptr); }

    std::atomic<IPluginComponent*> component{nullptr};
    std::atomic<PluginComponentFactory> factory{nullptr};
    int32_t loadState = kNotLoaded;
};

LoggingState& state()
{
    static LoggingState loggingState;
    return loggingState;
}

ILoggingInstance* currentInstance()
{
    IPluginComponent* component = state().component.load();
    return component ? component->getInstance() : nullptr;
}

int32_t writeRecord(LogLevel level, ILogger& logger, const LogRecord& record)
{
    switch (level)
    {
    case LogLevel::Trace: return logger.traceRecord(record);
    case LogLevel::Debug: return logger.debugRecord(record);
    case LogLevel::Info: return logger.infoRecord(record);
    case LogLevel::Warning: return logger.warnRecord(record);
    case LogLevel::Error: return logger.errorRecord(record);
    case LogLevel::Fatal: return logger.fatalRecord(record);
    }
    return 0;
}

} // namespace

void setPluginComponentFactory(PluginComponentFactory factory)
{
    state().factory.store(factory);
}

ILogger& getLogger(const LogCategory& category)
{
    if (ILoggingInstance* instance = currentInstance())
        return instance->getLogger(category);
    return NopLogger::instance();
}

bool initLogging()
{
    LoggingState& logging = state();
    if (logging.loadState == kLoaded)
        return true;
    if (!logging.component.load())
    {
        PluginComponentFactory factory = logging.factory.load();
        std::unique_ptr<IPluginComponent> made = factory ? factory() : nullptr;
        if (!made)
        {
            logging.loadState = kNoComponentRegistry;
            return false;
        }
        logging.component.store(made.release());
    }
    logging.loadState = logging.component.load()->load();
    return logging.loadState == kLoaded;
}

int32_t configureLogging(const LoggingConfiguration& configuration)
{
    ILoggingInstance* instance = currentInstance();
    return instance ? instance->configure(configuration) : 0;
}

bool shutdownLogging()
{
    LoggingState& logging = state();
    IPluginComponent* component = logging.component.exchange(nullptr);
    if (!component)
        return false;
    component->unload();
    delete component;
    logging.loadState = kNotLoaded;
    return true;
}

bool isLoggingInstalled()
{
    return state().component.load() != nullptr;
}

int32_t getLoggingLoadState()
{
    return state().loadState;
}

std::string truncateMessage(std::string_view text)
{
    if (text.size() < kFormatLimit)
        return std::string(text);
    std::string cut(text.substr(0, kKeptBeforeEllipsis));
    cut += "...";
    return cut;
}

int32_t vlogf(LogLevel level, ILogger& logger, const char* file, const char* function, int32_t line,
              const char* format, va_list arguments)
{
    char message[kMessageBufferSize];
    message[0] = 0;
    if (format)
        std::vsnprintf(message, sizeof(message), format, arguments);
    // Long formats are cut after formatting: cutting the format could split a conversion specifier and leave
    // vsnprintf a broken one.
    if (format && std::strlen(format) >= kFormatLimit && std::strlen(message) >= kFormatLimit)
        std::memcpy(message + kKeptBeforeEllipsis, "...", 4);
    const LogRecord record{file, function, line, message};
    return writeRecord(level, logger, record);
}

template <LogLevel level>
int32_t logf(ILogger& logger, const char* file, const char* function, int32_t line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = vlogf(level, logger, file, function, line, format, arguments);
    va_end(arguments);
    return result;
}

template int32_t logf<LogLevel::Trace>(ILogger&, const char*, const char*, int32_t, const char*, ...);
template int32_t logf<LogLevel::Debug>(ILogger&, const char*, const char*, int32_t, const char*, ...);
template int32_t logf<LogLevel::Info>(ILogger&, const char*, const char*, int32_t, const char*, ...);
template int32_t logf<LogLevel::Warning>(ILogger&, const char*, const char*, int32_t, const char*, ...);
template int32_t logf<LogLevel::Error>(ILogger&, const char*, const char*, int32_t, const char*, ...);
template int32_t logf<LogLevel::Fatal>(ILogger&, const char*, const char*, int32_t, const char*, ...);

} // namespace Morvellan::Logging
