// Program version values.
#include "foundation/core/AppVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Morvellan::App {

namespace {

bool isDigit(char c)
{
	return c >= '0' && c <= '9';
}

// An integer at the very start (an optional '-', then digits); saturates instead of overflowing.
bool readIntegerAt(const std::string& text, size_t at, int32& out)
{
	size_t i = at;
	bool negative = false;
	if (i < text.size() && text[i] == '-')
	{
		negative = true;
		++i;
	}
	if (i >= text.size() || !isDigit(text[i]))
		return false;
	int64_t value = 0;
	for (; i < text.size() && isDigit(text[i]); ++i)
		value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
	value = negative ? -value : value;
	out = static_cast<int32>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
	return true;
}

// The first integer found scanning forward position by position.
bool scanInteger(const std::string& text, int32& out)
{
	for (size_t at = 0; at < text.size(); ++at)
		if (readIntegerAt(text, at, out))
			return true;
	return false;
}

} // namespace

bool parseVersion(const char* text, int32& major, int32& minor, int32& revision)
{
	const std::string all = text ? text : "";
	const size_t first = all.find('.');
	if (first == std::string::npos || first == 0)
		return false;
	scanInteger(all.substr(0, first), major);
	const size_t second = all.find('.', first + 1);
	if (second == std::string::npos)
	{
		const std::string rest = all.substr(first + 1);
		return !rest.empty() && readIntegerAt(rest, 0, minor);
	}
	if (second == first + 1)
		return false;
	const std::string middle = all.substr(first + 1, second - first - 1);
	if (!isDigit(middle[0]))
		return false;
	scanInteger(middle, minor);
	const size_t third = all.find('.', second + 1);
	const std::string last = all.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
	if (last.empty() || !isDigit(last[0]))
		return false;
	scanInteger(last, revision);
	return true;
}

VersionPtr makeVersion(const std::pair<std::string, std::string>& nameAndVersion)
{
	auto version = std::make_shared<Version>();
	version->name.fromUTF8(nameAndVersion.first.c_str());
	String check;
	// The version text is read as UTF-8 as well: invalid text gives no numbers.
	if (nameAndVersion.second.empty() || check.fromUTF8(nameAndVersion.second.c_str()))
	{
		int32 major = 0, minor = 0, revision = 0;
		parseVersion(nameAndVersion.second.c_str(), major, minor, revision);
		version->major = major;
		version->minor = minor;
		version->revision = revision;
	}
	return version;
}

String versionText(const Version& version)
{
	String text(version.name);
	char number[32];
	std::snprintf(number, sizeof(number), " %d", version.major);
	text.append8(number);
	if (version.minor != 0)
	{
		std::snprintf(number, sizeof(number), ".%d", version.minor);
		text.append8(number);
	}
	return text;
}

VersionPtr copyVersion(const Version* version)
{
	return version ? std::make_shared<Version>(*version) : VersionPtr();
}

VersionPtr takePrevious(VersionPtr& version)
{
	if (!version)
		return {};
	VersionPtr current = copyVersion(version.get());
	if (version->minor > 0)
		--version->minor;
	else if (version->major > 0)
	{
		--version->major;
		version->minor = 9;
	}
	else
		version.reset();
	return current;
}

} // namespace Morvellan::App
