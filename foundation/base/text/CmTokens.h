// Cuts a UTF-16 text into tokens at any character of a separator set, one token per call. Runs of
// separators never make empty tokens; there is no quoting.
#pragma once

#include "foundation/base/text/CmString.h"

namespace Morvellan {

class CmTokens : public CmObject
{
public:
	CmTokens();
	explicit CmTokens(const char16* text);
	// Source, token and last separator; the copy starts again at the beginning of the text.
	CmTokens(const CmTokens& other);
	CmTokens& operator=(const CmTokens& other);

	MORV_TYPE_TEST(CmTokens, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmTokens* clone() const override { return new CmTokens(*this); }

	// By the source text.
	bool isEqual(CmObject* other) const override;
	int32 compare(CmObject* other) const override;
	uint32 hash(uint32 tableSize) const override;

	void reset();
	// The next token, valid until the next call; empty at the end.
	const char16* nextToken(const char16* separators);
	// The separator that ended the last token; 0 when it ran to the end; 10 before the first call.
	char16 getLastSeparator() const { return lastSeparator; }
	int32 getPosition() const { return position; }

private:
	CmString source;
	int32 position = 0;
	CmString token;
	char16 lastSeparator = 10;
};

} // namespace Morvellan
