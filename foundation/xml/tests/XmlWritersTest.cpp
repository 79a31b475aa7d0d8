// Exact bytes of the object writer and the text writer, their sticky write errors, and a check of
// written documents by an independent XML reader.
#include "foundation/xml/FXmlWriter.h"
#include "foundation/xml/XmlTextWriter.h"

#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/FIBStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Morvellan {
namespace {

std::string contentOf(FMemoryStream& stream)
{
	return std::string(reinterpret_cast<const char8*>(stream.getData()), static_cast<size_t>(stream.getSize()));
}

// A byte stream that is not an FStream, as modules hand it in.
class PlainStream : public IBStream
{
public:
	std::string bytes;
	int32 refs = 1;
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IBStream::iid.toTUID()) || iidEqual(id, FUnknown::iid.toTUID()))
		{
			*obj = this;
			addRef();
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return static_cast<uint32>(++refs); }
	uint32 release() override { return static_cast<uint32>(--refs); }
	tresult read(void*, int32, int32* numBytesRead) override
	{
		if (numBytesRead)
			*numBytesRead = 0;
		return resultFalse;
	}
	tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override
	{
		bytes.append(static_cast<const char8*>(buffer), static_cast<size_t>(numBytes));
		if (numBytesWritten)
			*numBytesWritten = numBytes;
		return resultOk;
	}
	tresult seek(int64 position, int32, int64* newPosition) override
	{
		if (newPosition)
			*newPosition = position;
		return resultOk;
	}
	tresult tell(int64* position) override
	{
		*position = static_cast<int64>(bytes.size());
		return resultOk;
	}
};

TEST(FXmlWriter, WritesTabIndentedLinesWithCrLf)
{
	auto* stream = new FMemoryStream;
	FXmlWriter writer(stream, FXmlWriter::kEscapeAttributeValues);
	const char8* names[] = {"a", "b"};
	const char8* values[] = {"x<$", ""};
	EXPECT_EQ(writer.startElement("root", 2, names, values, false), resultOk);
	EXPECT_EQ(writer.startElement("leaf", 0, nullptr, nullptr, true), resultOk);
	EXPECT_EQ(writer.startElement("box", 0, nullptr, nullptr, false), resultOk);
	EXPECT_EQ(writer.writeText("a\n\nb", 1), resultOk);
	EXPECT_EQ(writer.writeText("ignored", 0), resultFalse);
	EXPECT_TRUE(writer.writeComment("  note \t"));
	EXPECT_TRUE(writer.writeComment("   "));
	EXPECT_EQ(writer.endElement("root"), resultFalse); // not the innermost: nothing written
	EXPECT_EQ(writer.endElement("box"), resultOk);
	EXPECT_EQ(writer.endElement("root"), resultOk);
	EXPECT_EQ(writer.endElement("root"), resultFalse);
	EXPECT_EQ(contentOf(*stream), "<root a=\"x&lt;&dollar;\" b=\"\">\r\n"
								  "\t<leaf/>\r\n"
								  "\t<box>\r\n"
								  "\t\ta\r\n"
								  "\t\tb\r\n"
								  "\t\t<!-- note -->\r\n"
								  "\t</box>\r\n"
								  "</root>\r\n");
	EXPECT_FALSE(writer.hasError());
	stream->release();
}

TEST(FXmlWriter, SkipsEmptyAttributesAndWritesValuesUnescapedWithoutTheOption)
{
	auto* stream = new FMemoryStream;
	FXmlWriter writer(stream, FXmlWriter::kSkipEmptyAttributes);
	const char8* names[] = {"x", "y", "z"};
	const char8* values[] = {"", "0", "a&b"};
	EXPECT_EQ(writer.startElement("e", 3, names, values, true), resultOk);
	EXPECT_EQ(contentOf(*stream), "<e y=\"0\" z=\"a&b\"/>\r\n");
	stream->release();
}

TEST(FXmlWriter, FailedWritesStayReported)
{
	char8 small[16];
	auto* stream = new FMemoryStream(small, sizeof(small));
	FXmlWriter writer(stream, 0);
	stream->release();
	EXPECT_EQ(writer.startElement("a", 0, nullptr, nullptr, true), resultOk);
	EXPECT_EQ(writer.startElement("longer-name", 0, nullptr, nullptr, true), resultFalse);
	EXPECT_TRUE(writer.hasError());
	// The stack is updated even though the line was lost.
	EXPECT_EQ(writer.startElement("b", 0, nullptr, nullptr, false), resultFalse);
	EXPECT_EQ(writer.getDepth(), 1);
	EXPECT_TRUE(writer.hasError());

	FXmlWriter unattached;
	EXPECT_EQ(unattached.startElement("a", 0, nullptr, nullptr, true), resultFalse);
	EXPECT_TRUE(unattached.hasError());
}

TEST(FXmlWriter, SetStreamUsesStreamObjectsDirectlyAndWrapsOthers)
{
	auto* memory = new FMemoryStream;
	FXmlWriter writer;
	EXPECT_EQ(writer.setStream(memory), resultOk);
	EXPECT_EQ(writer.getStream(), memory);
	memory->release();

	PlainStream plain;
	EXPECT_EQ(writer.setStream(&plain), resultOk);
	ASSERT_NE(writer.getStream(), nullptr);
	EXPECT_TRUE(writer.getStream()->isTypeOf("FIBStream", false));
	EXPECT_EQ(plain.refs, 2);
	writer.startElement("x", 0, nullptr, nullptr, true);
	EXPECT_EQ(plain.bytes, "<x/>\r\n");

	FXmlWriter* copy = static_cast<FXmlWriter*>(writer.clone());
	copy->startElement("y", 0, nullptr, nullptr, true);
	EXPECT_EQ(plain.bytes, "<x/>\r\n<y/>\r\n");
	copy->release();
	EXPECT_EQ(writer.setStream(nullptr), resultOk);
	EXPECT_EQ(plain.refs, 1);
}

TEST(XmlTextWriter, WritesIndentedElementsAttributesAndInlineText)
{
	auto* stream = new FMemoryStream;
	{
		XmlTextWriter writer(stream);
		writer.writeDeclaration(true);
		writer.startElement("root", 2); // only 1 means empty
		writer.beginStartTag("item");
		writer.writeAttribute8("name", "a$b");
		writer.writeAttribute("wide", u"\u00E9<");
		writer.writeAttributeInt64("i", -5);
		writer.writeAttributeUInt64("u", 18446744073709551615ull);
		writer.writeAttributeDouble("f", 0.1);
		writer.endStartTag(1);
		writer.inlineMode = true;
		writer.startElement("text", 0);
		writer.writeText(u"a&b");
		writer.endElement("text", true);
		writer.indentWithBlanks = true;
		writer.startElement("empty", 1);
		writer.writeComment8("c");
		writer.endElement("root", false);
		EXPECT_EQ(writer.depth, 0);
		EXPECT_FALSE(writer.hasError());
	}
	EXPECT_EQ(contentOf(*stream), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
								  "<root>\r\n"
								  "\t<item name=\"a&dollar;b\" wide=\"\xC3\xA9&lt;\" i=\"-5\" u=\"18446744073709551615\" "
								  "f=\"0.1000000000000000055511151231257827021181583404541\"/>\r\n"
								  "\t<text>a&amp;b</text>\r\n"
								  "   <empty/>\r\n"
								  "<!-- c -->\r\n"
								  "</root>\r\n");
	stream->release();
}

TEST(XmlTextWriter, DeclarationWithoutMarkAndStickyError)
{
	auto* stream = new FMemoryStream;
	XmlTextWriter writer(stream);
	writer.writeDeclaration(false);
	EXPECT_EQ(contentOf(*stream), "<?xml version=\"1.0\"?>\r\n");
	stream->release();

	char8 small[8];
	auto* full = new FMemoryStream(small, sizeof(small));
	XmlTextWriter failing(full);
	full->release();
	failing.startElement("a", 1);
	EXPECT_FALSE(failing.hasError());
	failing.startElement("b", 1);
	failing.writeLineEnd();
	EXPECT_TRUE(failing.hasError());
	failing.clearError();
	EXPECT_FALSE(failing.hasError());

	XmlTextWriter unattached(nullptr);
	unattached.writeLineEnd();
	EXPECT_TRUE(unattached.hasError());
}

// The documents of both writers must be well-formed XML for a reader that shares nothing with ours.
TEST(XmlWriters, OutputParsesWithPythonElementTree)
{
	auto* stream = new FMemoryStream;
	{
		XmlTextWriter writer(stream);
		writer.writeDeclaration(true);
		writer.beginStartTag("doc");
		writer.writeAttribute("title", u"caf\u00E9 \"<&>\"");
		writer.endStartTag(0);
		writer.inlineMode = true;
		writer.startElement("t", 0);
		writer.writeText(u"x < y & \u00FC");
		writer.endElement("t", true);
		writer.writeComment8("note");
		writer.endElement("doc", false);
	}
	auto* second = new FMemoryStream;
	{
		FXmlWriter writer(second, FXmlWriter::kEscapeAttributeValues);
		const char8* names[] = {"v"};
		const char8* values[] = {"<a & \"b\">"};
		writer.startElement("list", 0, nullptr, nullptr, false);
		writer.startElement("item", 1, names, values, true);
		writer.writeText("line", 1);
		writer.endElement("list");
	}
	const char* dir = std::getenv("ORV_BINARY_DIR");
	std::string base = std::string(dir ? dir : "/tmp") + "/xml_writers_check";
	{
		std::ofstream(base + "1.xml", std::ios::binary) << contentOf(*stream);
		std::ofstream(base + "2.xml", std::ios::binary) << contentOf(*second);
	}
	stream->release();
	second->release();

	std::string script =
		"import sys, xml.etree.ElementTree as E\n"
		"r = E.parse(sys.argv[1]).getroot()\n"
		"t = r.find('t')\n"
		"print(repr((r.tag, r.get('title'), t.text)))\n"
		"r = E.parse(sys.argv[2]).getroot()\n"
		"print(repr((r.tag, r.find('item').get('v'), r.find('item').tail.strip())))\n";
	std::string command = "/usr/bin/python3 -c \"$(cat <<'PYEOF'\n" + script + "PYEOF\n)\" " + base + "1.xml " + base + "2.xml";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char8 chunk[256];
	while (size_t n = std::fread(chunk, 1, sizeof(chunk), pipe))
		output.append(chunk, n);
	EXPECT_EQ(pclose(pipe), 0);
	EXPECT_EQ(output, "('doc', 'caf\xC3\xA9 \"<&>\"', 'x < y & \xC3\xBC')\n"
					  "('list', '<a & \"b\">', 'line')\n");
	std::remove((base + "1.xml").c_str());
	std::remove((base + "2.xml").c_str());
}

} // namespace
} // namespace Morvellan
