// The parsed properties file: key to value text, with typed getters that fall back to a default when a
// key is absent or its value cannot be converted.
#pragma once

#include "audioengine/base/AudioEngineProperties.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvellan::AudioEngine {

// The converters of the value texts; a failure throws.
namespace PropertyConverter {
// True exactly for "true"; never fails.
bool toBool(const std::string& text);
// The first decimal number found scanning from each position in turn; the low 32 bits.
int32_t toInt32(const std::string& text);
uint64_t toUInt64(const std::string& text);
// The first ',' reads as '.'.
float toFloat(const std::string& text);
// Leading digits only; 0 without any; never fails.
int64_t toMillis(const std::string& text);
BarrierThresholds toBarrierThresholds(const std::string& text);
SpinSettings toSpin(const std::string& text);
int64_t toIsa(const std::string& text);
int32_t toTracingType(const std::string& text);
} // namespace PropertyConverter

class PropertyTable
{
public:
	// Each line splits at its first '='; nothing is trimmed; a later line of a key replaces an earlier one.
	explicit PropertyTable(const std::vector<std::string>& lines);

	bool has(const std::string& key) const;
	// Empty when the key is absent.
	std::string text(const std::string& key) const;

	bool getBool(const std::string& key, bool fallback) const;
	int32_t getInt32(const std::string& key, int32_t fallback) const;
	uint64_t getUInt64(const std::string& key, uint64_t fallback) const;
	float getFloat(const std::string& key, float fallback) const;
	int64_t getMillis(const std::string& key, int64_t fallback) const;
	BarrierThresholds getBarrierThresholds(const std::string& key, const BarrierThresholds& fallback) const;
	SpinSettings getSpin(const std::string& key, const SpinSettings& fallback) const;
	int64_t getIsa(const std::string& key, int64_t fallback) const;
	int32_t getTracingType(const std::string& key, int32_t fallback) const;
	// A present key is set even when its text cannot be converted (value 0, with the warning).
	std::optional<uint64_t> getOptionalUInt64(const std::string& key) const;

private:
	template <class T, class Convert>
	T get(const std::string& key, const T& fallback, Convert convert) const;

	std::unordered_map<std::string, std::string> values;
};

} // namespace Morvellan::AudioEngine
