// Translated texts: lookup through the global translator, caching, and translation contexts.
#include "foundation/components/TranslatedText.h"
#include "foundation/components/tests/TestTranslator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Morvellan;
using namespace ComponentsTest;

TEST(TranslatedTextTest, WithoutATranslatorTheSourceTextIsAnsweredAndNothingIsKept)
{
	static const char16 source[] = u"Save";
	TranslatedText text(source, "menus");
	EXPECT_EQ(text.get(), source);

	TableTranslator translator({{u"Save", u"Sichern"}});
	ASSERT_TRUE(translator.installed);
	const char16* translated = text.get();
	EXPECT_EQ(std::u16string(translated), u"Sichern");
	// Later calls answer the same pointer without asking again.
	EXPECT_EQ(text.get(), translated);
	EXPECT_EQ(translator.lookups, 1);
}

TEST(TranslatedTextTest, UntranslatedAndEmptyTextsAnswerTheirTextForGood)
{
	TableTranslator translator({{u"Other", u"Andere"}});
	static const char16 source[] = u"Keep";
	TranslatedText untranslated(source, "");
	EXPECT_EQ(untranslated.get(), source);
	EXPECT_EQ(untranslated.get(), source);
	EXPECT_EQ(translator.lookups, 1);

	TranslatedText empty(u"", "");
	ASSERT_NE(empty.get(), nullptr);
	EXPECT_EQ(empty.get()[0], 0);
}

TEST(TranslatedTextTest, OnlyTheFirstTranslatorIsTheGlobalOneAndItRemovesOnlyItself)
{
	EXPECT_EQ(getGlobalTranslator(), nullptr);
	{
		TableTranslator first({});
		TableTranslator second({});
		EXPECT_TRUE(first.installed);
		EXPECT_FALSE(second.installed);
		removeGlobalTranslator(&second);
		EXPECT_EQ(getGlobalTranslator(), &first);
	}
	EXPECT_EQ(getGlobalTranslator(), nullptr);
}

TEST(TranslatedTextTest, ContextIsThePathBelowTheSourceRootWithBackslashesAndNoExtension)
{
	const char* root = std::getenv("ORV_SOURCE_DIR");
	ASSERT_NE(root, nullptr);
	struct Case
	{
		std::string path;
		const char8* context;
	};
	for (const Case& c : {Case{std::string(root) + "/app/source/editor/menus.cpp", "app\\source\\editor\\menus"},
	                      Case{std::string(root) + "/foundation/base/CmTime", "foundation\\base\\CmTime"},
	                      Case{"/elsewhere/x.y/file", "\\elsewhere\\x"},
	                      Case{"relative/name.tar.gz", "relative\\name.tar"}})
	{
		FString context = TranslatedText::makeContext(String(c.path.c_str()));
		EXPECT_STREQ(context.narrowText(), c.context) << c.path;
	}
	TranslatedText declared(u"Save", TranslatedText::makeContext(String(__FILE__)).narrowText());
	EXPECT_STREQ(declared.getContext().narrowText(), "foundation\\components\\tests\\TranslatedTextTest");
}
