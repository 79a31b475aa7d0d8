// The tokenizer's cursor over the source text.
#include "foundation/base/text/CmTokens.h"

namespace Morvellan {

namespace {

bool isSeparator(char16 c, const char16* separators)
{
	for (const char16* s = separators; *s; ++s)
	{
		if (*s == c)
			return true;
	}
	return false;
}

FUnknown* createTokens()
{
	return static_cast<FObject*>(new CmTokens);
}

} // namespace

MetaClass CmTokens::metaClassRecord("CmTokens", &createTokens, nullptr, &CmObject::metaClassRecord, 0);

CmTokens::CmTokens()
{
	source.assignWide(u"");
	token.assignWide(u"");
}

CmTokens::CmTokens(const char16* text)
{
	source.assignWide(text ? text : u"");
	token.assignWide(u"");
}

CmTokens::CmTokens(const CmTokens& other) : CmObject(other), source(other.source), token(other.token), lastSeparator(other.lastSeparator)
{
	source.convertToWide();
}

CmTokens& CmTokens::operator=(const CmTokens& other)
{
	if (this == &other)
		return *this;
	source.assign(other.source);
	source.convertToWide();
	token.assign(other.token);
	lastSeparator = other.lastSeparator;
	position = 0;
	return *this;
}

bool CmTokens::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("CmTokens", true))
		return source.isEqual(const_cast<CmString*>(&static_cast<CmTokens*>(other)->source));
	return CmObject::isEqual(other);
}

int32 CmTokens::compare(CmObject* other) const
{
	if (other && other->isTypeOf("CmTokens", true))
		return source.compare(const_cast<CmString*>(&static_cast<CmTokens*>(other)->source));
	return CmObject::compare(other);
}

uint32 CmTokens::hash(uint32 tableSize) const
{
	return source.hash(tableSize);
}

void CmTokens::reset()
{
	position = 0;
}

const char16* CmTokens::nextToken(const char16* separators)
{
	if (!separators)
		separators = u"";
	const char16* text = source.wideText();
	if (!text)
		text = u"";
	const char16* cursor = text + position;
	if (*cursor == 0)
	{
		token.assignWide(u"");
		lastSeparator = 0;
		return token.wideText();
	}
	while (*cursor && isSeparator(*cursor, separators))
	{
		++cursor;
		++position;
	}
	if (*cursor == 0)
	{
		token.assignWide(u"");
		return token.wideText();
	}
	int32 k = 0;
	while (cursor[k] && !isSeparator(cursor[k], separators))
		++k;
	lastSeparator = cursor[k];
	token.assignWide(cursor, k);
	position += k;
	return token.wideText();
}

} // namespace Morvellan
