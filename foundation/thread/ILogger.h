// The logger interface that logging components hand out per category, with its category and record types.
#pragma once

#include <cstdint>

namespace Morvellan::Logging {

// One static record per place of use, passed by address.
struct LogCategory
{
    const char* name;
    uint16_t filter = 0xFFFF;
};

struct LogRecord
{
    const char* file;
    const char* function;
    int32_t line;
    const char* message;
};

// Level 1 is the most detailed, level 6 the most severe.
enum class LogLevel : int32_t
{
    Trace = 1,
    Debug = 2,
    Info = 3,
    Warning = 4,
    Error = 5,
    Fatal = 6
};

class ILogger
{
public:
    virtual ~ILogger() = default;

    virtual const char* getName() const = 0;

    // Administration of the logger by its component.
    virtual void addAppender(const char* appenderName) = 0;
    virtual void removeAppender(const char* appenderName) = 0;
    virtual void removeAllAppenders() = 0;
    virtual void setLevel(int32_t level) = 0;
    virtual int32_t getLevel() const = 0;
    virtual void setAdditivity(bool additive) = 0;

    // A plain message per level.
    virtual int32_t trace(const char* message) = 0;
    virtual int32_t debug(const char* message) = 0;
    virtual int32_t info(const char* message) = 0;
    virtual int32_t warn(const char* message) = 0;
    virtual int32_t error(const char* message) = 0;
    virtual int32_t fatal(const char* message) = 0;

    // A record per level; the logging front writes these.
    virtual int32_t traceRecord(const LogRecord& record) = 0;
    virtual int32_t debugRecord(const LogRecord& record) = 0;
    virtual int32_t infoRecord(const LogRecord& record) = 0;
    virtual int32_t warnRecord(const LogRecord& record) = 0;
    virtual int32_t errorRecord(const LogRecord& record) = 0;
    virtual int32_t fatalRecord(const LogRecord& record) = 0;
};

} // namespace Morvellan::Logging
