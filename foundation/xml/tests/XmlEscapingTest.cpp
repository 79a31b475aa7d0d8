// Entity-mode and basic escaping of 8-bit text, UTF-16 escaping to UTF-8, and the entity tables.
#include "foundation/xml/XmlEscaping.h"

#include "foundation/base/memory/Buffer.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/path/FFileType.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/FXmlParser.h"
#include "foundation/xml/XmlEntityTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Morvellan {
namespace {

std::string escaped(const char8* text, bool basic)
{
	Buffer buffer;
	EXPECT_TRUE(escapeXml8(buffer, text, basic));
	return std::string(reinterpret_cast<const char8*>(buffer.getData()), buffer.getFillSize());
}

TEST(XmlEscaping, EntityModeUsesTheOutputTable)
{
	struct Case
	{
		const char8* text;
		const char8* expected;
	};
	const Case cases[] = {
		{"a$b", "a&dollar;b"},
		{"it's", "it's"},
		{"\x81", "&Aring;"},
		{"\xD0", "&#xd0;"},
		{"\x80", "&Auml;"},
		{"\xA0", "&#xa0;"},
		{"\xCB", "&#xcb;"}, // its row is named like another character
		{"\xFF", "&thorn;"},
		{"\xCA", "&#xca;"},
		{"<\"&>", "&lt;&quot;&amp;&gt;"},
		{"^`\n\r\t", "&circ;&grave;&nl;&cr;\t"},
		{"", ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(escaped(c.text, false), c.expected) << c.text;
}

TEST(XmlEscaping, BasicModeEscapesOnlyMarkup)
{
	EXPECT_EQ(escaped("<a href=\"x&y\">$\x81'", true), "&lt;a href=&quot;x&amp;y&quot;&gt;$\x81'");
	Buffer buffer;
	EXPECT_FALSE(escapeXml8(buffer, nullptr, true));
	EXPECT_FALSE(escapeXml8(buffer, nullptr, false));
	EXPECT_EQ(buffer.getFillSize(), 0u);
}

TEST(XmlEscaping, EveryByteReadsBackThroughTheParser)
{
	std::string all;
	for (int32 byte = 1; byte < 256; byte++)
		all.push_back(static_cast<char8>(byte));
	Buffer buffer;
	buffer.appendString8("<a v=\"");
	ASSERT_TRUE(escapeXml8(buffer, all.c_str(), false));
	buffer.appendString8("\"/>");

	struct Reader : FXmlParser
	{
		using FXmlParser::FXmlParser;
		std::string value;
		bool startElement(const char8*, const FXmlAttributeList& attributes, bool, void*) override
		{
			value = attributes[0]->value.narrowText();
			return true;
		}
	};
	auto* stream = new FMemoryStream;
	stream->writeRaw(buffer.getData(), buffer.getFillSize());
	stream->rewind();
	Reader reader(stream);
	stream->release();
	ASSERT_TRUE(reader.parse(nullptr));
	EXPECT_EQ(reader.value, all);
}

TEST(XmlEscaping, WideTextBecomesEscapedUtf8)
{
	Buffer buffer;
	ASSERT_TRUE(escapeXmlWide(buffer, u"\u00E9<'&\">"));
	EXPECT_EQ(std::string(reinterpret_cast<const char8*>(buffer.getData()), buffer.getFillSize()),
			  "\xC3\xA9&lt;'&amp;&quot;&gt;");
	EXPECT_FALSE(escapeXmlWide(buffer, nullptr));
	Buffer empty;
	EXPECT_TRUE(escapeXmlWide(empty, u""));
	EXPECT_EQ(empty.getFillSize(), 0u);
}

TEST(XmlEntityTable, RowsKeepTheirQuirks)
{
	EXPECT_EQ(std::string(XmlEntityTable::row(0).name), "quot");
	EXPECT_EQ(std::string(XmlEntityTable::row(33).name), "cr");
	EXPECT_EQ(std::string(XmlEntityTable::row(129).name), "yuml");
	const XmlEntity* half = XmlEntityTable::find("half");
	ASSERT_NE(half, nullptr);
	EXPECT_EQ(half->latin1Code, 0xBD);
	EXPECT_EQ(XmlEntityTable::find("shy"), nullptr);
	EXPECT_EQ(XmlEntityTable::find("Acirc"), nullptr);
	EXPECT_EQ(XmlEntityTable::find("curren")->macRomanCode, 0xDB);
	EXPECT_EQ(XmlEntityTable::find("Agrave")->latin1Code, 0xC1);
	EXPECT_EQ(XmlEntityTable::find("iquest")->latin1Code, 0xBF);
	int32 escapeRows = 0;
	for (int32 i = 0; i < XmlEntityTable::kRowCount; i++)
	{
		escapeRows += XmlEntityTable::row(i).escape ? 1 : 0;
		EXPECT_LE(std::strlen(XmlEntityTable::row(i).name), static_cast<size_t>(XmlEntityTable::kLongestName));
	}
	EXPECT_EQ(escapeRows, 10);
}

TEST(XmlEntityTable, StartUpProcedureRegistersTheXmlFileType)
{
	ASSERT_TRUE(OneTimeProcedure::runInitProcedures(0));
	FFileType* type = FFileType::findByExtension(ConstString("xml"));
	ASSERT_NE(type, nullptr);
	EXPECT_STREQ(type->getDescription().narrowText(), "XML File");
	EXPECT_STREQ(type->getMimeType().narrowText(), "text/xml");
	EXPECT_EQ(type->getType(), 0);
}

} // namespace
} // namespace Morvellan
