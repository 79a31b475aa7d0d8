#include "audioengine/base/PropertyTable.h"

#include "foundation/thread/Logging.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace Morvellan::AudioEngine {

namespace {

const Logging::LogCategory kEngineCategory{"Morvellan::AudioEngine"};

std::vector<std::string> split(const std::string& text, char separator)
{
	std::vector<std::string> parts;
	size_t start = 0;
	for (;;)
	{
		const size_t found = text.find(separator, start);
		parts.push_back(text.substr(start, found == std::string::npos ? std::string::npos : found - start));
		if (found == std::string::npos)
			return parts;
		start = found + 1;
	}
}

std::string lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
	return text;
}

// Tries the format at the first character and then at each following one.
template <class T>
bool scanAnywhere(const std::string& text, const char* format, T& value)
{
	for (size_t position = 0; position < text.size(); ++position)
		if (std::sscanf(text.c_str() + position, format, &value) == 1)
			return true;
	return false;
}

} // namespace

namespace PropertyConverter {

bool toBool(const std::string& text)
{
	return text == "true";
}

int32_t toInt32(const std::string& text)
{
	long long value = 0;
	if (!scanAnywhere(text, "%lld", value))
		throw std::runtime_error("could not parse int value");
	return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

uint64_t toUInt64(const std::string& text)
{
	unsigned long long value = 0;
	if (!scanAnywhere(text, "%llu", value))
		throw std::runtime_error("could not parse int value");
	return value;
}

float toFloat(const std::string& text)
{
	std::string decimal = text;
	if (const size_t comma = decimal.find(','); comma != std::string::npos)
		decimal[comma] = '.';
	double value = 0.0;
	if (!scanAnywhere(decimal, "%lf", value))
		throw std::runtime_error("could not parse float value");
	return static_cast<float>(value);
}

int64_t toMillis(const std::string& text)
{
	std::istringstream stream(text);
	int value = 0;
	stream >> value;
	return value;
}

BarrierThresholds toBarrierThresholds(const std::string& text)
{
	BarrierThresholds thresholds;
	for (const std::string& piece : split(text, ','))
	{
		const std::vector<std::string> pair = split(piece, '|');
		if (pair.size() != 2)
			throw std::runtime_error("could not parse barrier configuration");
		BarrierThreshold threshold;
		threshold.minimumThreads = toInt32(pair[0]);
		const std::string name = lowered(pair[1]);
		threshold.barrierType = name == "semaphore"     ? kSemaphoreBarrier
		                        : name == "fasttrigger" ? kFastTriggerBarrier
		                        : name == "tree"        ? kTreeBarrier
		                                                : kNoBarrier;
		thresholds.push_back(threshold);
	}
	return thresholds;
}

SpinSettings toSpin(const std::string& text)
{
	const std::vector<std::string> parts = split(text, ',');
	if (parts.size() != 3)
		throw std::runtime_error("");
	return {toInt32(parts[0]), toInt32(parts[1]), toInt32(parts[2])};
}

int64_t toIsa(const std::string& text)
{
	std::string name = text;
	std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
	return CPU::isaFromName(name);
}

int32_t toTracingType(const std::string& text)
{
	return lowered(text) == "instruments" ? 1 : 3;
}

} // namespace PropertyConverter

PropertyTable::PropertyTable(const std::vector<std::string>& lines)
{
	values.max_load_factor(1.0f);
	Logging::ILogger& logger = Logging::getLogger(kEngineCategory);
	for (const std::string& line : lines)
	{
		Logging::logf<Logging::LogLevel::Debug>(logger, __FILE__, __func__, __LINE__, "%s", line.c_str());
		const size_t equals = line.find('=');
		if (equals == std::string::npos)
			values[line] = std::string();
		else
			values[line.substr(0, equals)] = line.substr(equals + 1);
	}
}

bool PropertyTable::has(const std::string& key) const
{
	return values.count(key) != 0;
}

std::string PropertyTable::text(const std::string& key) const
{
	const auto found = values.find(key);
	return found == values.end() ? std::string() : found->second;
}

template <class T, class Convert>
T PropertyTable::get(const std::string& key, const T& fallback, Convert convert) const
{
	const auto found = values.find(key);
	if (found == values.end())
		return fallback;
	try
	{
		return convert(found->second);
	}
	catch (const std::exception&)
	{
		Logging::logf<Logging::LogLevel::Warning>(Logging::getLogger(kEngineCategory), __FILE__, __func__, __LINE__,
		                                          "could not convert value for key %s returning default value.",
		                                          key.c_str());
		return fallback;
	}
}

bool PropertyTable::getBool(const std::string& key, bool fallback) const
{
	return get(key, fallback, PropertyConverter::toBool);
}

int32_t PropertyTable::getInt32(const std::string& key, int32_t fallback) const
{
	return get(key, fallback, PropertyConverter::toInt32);
}

uint64_t PropertyTable::getUInt64(const std::string& key, uint64_t fallback) const
{
	return get(key, fallback, PropertyConverter::toUInt64);
}

float PropertyTable::getFloat(const std::string& key, float fallback) const
{
	return get(key, fallback, PropertyConverter::toFloat);
}

int64_t PropertyTable::getMillis(const std::string& key, int64_t fallback) const
{
	return get(key, fallback, PropertyConverter::toMillis);
}

BarrierThresholds PropertyTable::getBarrierThresholds(const std::string& key, const BarrierThresholds& fallback) const
{
	return get(key, fallback, PropertyConverter::toBarrierThresholds);
}

SpinSettings PropertyTable::getSpin(const std::string& key, const SpinSettings& fallback) const
{
	return get(key, fallback, PropertyConverter::toSpin);
}

int64_t PropertyTable::getIsa(const std::string& key, int64_t fallback) const
{
	return get(key, fallback, PropertyConverter::toIsa);
}

int32_t PropertyTable::getTracingType(const std::string& key, int32_t fallback) const
{
	return get(key, fallback, PropertyConverter::toTracingType);
}

std::optional<uint64_t> PropertyTable::getOptionalUInt64(const std::string& key) const
{
	if (!has(key))
		return std::nullopt;
	return getUInt64(key, 0);
}

} // namespace Morvellan::AudioEngine
