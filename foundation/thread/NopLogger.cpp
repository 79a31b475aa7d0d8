// The null logger.
#include "foundation/thread/NopLogger.h"

#include <stdexcept>

namespace Morvellan::Logging {

namespace {

[[noreturn]] void refuse()
{
    throw std::logic_error("The method or operation is not permitted.");
}

} // namespace

NopLogger& NopLogger::instance()
{
    static NopLogger logger;
    return logger;
}

void NopLogger::addAppender(const char*)
{
    refuse();
}

void NopLogger::removeAppender(const char*)
{
    refuse();
}

void NopLogger::removeAllAppenders()
{
    refuse();
}

void NopLogger::setLevel(int32_t)
{
    refuse();
}

void NopLogger::setAdditivity(bool)
{
    refuse();
}

} // namespace Morvellan::Logging
