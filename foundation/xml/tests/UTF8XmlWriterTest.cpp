// The UTF-8 XML writer component: made by the class factory, its two interface faces writing the
// streaming writer's bytes, and its refusals.
#include "foundation/xml/UTF8XmlWriter.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/xml/tests/XmlTestStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvellan {
namespace {

using Xml::TestStreams::contentOf;

// A component made through the class factory, with both faces at hand.
struct UTF8XmlWriterComponent : ::testing::Test
{
	IUTF8XmlWriter* utf8 = nullptr;
	IXmlWriter* classic = nullptr;
	OPtr<FMemoryStream> memory = new FMemoryStream;

	void SetUp() override
	{
		FUnknown* made = ClassFactory::instance()->createInstance(IUTF8XmlWriter::iid);
		ASSERT_NE(made, nullptr);
		utf8 = static_cast<IUTF8XmlWriter*>(made);
		ASSERT_NE(dynamic_cast<UTF8XmlWriter*>(utf8), nullptr);
		ASSERT_EQ(utf8->queryInterface(IXmlWriter::iid.toTUID(), reinterpret_cast<void**>(&classic)), resultOk);
		ASSERT_NE(classic, nullptr);
	}
	void TearDown() override
	{
		if (classic)
			classic->release();
		if (utf8)
		{
			EXPECT_EQ(utf8->release(), 0u);
		}
	}
	std::string output() { return contentOf(*memory); }
};

// The same calls made on the streaming writer itself.
struct Reference
{
	OPtr<FMemoryStream> memory = new FMemoryStream;
	Xml::Writer writer;

	explicit Reference(uint32 flags, std::string_view documentType = {})
	{
		IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
		EXPECT_EQ(writer.beginDocument(holder, flags, documentType), resultOk);
	}
	void start(std::string_view name) { EXPECT_EQ(writer.startElement(name.data(), name.size()), resultOk); }
	void attr(std::string_view name, std::string_view value)
	{
		EXPECT_EQ(writer.attribute(name.data(), name.size(), value.data(), value.size()), resultOk);
	}
	void end() { EXPECT_EQ(writer.endElement(), resultOk); }
	std::string output() { return contentOf(*memory); }
};

TEST_F(UTF8XmlWriterComponent, AnswersItsInterfacesOnOneCountedObject)
{
	void* unknown = nullptr;
	ASSERT_EQ(classic->queryInterface(FUnknown::iid.toTUID(), &unknown), resultOk);
	EXPECT_EQ(unknown, static_cast<void*>(utf8));
	void* again = nullptr;
	ASSERT_EQ(classic->queryInterface(IUTF8XmlWriter::iid.toTUID(), &again), resultOk);
	EXPECT_EQ(again, static_cast<void*>(utf8));
	void* classicAgain = nullptr;
	ASSERT_EQ(utf8->queryInterface(IXmlWriter::iid.toTUID(), &classicAgain), resultOk);
	EXPECT_EQ(classicAgain, static_cast<void*>(classic));
	EXPECT_NE(static_cast<void*>(classic), static_cast<void*>(utf8));

	void* none = &none;
	EXPECT_EQ(utf8->queryInterface(IBStream::iid.toTUID(), &none), resultNoInterface);
	EXPECT_EQ(none, nullptr);

	// Factory reference + classic + three answers above: releasing through either face counts down one count.
	EXPECT_EQ(classic->release(), 4u);
	EXPECT_EQ(utf8->release(), 3u);
	EXPECT_EQ(classic->release(), 2u);
}

TEST_F(UTF8XmlWriterComponent, BothFacesWriteTheStreamingWritersBytes)
{
	// Bits above the low four are dropped: 0x13 writes like indent + name checks.
	ASSERT_EQ(utf8->open(memory.get(), 0x13, "root SYSTEM \"r.dtd\""), resultOk);
	const char8* names[] = {"a", "b"};
	const char8* values[] = {"1", "x&y"};
	EXPECT_EQ(classic->startElement("root", 2, names, values, false), resultOk);
	EXPECT_EQ(utf8->startElement("child"), resultOk);
	EXPECT_EQ(utf8->addAttribute("c", "\"q\""), resultOk);
	EXPECT_EQ(utf8->writeText("1 < 2", 1), resultOk);
	EXPECT_EQ(utf8->writeText("<b/>", 0), resultOk);
	EXPECT_EQ(utf8->endElement(), resultOk);
	EXPECT_EQ(utf8->writeComment(" note "), resultOk);
	EXPECT_EQ(classic->startElement("empty", 1, names, values, true), resultOk);
	EXPECT_EQ(classic->endElement("root"), resultOk);

	Reference expected(Xml::IWriter::kIndent | Xml::IWriter::kCheckElementNames, "root SYSTEM \"r.dtd\"");
	expected.start("root");
	expected.attr("a", "1");
	expected.attr("b", "x&y");
	expected.start("child");
	expected.attr("c", "\"q\"");
	EXPECT_EQ(expected.writer.text("1 < 2", 5, true), resultOk);
	EXPECT_EQ(expected.writer.text("<b/>", 4, false), resultOk);
	expected.end();
	EXPECT_EQ(expected.writer.comment(" note ", 6), resultOk);
	expected.start("empty");
	expected.attr("a", "1");
	expected.end();
	expected.end();
	EXPECT_EQ(output(), expected.output());
}

TEST_F(UTF8XmlWriterComponent, SetStreamOpensAnIndentedDocument)
{
	ASSERT_EQ(classic->setStream(memory.get()), resultOk);
	EXPECT_EQ(classic->startElement("r", 0, nullptr, nullptr, false), resultOk);
	EXPECT_EQ(classic->startElement("e", 0, nullptr, nullptr, true), resultOk);
	EXPECT_EQ(classic->endElement("r"), resultOk);
	EXPECT_EQ(output(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<e />\n</r>");
}

TEST_F(UTF8XmlWriterComponent, RefusesNullTextsForeignEndTagsAndClassicText)
{
	ASSERT_EQ(utf8->open(memory.get(), 0, nullptr), resultOk);
	ASSERT_EQ(utf8->startElement("r"), resultOk);
	std::string before = output();

	const char8* names[] = {"a"};
	const char8* nullValue[] = {nullptr};
	EXPECT_EQ(utf8->startElement(nullptr), resultInvalidArgument);
	EXPECT_EQ(utf8->addAttribute(nullptr, "v"), resultInvalidArgument);
	EXPECT_EQ(utf8->addAttribute("a", nullptr), resultInvalidArgument);
	EXPECT_EQ(utf8->writeComment(nullptr), resultInvalidArgument);
	EXPECT_EQ(utf8->writeText(nullptr, 1), resultInvalidArgument);
	EXPECT_EQ(classic->startElement(nullptr, 0, nullptr, nullptr, false), resultInvalidArgument);
	EXPECT_EQ(classic->startElement("s", 1, names, nullptr, false), resultInvalidArgument);
	EXPECT_EQ(classic->endElement(nullptr), resultInvalidArgument);
	EXPECT_EQ(classic->endElement("other"), resultInvalidArgument);
	EXPECT_EQ(classic->writeText("text", 1), resultNotImplemented);
	EXPECT_EQ(output(), before);

	// An attribute refused inside the classic start tag is the call's result.
	EXPECT_EQ(classic->startElement("s", 1, names, nullValue, true), resultInvalidArgument);
	EXPECT_EQ(output(), before + "><s");
}

TEST_F(UTF8XmlWriterComponent, CallsBeforeOpenReportNoDocument)
{
	EXPECT_EQ(utf8->startElement("r"), Xml::Writer::kResultNoStream);
	EXPECT_EQ(classic->startElement("r", 0, nullptr, nullptr, true), Xml::Writer::kResultNoStream);
	EXPECT_EQ(utf8->open(nullptr, 1, nullptr), resultInvalidArgument);
	EXPECT_EQ(output(), "");
}

} // namespace
} // namespace Morvellan
