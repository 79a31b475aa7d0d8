// A logging component for tests that keeps every record, with the category it was asked for.
#pragma once

#include "foundation/thread/Logging.h"

#include <memory>
#include <string>
#include <vector>

namespace Morvellan::AudioEngine::Testing {

struct LogLine
{
	std::string category;
	int level = 0;
	std::string message;
};

// Installs itself as the logging component for its lifetime.
class RecordedLog
{
public:
	RecordedLog();
	~RecordedLog();
	std::vector<LogLine> at(int level) const;
	void clear();
};

} // namespace Morvellan::AudioEngine::Testing
