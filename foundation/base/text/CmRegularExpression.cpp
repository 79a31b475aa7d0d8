// Wildcard matching by one row of answers over the text positions, filled from the pattern's end:
// no backtracking, so no pattern can make it take more than pattern length times text length steps.
#include "foundation/base/text/CmRegularExpression.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/io/FArchive.h"

#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmRegularExpression, CmObject, 0)

namespace {

inline char16 lowerUnit(char16 c)
{
	if (c < 0x80)
		return (c >= u'A' && c <= u'Z') ? static_cast<char16>(c + 32) : c;
	return ConstString::toLower16(c);
}

int32 length16(const char16* text)
{
	int32 n = 0;
	while (text[n])
		++n;
	return n;
}

bool sameText(const char16* a, const char16* b, bool caseSensitive)
{
	for (;; ++a, ++b)
	{
		const char16 x = caseSensitive ? *a : lowerUnit(*a);
		const char16 y = caseSensitive ? *b : lowerUnit(*b);
		if (x != y)
			return false;
		if (!x)
			return true;
	}
}

} // namespace

CmRegularExpression::CmRegularExpression(const char16* text, bool caseSensitive) : caseSensitive(caseSensitive)
{
	setPattern(text);
}

void CmRegularExpression::setPattern(const char16* text)
{
	pattern.assignWide(text ? text : u"");
	compile();
}

void CmRegularExpression::compile()
{
	const char16* p = pattern.wideText();
	if (!p)
		p = u"";
	const int32 patternLength = length16(p);
	plainText = patternLength > 1 && !isWildcardPattern(p);
	steps.clear();
	steps.reserve(static_cast<size_t>(patternLength));
	auto unit = [this](char16 c) { return caseSensitive ? c : lowerUnit(c); };
	for (int32 i = 0; i < patternLength; ++i)
	{
		const char16 c = p[i];
		// A lone backslash at the end stands for itself.
		if (c == u'\\' && i + 1 < patternLength)
			steps.push_back({Step::kLiteral, false, unit(p[++i])});
		else if (c == u'?')
			steps.push_back({Step::kOne, false, 0});
		else if (c == u'*')
			steps.push_back({Step::kAny, i == patternLength - 1, 0});
		else
			steps.push_back({Step::kLiteral, false, unit(c)});
	}
}

bool CmRegularExpression::isWildcardPattern(const char16* text)
{
	if (!text)
		return true;
	for (int32 i = 0; text[i] && text[i + 1]; ++i)
	{
		if (text[i] == u'*' && text[i + 1] == u'*' && (i == 0 || text[i - 1] != u'\\'))
			return false;
	}
	return true;
}

bool CmRegularExpression::match(const char16* text) const
{
	if (!text)
		text = u"";
	if (plainText)
		return sameText(pattern.wideText(), text, caseSensitive);
	const int32 stepCount = static_cast<int32>(steps.size());
	auto same = [this](char16 patternUnit, char16 textUnit) {
		return patternUnit == (caseSensitive ? textUnit : lowerUnit(textUnit));
	};
	// Literal steps at the front must meet the text's first characters one by one.
	int32 first = 0;
	int32 start = 0;
	while (first < stepCount && steps[first].kind == Step::kLiteral)
	{
		if (!text[start] || !same(steps[first].c, text[start]))
			return false;
		++first;
		++start;
	}
	const int32 textLength = start + length16(text + start);
	// Literal steps at the end must meet the text's last characters; the steps between them then
	// have to end exactly where those begin.
	int32 last = stepCount;
	int32 end = textLength;
	while (last > first && steps[last - 1].kind == Step::kLiteral)
	{
		if (end <= start || !same(steps[last - 1].c, text[end - 1]))
			return false;
		--last;
		--end;
	}
	if (first == last)
		return start == end;
	if (last - first == 1 && steps[first].kind == Step::kAny)
		return true; // a lone '*' takes whatever lies between, nothing included

	// row[j - start]: whether the steps from the current one on match the text from j to end.
	const int32 span = end - start;
	uint8 rowBuffer[512];
	std::vector<uint8> rowVector;
	uint8* row = rowBuffer;
	if (span + 1 > 512)
	{
		rowVector.resize(static_cast<size_t>(span) + 1);
		row = rowVector.data();
	}
	for (int32 j = 0; j < span; ++j)
		row[j] = 0;
	row[span] = 1;
	const char16* part = text + start;

	for (int32 s = last - 1; s >= first; --s)
	{
		const Step& step = steps[s];
		bool any = false;
		switch (step.kind)
		{
		case Step::kLiteral:
			for (int32 j = 0; j < span; ++j)
			{
				row[j] = static_cast<uint8>(row[j + 1] && same(step.c, part[j]));
				any |= row[j] != 0;
			}
			row[span] = 0;
			break;
		case Step::kOne:
			for (int32 j = 0; j < span; ++j)
			{
				row[j] = static_cast<uint8>(row[j] || row[j + 1]);
				any |= row[j] != 0;
			}
			any |= row[span] != 0;
			break;
		case Step::kAny:
		{
			// At the text's very end a '*' matches only as the pattern's last character; before
			// literal steps cut from the end it may match nothing.
			uint8 reach = row[span];
			if (end == textLength)
				row[span] = step.last ? 1 : 0;
			any = row[span] != 0;
			for (int32 j = span - 1; j >= 0; --j)
			{
				reach |= row[j];
				row[j] = reach;
				any |= reach != 0;
			}
			break;
		}
		}
		if (!any)
			return false;
	}
	return row[0] != 0;
}

bool CmRegularExpression::writeBinary(FArchive& archive)
{
	writeStringToArchive(pattern, archive);
	archive.getStreamer().writeBool(caseSensitive);
	return true;
}

bool CmRegularExpression::readBinary(FArchive& archive)
{
	FString text;
	if (!readStringFromArchive(text, archive))
		return false;
	text.convertToWide();
	bool flag = caseSensitive;
	if (archive.getStreamer().readBool(flag))
		caseSensitive = flag;
	setPattern(text.wideText());
	return true;
}

bool CmRegularExpression::storeAttributes(FAttributes& attributes)
{
	AttributeForms::setText(attributes, "Expression", pattern);
	AttributeForms::setInt(attributes, "CaseSensitive", caseSensitive ? 1 : 0);
	return true;
}

bool CmRegularExpression::restoreAttributes(FAttributes& attributes)
{
	FString text;
	if (!AttributeForms::getText(attributes, "Expression", text))
		text.assignWide(u"");
	text.convertToWide();
	int64 flag = 0;
	if (AttributeForms::getInt(attributes, "CaseSensitive", flag))
		caseSensitive = flag > 0;
	setPattern(text.wideText());
	return true;
}

} // namespace Morvellan
