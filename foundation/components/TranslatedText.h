// A fixed user-visible text of the program: its English source text and the context it was declared
// in, translated on first use and kept for the run.
#pragma once

#include "foundation/base/text/String.h"

namespace Morvellan {

class TranslatedText
{
public:
	// text is a literal of the program: it is kept, never copied or freed. The context is copied.
	TranslatedText(const char16* text, const char8* context);
	TranslatedText(const TranslatedText&) = delete;
	TranslatedText& operator=(const TranslatedText&) = delete;

	// The translation in the user-interface language; never null. A text without translation gives
	// the source text itself, and so does every text while no global translator is installed.
	const char16* get();

	const char16* getSourceText() const { return text; }
	const String& getContext() const { return context; }

	// The context of a declaring source file: its path relative to the source root with "\" as the
	// separator and without its extension ("app\source\editor\menus").
	static FString makeContext(const String& sourcePath);

private:
	const char16* text;
	// Never owns: the source text, a translation owned by the translator, or the empty text.
	const char16* cached = nullptr;
	FString context;
};

} // namespace Morvellan
