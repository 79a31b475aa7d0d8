#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "foundation/xml/tests/XmlTestStreams.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <vector>

namespace Morvellan::Xml {
namespace {

// Records every event as a line; text runs are joined, as a run may arrive in several calls.
class Recorder : public Reader::ProcessorAdapter
{
public:
	std::vector<std::string> events;
	int stopAfter = -1; // answer 1 at this event

	int32 startElement(std::string_view name, std::span<const Attribute> attributes) override
	{
		std::string line = "start " + std::string(name);
		for (const Attribute& a : attributes)
			line += " " + std::string(a.name) + "=[" + std::string(a.value) + "]";
		return add(line);
	}
	int32 endElement(std::string_view name) override { return add("end " + std::string(name)); }
	int32 comment(std::string_view text) override { return add("comment [" + std::string(text) + "]"); }
	int32 characters(const char* data, int32 length) override
	{
		if (!events.empty() && events.back().starts_with("text ["))
		{
			events.back().pop_back();
			events.back().append(data, size_t(length)) += ']';
			return stopAt();
		}
		return add("text [" + std::string(data, size_t(length)) + "]");
	}

private:
	int32 add(std::string line)
	{
		events.push_back(std::move(line));
		return stopAt();
	}
	int32 stopAt() { return int(events.size()) == stopAfter ? 1 : 0; }
};

OPtr<FMemoryStream> streamOf(std::string_view content)
{
	OPtr<FMemoryStream> stream = new FMemoryStream;
	int32 written = 0;
	stream->write(content.data(), int32(content.size()), &written);
	stream->rewind();
	return stream;
}

TEST(XmlReader, ReadsBackWhatTheWriterWrote)
{
	OPtr<FMemoryStream> memory = new FMemoryStream;
	{
		Writer writer;
		IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
		ASSERT_EQ(writer.beginDocument(holder, 0, {}), 0);
		writer.startElement("config", 6);
		writer.attribute("name", 4, "a\tb\r\nc \"q\" &", 12);
		writer.text("1 < 2\r\n", 7, true);
		writer.comment("keep", 4);
		writer.startElement("empty", 5);
		writer.startElement("text", 4);
		writer.text("<raw/>", 6, false);
		ASSERT_EQ(writer.endDocument(), 0);
	}
	memory->rewind();
	Recorder recorder;
	Reader::Result result = Reader::read(*memory, recorder, Reader::kUtf8, 0);
	ASSERT_TRUE(result.ok) << result.message;
	EXPECT_EQ(result.message, "");
	// The attribute keeps its tab and CR LF, the text its CR.
	std::vector<std::string> expected{"start config name=[a\tb\r\nc \"q\" &]", "text [1 < 2\r\n]", "comment [keep]",
	                                  "text [\n]", "start empty", "start text", "start raw", "end raw",
	                                  "end text", "end empty", "end config"};
	EXPECT_EQ(recorder.events, expected);
}

TEST(XmlReader, DocumentsLongerThanOneBufferAndSmallReads)
{
	std::string doc = "<list>";
	for (int i = 0; i < 6000; ++i)
		doc += "<i n=\"" + std::to_string(i) + "\">\xC3\xA9</i>";
	doc += "</list>";
	ASSERT_GT(doc.size(), size_t(3 * Reader::kBufferSize));

	for (int32 chunk : {Reader::kBufferSize, 7})
	{
		OPtr<TestStreams::ChunkedReadStream> stream = new TestStreams::ChunkedReadStream(doc, chunk, INT64_MAX);
		Recorder recorder;
		Reader::Result result = Reader::read(*stream, recorder, Reader::kUtf8, 0);
		ASSERT_TRUE(result.ok) << result.message;
		ASSERT_EQ(recorder.events.size(), 2u + 6000u * 3u);
		EXPECT_EQ(recorder.events[1], "start i n=[0]");
		EXPECT_EQ(recorder.events[2], "text [\xC3\xA9]");
		EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end i");
	}
}

TEST(XmlReader, ParseErrorsGiveExpatsTextLineAndColumn)
{
	struct Case
	{
		std::string doc;
		XML_Error error;
		int64 line;
		int64 column;
	};
	const Case cases[] = {
	    {"<a>\n  <b></a>", XML_ERROR_TAG_MISMATCH, 2, 7},
	    {"", XML_ERROR_NO_ELEMENTS, 1, 0},
	    {"<a><b>", XML_ERROR_NO_ELEMENTS, 1, 6},
	    {"<a>&bogus;</a>", XML_ERROR_UNDEFINED_ENTITY, 1, 3},
	    {"<a/><b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 1, 4},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.doc);
		OPtr<FMemoryStream> stream = streamOf(testCase.doc);
		Recorder recorder;
		Reader::Result result = Reader::read(*stream, recorder, Reader::kUtf8, 0);
		EXPECT_FALSE(result.ok);
		EXPECT_EQ(result.message, XML_ErrorString(testCase.error));
		EXPECT_EQ(result.line, testCase.line);
		EXPECT_EQ(result.column, testCase.column);
	}
}

TEST(XmlReader, TrailingDataIsAcceptedOnRequestAndTheStreamLeftAfterTheDocument)
{
	const std::string doc = "<a x=\"1\"><b/></a><next/>rest";
	OPtr<FMemoryStream> stream = streamOf(doc);
	Recorder recorder;
	Reader::Result result = Reader::read(*stream, recorder, Reader::kUtf8, Reader::kAcceptTrailingData);
	ASSERT_TRUE(result.ok) << result.message;
	EXPECT_EQ(stream->tell(), int64(doc.find("<next/>")));
	EXPECT_EQ(recorder.events.back(), "end a");

	stream = streamOf(doc);
	result = Reader::read(*stream, recorder, Reader::kUtf8, 0);
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(result.message, "junk after document element");
}

TEST(XmlReader, ProcessorStopsTheParse)
{
	OPtr<FMemoryStream> stream = streamOf("<a><b/><c/></a>");
	Recorder recorder;
	recorder.stopAfter = 2; // at the start of b
	Reader::Result result = Reader::read(*stream, recorder, Reader::kUtf8, 0);
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(result.message, XML_ErrorString(XML_ERROR_ABORTED));
	EXPECT_EQ(recorder.events, (std::vector<std::string>{"start a", "start b"}));
}

TEST(XmlReader, ReadErrorEndsTheInput)
{
	const std::string doc = "<a>" + std::string(100, 'x') + "</a>";
	// The error comes after the whole document: it ends like the stream's end.
	OPtr<TestStreams::ChunkedReadStream> whole = new TestStreams::ChunkedReadStream(doc, 10, int64(doc.size()));
	Recorder recorder;
	EXPECT_TRUE(Reader::read(*whole, recorder, Reader::kUtf8, 0).ok);

	// The error cuts the document short.
	OPtr<TestStreams::ChunkedReadStream> cut = new TestStreams::ChunkedReadStream(doc, 10, 50);
	Reader::Result result = Reader::read(*cut, recorder, Reader::kUtf8, 0);
	EXPECT_FALSE(result.ok);
	EXPECT_EQ(result.message, XML_ErrorString(XML_ERROR_NO_ELEMENTS));
}

TEST(XmlReader, EncodingNumbersChooseTheInputEncoding)
{
	struct Case
	{
		std::string bytes;
		int32 encoding;
	};
	const std::string utf16le{"<\0a\0>\0\xE9\0<\0/\0a\0>\0", 16};
	const std::string utf16be{"\0<\0a\0>\0\xE9\0<\0/\0a\0>", 16};
	const Case cases[] = {
	    {"<a>\xC3\xA9</a>", Reader::kUtf8},
	    {utf16le, Reader::kUtf16LE},
	    {utf16be, Reader::kUtf16BE},
	    {"<a>\xE9</a>", Reader::kIso8859_1},
	    {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", 0}, // follows the declaration
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.encoding);
		OPtr<FMemoryStream> stream = streamOf(testCase.bytes);
		Recorder recorder;
		Reader::Result result = Reader::read(*stream, recorder, testCase.encoding, 0);
		ASSERT_TRUE(result.ok) << result.message;
		EXPECT_EQ(recorder.events, (std::vector<std::string>{"start a", "text [\xC3\xA9]", "end a"}));
	}
}

} // namespace
} // namespace Morvellan::Xml
