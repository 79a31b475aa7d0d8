// Text helpers of the path module: path-order comparison, wrapping long paths at separators and
// splitting volume paths.
#include "foundation/path/FPath.h"

#include <cctype>

namespace Morvellan::PathText {

char16 lowerPathChar(char16 c)
{
	if (c > 255)
		return ConstString::toLower16(c);
	return static_cast<char16>(std::tolower(static_cast<int>(c)));
}

int32 comparePathText(const ConstString& textA, const ConstString& textB, bool ignoreCase, int32 maxCount)
{
	// Owning copies read every character as UTF-16, whatever width the views hold.
	String a(textA);
	String b(textB);
	int32 lengthA = a.length();
	int32 lengthB = b.length();
	if (maxCount >= 0)
	{
		lengthA = lengthA < maxCount ? lengthA : maxCount;
		lengthB = lengthB < maxCount ? lengthB : maxCount;
	}
	int32 common = lengthA < lengthB ? lengthA : lengthB;
	for (int32 i = 0; i < common; ++i)
	{
		char16 x = a.getChar16(i);
		char16 y = b.getChar16(i);
		if (x == y)
			continue;
		if (x == u'/')
			return -1;
		if (y == u'/')
			return 1;
		if (ignoreCase)
		{
			x = lowerPathChar(x);
			y = lowerPathChar(y);
			if (x == y)
				continue;
		}
		return x < y ? -1 : 1;
	}
	if (lengthA == lengthB)
		return 0;
	return lengthA < lengthB ? -1 : 1;
}

void wrapPathText(String& text, int32 width)
{
	if (width <= 0)
		return;
	int32 lineStart = 0;
	int32 lastBreak = -1; // index just after the last "/" of the current line
	for (int32 i = 0; i < text.length(); ++i)
	{
		if (i - lineStart >= width && lastBreak > lineStart)
		{
			text.insertAt(lastBreak, ConstString(u"\n"));
			lineStart = lastBreak + 1;
			lastBreak = -1;
			i = lineStart - 1;
			continue;
		}
		if (text.getChar16(i) == u'/')
			lastBreak = i + 1;
	}
}

bool splitVolumePath(const ConstString& original, String& volumeName, String& rest)
{
	String text(original);
	text.convertToWide();
	const String& prefix = FPath::volumesFolderText();
	if (text.length() < prefix.length() || text.compare(prefix, prefix.length(), 1) != 0)
		return false;
	int32 start = prefix.length();
	int32 slash = text.findNextChar16(start, u'/');
	int32 end = slash < 0 ? text.length() : slash;
	volumeName.assign(ConstString(text, start, end - start));
	if (slash < 0 || slash + 1 >= text.length())
		rest.assign(ConstString(u""));
	else
		rest.assign(ConstString(text, slash + 1));
	return true;
}

} // namespace Morvellan::PathText
