// Lookup and caching of translated texts, and the translation contexts of declaring source files.
#include "foundation/components/TranslatedText.h"

#include "foundation/components/ITranslator.h"

namespace Morvellan {

namespace {

constexpr char16 kEmptyText[] = u"";

// This unit's path below the source root, as the build names it.
constexpr const char8* kOwnRelativePath = "foundation/components/TranslatedText.cpp";

// The root folder of the sources, with "\" separators and a final "\": this unit's full path as
// compiled minus its path relative to the root. Worked out once.
const String& sourceRoot()
{
	static const String root = [] {
		String full(__FILE__);
		full.replace("/", "\\");
		String relative(kOwnRelativePath);
		relative.replace("/", "\\");
		full.removeSubString(relative, true);
		return full;
	}();
	return root;
}

} // namespace

TranslatedText::TranslatedText(const char16* text, const char8* context) : text(text), context(context)
{
}

const char16* TranslatedText::get()
{
	if (cached)
		return cached;
	ITranslator2* translator = getGlobalTranslator();
	// Without a translator there is nothing to keep: the text is looked up once one is installed.
	if (!translator)
		return text ? text : kEmptyText;
	const char16* translation = translator->translateText(text);
	cached = translation && translation[0] ? translation : kEmptyText;
	return cached;
}

FString TranslatedText::makeContext(const String& sourcePath)
{
	FString context(sourcePath);
	context.replace("/", "\\");
	const String& root = sourceRoot();
	if (root.length() > 0)
		context.removeSubString(root, true);
	const int32 dot = context.isWide() ? context.findPrevChar16(-1, u'.') : context.findPrevChar8(-1, '.');
	if (dot >= 0)
		context.remove(dot);
	return context;
}

} // namespace Morvellan
