// Wildcard matching by one row of answers over the text positions, filled from the pattern's end:
// no backtracking, so no pattern can make it take more than pattern length times text length steps.
#include "foundation/base/text/CmRegularExpression.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/path/FArchive.h"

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

// One step of the pattern: a character (possibly escaped), '?' or '*'.
struct Step
{
	enum Kind : uint8
	{
		kLiteral,
		kOne,
		kAny
	};
	Kind kind;
	bool last; // a '*' that is the pattern's last character
	char16 c;
};

} // namespace

CmRegularExpression::CmRegularExpression(const char16* text, bool caseSensitive) : caseSensitive(caseSensitive)
{
	setPattern(text);
}

void CmRegularExpression::setPattern(const char16* text)
{
	pattern.assignWide(text ? text : u"");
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
	const char16* p = pattern.wideText();
	if (!p)
		p = u"";
	const int32 patternLength = length16(p);
	if (patternLength > 1 && !isWildcardPattern(p))
		return sameText(p, text, caseSensitive);

	// The pattern as steps; a lone backslash at the end stands for itself.
	Step stepBuffer[64];
	std::vector<Step> stepVector;
	Step* steps = stepBuffer;
	if (patternLength > 64)
	{
		stepVector.resize(static_cast<size_t>(patternLength));
		steps = stepVector.data();
	}
	int32 stepCount = 0;
	for (int32 i = 0; i < patternLength; ++i)
	{
		const char16 c = p[i];
		if (c == u'\\' && i + 1 < patternLength)
			steps[stepCount++] = {Step::kLiteral, false, caseSensitive ? p[++i] : lowerUnit(p[i + 1])};
		else if (c == u'?')
			steps[stepCount++] = {Step::kOne, false, 0};
		else if (c == u'*')
			steps[stepCount++] = {Step::kAny, i == patternLength - 1, 0};
		else
			steps[stepCount++] = {Step::kLiteral, false, caseSensitive ? c : lowerUnit(c)};
	}
	const int32 textLength = length16(text);
	// row[j]: whether the steps from the current one on match the text from j on.
	uint8 rowBuffer[512];
	std::vector<uint8> rowVector;
	uint8* row = rowBuffer;
	if (textLength + 1 > 512)
	{
		rowVector.resize(static_cast<size_t>(textLength) + 1);
		row = rowVector.data();
	}
	for (int32 j = 0; j < textLength; ++j)
		row[j] = 0;
	row[textLength] = 1;

	for (int32 s = stepCount - 1; s >= 0; --s)
	{
		const Step& step = steps[s];
		bool any = false;
		switch (step.kind)
		{
		case Step::kLiteral:
			for (int32 j = 0; j < textLength; ++j)
			{
				const char16 t = caseSensitive ? text[j] : lowerUnit(text[j]);
				row[j] = static_cast<uint8>(row[j + 1] && t == step.c);
				any |= row[j] != 0;
			}
			row[textLength] = 0;
			break;
		case Step::kOne:
			for (int32 j = 0; j < textLength; ++j)
			{
				row[j] = static_cast<uint8>(row[j] || row[j + 1]);
				any |= row[j] != 0;
			}
			any |= row[textLength] != 0;
			break;
		case Step::kAny:
		{
			// At the text's end a '*' matches only as the pattern's last character.
			uint8 reach = row[textLength];
			row[textLength] = step.last ? 1 : 0;
			any = row[textLength] != 0;
			for (int32 j = textLength - 1; j >= 0; --j)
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
	pattern.assign(text);
	bool flag = caseSensitive;
	if (archive.getStreamer().readBool(flag))
		caseSensitive = flag;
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
	pattern.assign(text);
	int64 flag = 0;
	if (AttributeForms::getInt(attributes, "CaseSensitive", flag))
		caseSensitive = flag > 0;
	return true;
}

} // namespace Morvellan
