// Logging front: the logger of a category and printf-style messages at six levels, served by the logging component
// when one is loaded and by the null logger otherwise.
#pragma once

#include "foundation/thread/ILogger.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Morvellan::Logging {

// Locations of the logging configuration: the application's "logging.xml" and a second one derived from it.
struct LoggingConfiguration
{
    std::string configurationFile;
    std::string secondConfigurationFile;
};

// The loaded logging component's instance: loggers per category and the configuration.
class ILoggingInstance
{
public:
    virtual ~ILoggingInstance() = default;
    virtual ILogger& getLogger(const LogCategory& category) = 0;
    virtual int32_t configure(const LoggingConfiguration& configuration) = 0;
};

// Load states of the logging component.
enum LoadState : int32_t
{
    kNotLoaded = 0,
    kNoComponentRegistry = 1,
    kComponentMissing = 2,
    kLoaded = 3
};

// The loader of the logging component, provided by the component layer.
class IPluginComponent
{
public:
    virtual ~IPluginComponent() = default;
    // A LoadState: kLoaded when an instance exists or was made now.
    virtual int32_t load() = 0;
    // Releases the instance; true when there was one.
    virtual bool unload() = 0;
    virtual ILoggingInstance* getInstance() = 0;
};

// Installed by the component layer once the component registry exists; without it loading answers
// kNoComponentRegistry.
using PluginComponentFactory = std::unique_ptr<IPluginComponent> (*)();
void setPluginComponentFactory(PluginComponentFactory factory);

// The component's logger of the category, or the null logger. Lock-free: any thread may ask.
ILogger& getLogger(const LogCategory& category);

// Main thread, at start and end.
bool initLogging();
int32_t configureLogging(const LoggingConfiguration& configuration);
bool shutdownLogging();
bool isLoggingInstalled();
int32_t getLoggingLoadState();

// Texts of 256 bytes or more become their first 252 bytes and "...".
std::string truncateMessage(std::string_view text);

// Formats into a 4,096-byte buffer on the stack (longer messages keep their first 4,095 characters) and hands the
// record to the logger at the level. A format of 256 bytes or more is formatted whole and the message then cut like
// truncateMessage, so that no conversion specifier is ever split. Never allocates.
int32_t vlogf(LogLevel level, ILogger& logger, const char* file, const char* function, int32_t line,
              const char* format, va_list arguments);

template <LogLevel level>
int32_t logf(ILogger& logger, const char* file, const char* function, int32_t line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

extern template int32_t logf<LogLevel::Trace>(ILogger&, const char*, const char*, int32_t, const char*, ...);
extern template int32_t logf<LogLevel::Debug>(ILogger&, const char*, const char*, int32_t, const char*, ...);
extern template int32_t logf<LogLevel::Info>(ILogger&, const char*, const char*, int32_t, const char*, ...);
extern template int32_t logf<LogLevel::Warning>(ILogger&, const char*, const char*, int32_t, const char*, ...);
extern template int32_t logf<LogLevel::Error>(ILogger&, const char*, const char*, int32_t, const char*, ...);
extern template int32_t logf<LogLevel::Fatal>(ILogger&, const char*, const char*, int32_t, const char*, ...);

} // namespace Morvellan::Logging
