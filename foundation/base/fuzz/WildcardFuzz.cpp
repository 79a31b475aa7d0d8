// Matches arbitrary texts against arbitrary wildcard patterns: the first byte picks the case mode,
// the rest is UTF-16 split at the first zero unit into pattern and text.
#include "foundation/base/text/CmRegularExpression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const bool caseSensitive = data[0] & 1;
	// Two zero units at the end: the text is empty when the input holds no split.
	const size_t count = (size - 1) / 2;
	std::vector<char16> units(count + 2, 0);
	for (size_t i = 0; i < count; ++i)
		units[i] = static_cast<char16>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
	const char16* pattern = units.data();
	size_t split = 0;
	while (units[split])
		++split;
	const char16* text = units.data() + split + 1;
	CmRegularExpression expression(pattern, caseSensitive);
	expression.match(text);
	CmRegularExpression::isWildcardPattern(pattern);
	return 0;
}
