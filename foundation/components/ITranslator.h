// The translator's faces for other components and plug-ins, and the process-wide global translator
// through which every translated text of the program is looked up.
#pragma once

#include "foundation/base/objects/FUnknown.h"

namespace Morvellan {

class ITranslator : public FUnknown
{
public:
	static constexpr FUID iid{0xACA41C61, 0xEEA94EFE, 0x9C61A09F, 0xFC185D47};

	// Parses translation data without taking its language table; 0 when it parsed. out, when given,
	// receives 0.
	virtual tresult parseTranslations(const void* data, int32 size, int32* out) = 0;
	// Answers 3 (not implemented).
	virtual tresult notImplemented() = 0;
	// Copies the two-letter code of the current language with its terminator into buffer.
	virtual tresult getLanguage(char8* buffer) = 0;
	// Copies at most size characters of the translation; the unit at size - 1 becomes 0.
	virtual tresult translateToBuffer(const char16* text, char16* buffer, int32 size) = 0;
	// The translation with the empty context, owned by the translator for its lifetime; the text
	// itself when there is none; null for a null text.
	virtual const char16* translateText(const char16* text) = 0;
};

class ITranslator2 : public ITranslator
{
public:
	static constexpr FUID iid{0x43634416, 0x41C14C3B, 0x85593DE8, 0xAA53E652};

	// Loads the named translation resource of the bundle (a handle of the resource manager) without
	// taking its language table; with a unique id, a resource already loaded is not loaded again.
	virtual tresult loadTranslationResource(void* bundle, const char16* name, const char8* uniqueId) = 0;
};

// The global translator: the first translator constructed installs itself and removes itself when
// it is destroyed. Null while there is none.
ITranslator2* getGlobalTranslator();
// True when the translator became the global one (only when there was none).
bool installGlobalTranslator(ITranslator2* translator);
// Clears the global translator when it is that translator.
void removeGlobalTranslator(ITranslator2* translator);

} // namespace Morvellan
