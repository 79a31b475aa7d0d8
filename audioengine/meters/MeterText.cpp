#include "audioengine/meters/MeterText.h"

#include <cstdio>

namespace Morvellan::MeterText {

void copyTo16(const char* text, char16_t* buffer, size_t bufferSize)
{
	if (!buffer || bufferSize == 0)
		return;
	size_t length = 0;
	for (; text[length] && length + 1 < bufferSize; ++length)
		buffer[length] = static_cast<unsigned char>(text[length]);
	buffer[length] = 0;
}

std::string toNarrow(const char16_t* text)
{
	std::string narrow;
	if (!text)
		return narrow;
	for (; *text; ++text)
		narrow.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
	return narrow;
}

bool scanDecimal(const std::string& text, double& value)
{
	std::string decimal = text;
	if (const size_t comma = decimal.find(','); comma != std::string::npos)
		decimal[comma] = '.';
	for (size_t position = 0; position < decimal.size(); ++position)
		if (std::sscanf(decimal.c_str() + position, "%lf", &value) == 1)
			return true;
	return false;
}

} // namespace Morvellan::MeterText
