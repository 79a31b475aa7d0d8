// Callback sequences, error codes, limits and entity decoding of the hand-written XML parser.
#include "foundation/xml/FXmlParser.h"

#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Morvellan {
namespace {

std::string narrow(const String& text)
{
	if (!text.isWide())
		return std::string(text.narrowText(), static_cast<size_t>(text.length()));
	String copy(text);
	copy.convertToNarrow(kCodePageUTF8);
	return "wide:" + std::string(copy.narrowText());
}

// Writes every callback as one line: S name [attr=value ...] [/], E name, T text, C text|last.
class RecordingParser : public FXmlParser
{
public:
	RecordingParser(FStream* stream, uint32 parserOptions) : FXmlParser(stream)
	{
		options = parserOptions;
	}

	std::vector<std::string> events;
	std::string pendingText;
	bool refuseStart = false;
	bool skipB = false;

protected:
	bool startElement(const char8* name, const FXmlAttributeList& attributes, bool isEmpty, void*) override
	{
		if (skipping)
			return true;
		std::string event = std::string("S ") + name;
		for (FXmlAttribute* attribute : attributes)
			event += " " + narrow(attribute->name) + "=" + narrow(attribute->value);
		if (isEmpty)
			event += " /";
		events.push_back(event);
		if (skipB && std::string(name) == "b" && !isEmpty)
			skipElement();
		return !refuseStart;
	}
	bool endElement(const char8* name, void*) override
	{
		events.push_back(std::string("E ") + name);
		return true;
	}
	void characters(const char8* text, int32 length, void*) override
	{
		if (length == 0)
		{
			events.push_back("T " + pendingText);
			pendingText.clear();
		}
		else
			pendingText.append(text, static_cast<size_t>(length));
	}
	void comment(const char8* text, void*, bool isLastPiece) override
	{
		events.push_back(std::string("C ") + text + (isLastPiece ? "|last" : "|cut"));
	}
};

struct ParseRun
{
	bool ok = false;
	int32 error = 0;
	std::vector<std::string> events;
	uint32 codePage = 0;
};

ParseRun parseText(const std::string& text, uint32 options = 0)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw(text.data(), static_cast<int64>(text.size()));
	stream->rewind();
	RecordingParser parser(stream, options);
	stream->release();
	ParseRun run;
	run.ok = parser.parse(nullptr);
	run.error = parser.getError();
	run.events = parser.events;
	run.codePage = parser.codePage;
	return run;
}

using Events = std::vector<std::string>;

TEST(FXmlParser, DeliversCallbacksInDocumentOrder)
{
	struct Case
	{
		const char* input;
		uint32 options;
		Events expected;
	};
	const Case cases[] = {
		{"<a/>", 0, {"S a /"}},
		{"<a>  x </a>", 0, {"S a", "T x ", "E a"}},
		{"<a>  x </a>", FXmlParser::kBlanksAsText, {"S a", "T   x ", "E a"}},
		{"<a>x < y</a>", 0, {"S a", "T x < y", "E a"}},
		{"<a>x<b/>y</a>", 0, {"S a", "T x<b/>y", "E a"}},
		{"<a><b c='1' d = \"2\"/></a>", 0, {"S a", "S b c=1 d=2 /", "E a"}},
		{"<a\r\n x=\"1\"\t>\r\n</a>", 0, {"S a x=1", "E a"}},
		{"<a></ab>", 0, {"S a", "E a"}},
		{"<!DOCTYPE x [ <!ENTITY y \">\"> ]><a/>", 0, {"S a /"}},
		{"<a><![CDATA[ <b> ]]></a>", 0, {"S a", "E a"}},
		{"<a><!-- a-b --></a>", 0, {"S a", "E a"}},
		{"<a><!--a-b--></a>", FXmlParser::kReportComments, {"S a", "C ab|last", "E a"}},
		{"<!-- a <!-- b --> c --><a/>", FXmlParser::kReportComments, {"C  a  b  c |last", "S a /"}},
		{"<!-- a <!-- b --> c --><a/>", FXmlParser::kReportComments | FXmlParser::kSplitNestedComments,
		 {"C  a |last", "C  b |last", "T c -->", "S a /"}},
		{"\xEF\xBB\xBF<a/>", 0, {"T \xEF\xBB\xBF", "S a /"}},
		{"<a b=\"x\\\"y\"/>", FXmlParser::kBackslashEscapes, {"S a b=x\\\"y /"}},
		{"<a/><b/>", FXmlParser::kStopAtRootEnd, {"S a /", "S b /"}},
		{"<a></a><b/>", FXmlParser::kStopAtRootEnd, {"S a", "E a"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.input);
		ParseRun run = parseText(c.input, c.options);
		EXPECT_TRUE(run.ok);
		EXPECT_EQ(run.error, 0);
		EXPECT_EQ(run.events, c.expected);
	}
}

TEST(FXmlParser, ReportsMalformedInputWithErrorOne)
{
	const char* cases[] = {
		"<a></a >",
		"<a></b>",
		"</a>",
		"<a b=1/>",
		"<a b=\"1\" / >",
		"<!x>",
		"<?xml version=\"1.0\"\nencoding=\"utf-8\"?><a/>",
	};
	for (const char* input : cases)
	{
		SCOPED_TRACE(input);
		ParseRun run = parseText(input);
		EXPECT_FALSE(run.ok);
		EXPECT_EQ(run.error, FXmlParser::kMalformed);
	}
}

TEST(FXmlParser, BlanksAsTextMakeAttributesMalformedButNotBareTags)
{
	EXPECT_EQ(parseText("<a b=\"1\"/>", FXmlParser::kBlanksAsText).error, FXmlParser::kMalformed);
	EXPECT_TRUE(parseText("<a></a>", FXmlParser::kBlanksAsText).ok);
	EXPECT_TRUE(parseText("<a/>", FXmlParser::kBlanksAsText).ok);
}

TEST(FXmlParser, ErrorTextsAndLineAndReport)
{
	static std::string lastReport;
	FXmlParser::setXmlErrorReporter([](const String& report) { lastReport = narrow(report); });

	auto* stream = new FMemoryStream;
	std::string text = "<a>\nline one\nline two\n</a >";
	stream->writeRaw(text.data(), static_cast<int64>(text.size()));
	stream->rewind();
	RecordingParser parser(stream, 0);
	stream->release();
	EXPECT_FALSE(parser.parse(nullptr));
	EXPECT_EQ(narrow(parser.getErrorText()), "wide:Xml data malformed!");
	// The breaks inside the text run are not counted: only the one after '<a>'.
	String lineText;
	parser.getErrorLine(lineText);
	EXPECT_EQ(narrow(lineText), "Line 2");
	std::string expected = "Error Message:     Xml data malformed!\nCurrent Start Tag: a\nCurrent Token:     </a\n" +
						   std::string(72, '-') + "\n\n" + text;
	EXPECT_EQ(lastReport, expected);

	// Without the flag nothing is reported.
	lastReport.clear();
	parser.reportErrors = false;
	auto* again = new FMemoryStream;
	again->writeRaw("<a></b>", 7);
	again->rewind();
	parser.setStream(again);
	again->release();
	EXPECT_FALSE(parser.parse(nullptr));
	EXPECT_TRUE(lastReport.empty());
	FXmlParser::setXmlErrorReporter(nullptr);
}

TEST(FXmlParser, EndOfInputWithOpenElementsIsUnexpectedEnd)
{
	const char* cases[] = {
		"<a><b>",
		"<a><b></b>",
		"<a>text",
		"<a></a",
		"<a><!-- open",
		"<a><![CDATA[ open",
		"<!DOCTYPE a [ open",
	};
	for (const char* input : cases)
	{
		SCOPED_TRACE(input);
		ParseRun run = parseText(input);
		EXPECT_FALSE(run.ok);
		EXPECT_EQ(run.error, FXmlParser::kUnexpectedEnd);
	}
	EXPECT_EQ(parseText(std::string("<a>x\0<b/></a>", 13)).error, FXmlParser::kUnexpectedEnd);
	// A NUL after a complete document ends it cleanly.
	EXPECT_TRUE(parseText(std::string("<a/>\0<b>", 8)).ok);
}

TEST(FXmlParser, UnexpectedEndHasItsText)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw("<a>", 3);
	stream->rewind();
	RecordingParser parser(stream, 0);
	stream->release();
	EXPECT_FALSE(parser.parse(nullptr));
	EXPECT_EQ(narrow(parser.getErrorText()), "wide:Unexpected end of file!");
}

TEST(FXmlParser, RefusedStartElementIsErrorTwo)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw("<a/>", 4);
	stream->rewind();
	RecordingParser parser(stream, 0);
	stream->release();
	parser.refuseStart = true;
	EXPECT_FALSE(parser.parse(nullptr));
	EXPECT_EQ(parser.getError(), FXmlParser::kRefused);
	EXPECT_EQ(narrow(parser.getErrorText()), "wide:Unexpected tag or invalid attributes!");
}

TEST(FXmlParser, DecodesReferencesInAttributeValues)
{
	struct Case
	{
		const char* value;
		uint32 options;
		std::string expected;
	};
	const Case cases[] = {
		{"&Auml;", 0, "\x80"},
		{"&Auml;", FXmlParser::kLatin1Entities, "\xC4"},
		{"&#x263A;", 0, ":"},
		{"&#65;&#x42;", 0, "AB"},
		{"&foo;", 0, "&foo;"},
		{"&amp;lt;", 0, "&lt;"},
		{"a&dollar;b&nl;", 0, "a$b\n"},
		{"&#0;&", 0, "&#0;&"},
		{"&iquest;", 0, "\xC0"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.value);
		ParseRun run = parseText(std::string("<a v=\"") + c.value + "\"/>", c.options);
		ASSERT_TRUE(run.ok);
		EXPECT_EQ(run.events, Events{"S a v=" + c.expected + " /"});
	}
	// Wide entity values turn a value with a decoded high byte into UTF-16 from the default page.
	String expected("\x80x");
	expected.convertToWide(kCodePageDefault);
	ParseRun wide = parseText("<a v=\"&Auml;x\" w=\"x\"/>", FXmlParser::kWideEntityValues);
	ASSERT_TRUE(wide.ok);
	EXPECT_EQ(wide.events, Events{"S a v=" + narrow(expected) + " w=x /"});
}

TEST(FXmlParser, AttributeNameLimitAndLongValues)
{
	std::string name47(47, 'n');
	std::string name48(48, 'n');
	EXPECT_TRUE(parseText("<a " + name47 + "=\"1\"/>").ok);
	EXPECT_EQ(parseText("<a " + name48 + "=\"1\"/>").error, FXmlParser::kMalformed);

	// Values well beyond a read block are kept whole, across block boundaries.
	for (size_t length : {2047u, 2048u, 5000u, 70000u})
	{
		SCOPED_TRACE(length);
		std::string value(length, 'v');
		value[length / 2] = '&';
		ParseRun run = parseText("<a>" + std::string(4090, ' ') + "<b v=\"" + value + "\"/></a>");
		ASSERT_TRUE(run.ok);
		ASSERT_EQ(run.events.size(), 3u);
		EXPECT_EQ(run.events[1], "S b v=" + value + " /");
	}
	EXPECT_FALSE(parseText("<a v=\"unterminated/>").ok);

	// Many references that all run to one far semicolon stay as they are, without quadratic work.
	std::string ampersands(300000, '&');
	ParseRun many = parseText("<a v=\"" + ampersands + "x;&lt;\"/>");
	ASSERT_TRUE(many.ok);
	EXPECT_EQ(many.events, Events{"S a v=" + ampersands + "x;< /"});
}

TEST(FXmlParser, LongCommentsArriveInCutPieces)
{
	std::string text(5000, 'c');
	ParseRun run = parseText("<!--" + text + "--><a/>", FXmlParser::kReportComments);
	ASSERT_TRUE(run.ok);
	EXPECT_EQ(run.events, (Events{"C " + text.substr(0, 4094) + "|cut", "C " + text.substr(4094) + "|last", "S a /"}));
}

TEST(FXmlParser, EncodingDeclarationSetsCodePageOnlyForExactUtf8)
{
	EXPECT_EQ(parseText("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>").codePage, 65001u);
	EXPECT_EQ(parseText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>").codePage, 0u);
}

TEST(FXmlParser, LongTextArrivesInPiecesAndEndsWithZeroLength)
{
	std::string text(10000, 't');
	text[5000] = '<'; // followed by a blank: plain text
	text[5001] = ' ';
	auto* stream = new FMemoryStream;
	std::string doc = "<a>" + text + "</a>";
	stream->writeRaw(doc.data(), static_cast<int64>(doc.size()));
	stream->rewind();
	RecordingParser parser(stream, 0);
	stream->release();
	ASSERT_TRUE(parser.parse(nullptr));
	EXPECT_EQ(parser.events, (Events{"S a", "T " + text, "E a"}));
}

TEST(FXmlParser, EndTagIsFoundAcrossBlockBoundaries)
{
	// Place "</a>" so that it straddles the 4096-byte block edge at every offset.
	for (int32 shift = 0; shift < 6; shift++)
	{
		std::string doc = "<r>" + std::string(4000, ' ') + "<a>" + std::string(static_cast<size_t>(86 + shift), 'x') +
						  "</a></r>";
		ParseRun run = parseText(doc);
		ASSERT_TRUE(run.ok) << shift;
		EXPECT_EQ(run.events, (Events{"S r", "S a", "T " + std::string(static_cast<size_t>(86 + shift), 'x'), "E a", "E r"}));
	}
}

TEST(FXmlParser, SkipElementPassesOverContentAndNestedParseStopsAtItsElement)
{
	ParseRun run;
	auto* stream = new FMemoryStream;
	std::string doc = "<a><b><c>t</c></b><d/></a>";
	stream->writeRaw(doc.data(), static_cast<int64>(doc.size()));
	stream->rewind();
	RecordingParser parser(stream, 0);
	stream->release();
	parser.skipB = true;
	ASSERT_TRUE(parser.parse(nullptr));
	EXPECT_EQ(parser.events, (Events{"S a", "S b", "S d /", "E a"}));
}

TEST(FXmlParser, StreamPositionFollowsConsumedBytes)
{
	auto* stream = new FMemoryStream;
	std::string doc = "<a></a>TAIL";
	stream->writeRaw(doc.data(), static_cast<int64>(doc.size()));
	stream->rewind();
	RecordingParser parser(stream, FXmlParser::kStopAtRootEnd);
	stream->release();
	ASSERT_TRUE(parser.parse(nullptr));
	EXPECT_EQ(parser.getStreamPosition(), 7);
}

struct Normalizer : FXmlParser
{
	using FXmlParser::NormalizedText;
	using FXmlParser::normalizeXmlText;
};

TEST(FXmlParser, NormalizeXmlTextDropsIndentationJoinsBreaksAndDecodes)
{
	struct Case
	{
		uint32 flags;
		const char8* input;
		std::string expected;
	};
	const Case cases[] = {
		{0, "  a b\r\n\t c\n\n d", "a b\nc\nd"},
		{1, "a\r\rb\n\r\nc", "a b  c"},
		{0, "&Auml;", "&Auml;"},
		{2, "&Auml;&#65;&#x42;&lt;", "\x80" "AB<"},
		{2, "&foo; &a b; &abcdefghij; &", "&foo; &a b; &abcdefghij; &"},
	};
	for (const Case& c : cases)
	{
		Normalizer::NormalizedText record;
		record.flags = c.flags;
		int32 length = Normalizer::normalizeXmlText(record, c.input, static_cast<int32>(std::strlen(c.input)));
		EXPECT_EQ(record.text, c.expected) << c.input;
		EXPECT_EQ(length, static_cast<int32>(c.expected.size()));
	}
}

} // namespace
} // namespace Morvellan
