// The logger of every category while no logging component is loaded: formats cost little and go nowhere.
#pragma once

#include "foundation/thread/ILogger.h"

namespace Morvellan::Logging {

class NopLogger final : public ILogger
{
public:
    // The one process-wide instance.
    static NopLogger& instance();

    const char* getName() const override { return "NopLogger"; }

    // Administration is refused with std::logic_error.
    void addAppender(const char* appenderName) override;
    void removeAppender(const char* appenderName) override;
    void removeAllAppenders() override;
    void setLevel(int32_t level) override;
    int32_t getLevel() const override { return 2; }
    void setAdditivity(bool additive) override;

    int32_t trace(const char*) override { return 0; }
    int32_t debug(const char*) override { return 0; }
    int32_t info(const char*) override { return 0; }
    int32_t warn(const char*) override { return 0; }
    int32_t error(const char*) override { return 0; }
    int32_t fatal(const char*) override { return 0; }

    int32_t traceRecord(const LogRecord&) override { return 0; }
    int32_t debugRecord(const LogRecord&) override { return 0; }
    int32_t infoRecord(const LogRecord&) override { return 0; }
    int32_t warnRecord(const LogRecord&) override { return 0; }
    int32_t errorRecord(const LogRecord&) override { return 0; }
    int32_t fatalRecord(const LogRecord&) override { return 0; }
};

} // namespace Morvellan::Logging
