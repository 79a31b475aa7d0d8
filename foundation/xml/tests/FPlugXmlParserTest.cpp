// The component parser made by class id: handler forwarding, refusals, stop and stream hand-back.
#include "foundation/xml/FPlugXmlParser.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/text/IString.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/FXmlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvellan {
namespace {

struct Handler : IXmlParserHandler
{
	std::vector<std::string> events;
	int32 stopKindAt = -1; // stops inside the start of element "stop"
	bool startElement(IXmlParser2* parser, const char8* name, int32 count, const char8** names, const char8** values,
					  bool isEmpty, void*) override
	{
		std::string event = std::string("S ") + name;
		for (int32 i = 0; i < count; i++)
			event += std::string(" ") + names[i] + "=" + values[i];
		events.push_back(event + (isEmpty ? " /" : ""));
		if (std::string(name) == "stop")
			parser->stop(stopKindAt);
		return true;
	}
	bool endElement(IXmlParser2*, const char8* name, void*) override
	{
		events.push_back(std::string("E ") + name);
		return true;
	}
	void characters(IXmlParser2*, const char8* text, int32 length, void*) override
	{
		if (length)
			events.push_back("T " + std::string(text, static_cast<size_t>(length)));
	}
};

struct TextResult : IStringResult
{
	std::string text;
	tresult queryInterface(const TUID, void**) override { return resultNoInterface; }
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	void setText(const char8* value) override { text = value ? value : ""; }
};

IXmlParser2* makeParser(const FUID& classId)
{
	FUnknown* made = ClassFactory::instance()->createInstance(classId);
	return static_cast<IXmlParser2*>(made);
}

FMemoryStream* streamOf(const std::string& text)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw(text.data(), static_cast<int64>(text.size()));
	stream->rewind();
	return stream;
}

TEST(FPlugXmlParser, BothClassIdsMakeAParserThatForwardsToTheHandler)
{
	for (const FUID* id : {&IXmlParser::iid, &IXmlParser2::iid})
	{
		IXmlParser2* parser = makeParser(*id);
		ASSERT_NE(parser, nullptr);
		void* asked = nullptr;
		EXPECT_EQ(parser->queryInterface(IXmlParser::iid.toTUID(), &asked), resultOk);
		EXPECT_EQ(asked, static_cast<void*>(parser));
		parser->release();
		EXPECT_EQ(parser->queryInterface(IStringResult::iid.toTUID(), &asked), resultNoInterface);
		EXPECT_EQ(asked, nullptr);

		EXPECT_EQ(parser->parse(nullptr), FPlugXmlParser::kNotInitialized);
		Handler handler;
		FMemoryStream* stream = streamOf("<a x=\"1\">t<b/></a>");
		EXPECT_EQ(parser->initialize(nullptr, &handler), resultInvalidArgument);
		EXPECT_EQ(parser->initialize(static_cast<IBStream*>(stream), &handler), resultFalse); // a handler is already set
		parser->release();

		parser = makeParser(*id);
		EXPECT_EQ(parser->initialize(static_cast<IBStream*>(stream), &handler), resultOk);
		stream->release();
		EXPECT_EQ(parser->parse(nullptr), resultOk);
		EXPECT_EQ(handler.events, (std::vector<std::string>{"S a x=1", "T t<b/>", "E a"}));
		parser->release();
	}
}

TEST(FPlugXmlParser, RefusesTooManyAttributesAndStopsOnRequest)
{
	std::string tag = "<a";
	for (int32 i = 0; i < 51; i++)
		tag += " n" + std::to_string(i) + "=\"v\"";
	tag += "/>";
	for (int32 count : {50, 51})
	{
		std::string doc = count == 51 ? tag : tag.substr(0, tag.rfind(" n50")) + "/>";
		IXmlParser2* parser = makeParser(IXmlParser2::iid);
		Handler handler;
		FMemoryStream* stream = streamOf(doc);
		parser->initialize(static_cast<IBStream*>(stream), &handler);
		stream->release();
		EXPECT_EQ(parser->parse(nullptr), count == 51 ? resultFalse : resultOk) << count;
		parser->release();
	}

	for (int32 kind : {0, 1})
	{
		IXmlParser2* parser = makeParser(IXmlParser2::iid);
		Handler handler;
		handler.stopKindAt = kind;
		FMemoryStream* stream = streamOf("<r><stop/><after/></r>");
		parser->initialize(static_cast<IBStream*>(stream), &handler);
		stream->release();
		EXPECT_EQ(parser->parse(nullptr), resultFalse);
		EXPECT_EQ(handler.events, (std::vector<std::string>{"S r", "S stop /"}));
		EXPECT_EQ(static_cast<FPlugXmlParser*>(parser)->getError(), kind == 1 ? 2 : 1);
		TextResult current;
		EXPECT_EQ(parser->getCurrentElementName(&current), resultOk);
		EXPECT_EQ(current.text, "r");
		parser->release();
	}
}

TEST(FPlugXmlParser, SyncStreamPositionLetsTheCallerReadOnBehindTheXml)
{
	IXmlParser2* parser = makeParser(IXmlParser2::iid);
	Handler handler;
	FMemoryStream* stream = streamOf("<r><x/></r>BINARY");
	parser->initialize(static_cast<IBStream*>(stream), &handler);
	parser->setStopAtRootEnd();
	EXPECT_EQ(parser->parse(nullptr), resultOk);
	EXPECT_EQ(parser->syncStreamPosition(), resultOk);
	char8 rest[6];
	EXPECT_EQ(stream->readRaw(rest, 6), 6);
	EXPECT_EQ(std::string(rest, 6), "BINARY");
	stream->release();
	parser->release();
}

TEST(FXmlWriter, ClassIdMakesAnEscapingWriter)
{
	FUnknown* made = ClassFactory::instance()->createInstance(IXmlWriter::iid);
	ASSERT_NE(made, nullptr);
	auto* writer = static_cast<IXmlWriter*>(made);
	auto* stream = new FMemoryStream;
	EXPECT_EQ(writer->setStream(stream), resultOk);
	const char8* names[] = {"v"};
	const char8* values[] = {"$"};
	EXPECT_EQ(writer->startElement("e", 1, names, values, true), resultOk);
	EXPECT_EQ(std::string(reinterpret_cast<const char8*>(stream->getData()), static_cast<size_t>(stream->getSize())),
			  "<e v=\"&dollar;\"/>\r\n");
	writer->release();
	stream->release();
}

} // namespace
} // namespace Morvellan
