// The two file-name algorithms.
#include "foundation/path/UniqueFilename.h"

#include <cstdio>
#include <string>

namespace Morvellan {

namespace {

std::u16string textOf(const String& text)
{
	return std::u16string(text.wideText());
}

String candidate(const std::u16string& base, uint32 number)
{
	char buffer[16];
	std::snprintf(buffer, sizeof buffer, "-%02u", number);
	std::u16string text = base;
	for (const char* c = buffer; *c; ++c)
		text.push_back(static_cast<char16>(*c));
	return String(text.c_str());
}

// Splits "Name-123" into "Name" and 123; false when the name does not end with '-' and digits.
bool splitNumber(const std::u16string& name, std::u16string& base, uint64 & number)
{
	std::size_t i = name.size();
	while (i > 0 && name[i - 1] >= u'0' && name[i - 1] <= u'9')
		--i;
	if (i == name.size() || i == 0 || name[i - 1] != u'-')
		return false;
	number = 0;
	for (std::size_t k = i; k < name.size(); ++k)
		number = std::min<uint64>(number * 10 + static_cast<uint64>(name[k] - u'0'), 0xFFFFFFFFFFull);
	base = name.substr(0, i - 1);
	return true;
}

bool fail(String& result)
{
	result = String("?");
	return false;
}

} // namespace

bool UniqueFilenameAlgorithm::makeUnique(IUniqueFilenameTester& tester, const String& name, const String& context,
                                         String& result)
{
	if (!tester.isUsable(name, context))
		return fail(result);
	if (!tester.exists(name, context))
	{
		result = name;
		return true;
	}
	std::u16string base = textOf(name);
	uint64 ignored = 0;
	if (stripSuffix)
		splitNumber(textOf(name), base, ignored);

	String first = candidate(base, 1);
	if (!tester.isUsable(first, context))
		return fail(result);
	if (!tester.exists(first, context))
	{
		result = first;
		return true;
	}
	uint32 lo = 1, hi = 2;
	for (;;)
	{
		String probe = candidate(base, hi);
		if (!tester.isUsable(probe, context))
			return fail(result);
		if (!tester.exists(probe, context))
			break;
		lo = hi;
		hi *= 2;
		if (hi == 0)
			return fail(result);
	}
	while (hi != lo + 1)
	{
		const uint32 mid = lo + (hi - lo) / 2;
		String probe = candidate(base, mid);
		if (!tester.isUsable(probe, context))
			return fail(result);
		if (tester.exists(probe, context))
			lo = mid;
		else
			hi = mid;
	}
	result = candidate(base, hi);
	return true;
}

bool IncrementFilenameAlgorithm::makeUnique(IUniqueFilenameTester& tester, const String& name, const String& context,
                                            String& result)
{
	std::u16string base = textOf(name);
	uint64 number = 0;
	uint64 start = 1;
	if (splitNumber(textOf(name), base, number))
		start = number == 0 ? 1 : number + 1;
	for (uint64 n = start; n <= 0x7FFFFFFFu; ++n)
	{
		String probe = candidate(base, static_cast<uint32>(n));
		if (!tester.isUsable(probe, context))
			return fail(result);
		if (!tester.exists(probe, context))
		{
			result = probe;
			return true;
		}
	}
	return fail(result);
}

} // namespace Morvellan
