// A wildcard pattern and a case flag that tell whether a whole text matches: '*' any run, '?' zero or
// one character, '\' takes the next character literally. A pattern holding an unescaped "**" is no
// pattern but a plain text compared as a whole.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"

#include <vector>

namespace Morvellan {

class CmRegularExpression : public CmObject
{
public:
	CmRegularExpression() { setPattern(u""); }
	explicit CmRegularExpression(const char16* text, bool caseSensitive = true);
	CmRegularExpression(const CmRegularExpression& other) : CmObject(other), caseSensitive(other.caseSensitive)
	{
		setPattern(other.pattern.wideText());
	}

	MORV_TYPE_TEST(CmRegularExpression, CmObject)
	MORV_DECLARE_CLASS_RECORD
	CmRegularExpression* clone() const override { return new CmRegularExpression(*this); }

	// The pattern in the string archive form, then the flag as a 16-bit boolean.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "Expression" (UTF-16) and "CaseSensitive" (1 or 0).
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	// Anchored at both ends. The pattern is only read, so one object may match from several threads;
	// the work grows with pattern length times text length, whatever the pattern.
	bool match(const char16* text) const;
	// False when the text holds a "**" without a backslash in front (or begins with one).
	static bool isWildcardPattern(const char16* pattern);

	void setPattern(const char16* text);
	const String& getPattern() const { return pattern; }
	void setCaseSensitive(bool on)
	{
		caseSensitive = on;
		compile();
	}
	bool isCaseSensitive() const { return caseSensitive; }

	// One step of the compiled pattern: a character (possibly escaped), '?' or '*'.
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
		char16 c;  // lower-cased when the case is ignored
	};

private:
	// The steps follow the pattern and the flag; nothing of a match is kept.
	void compile();

	FString pattern;
	bool caseSensitive = true;
	bool plainText = false; // an unescaped "**": compared as a whole text
	std::vector<Step> steps;
};

} // namespace Morvellan
