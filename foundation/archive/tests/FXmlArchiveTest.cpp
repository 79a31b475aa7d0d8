#include "foundation/archive/FAttrList.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/archive/FXmlArchiveParser.h"
#include "foundation/archive/FXmlObject.h"
#include "foundation/archive/tests/ArchiveTestObjects.h"
#include "foundation/base/text/String.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Morvellan;
using namespace ArchiveTest;

namespace {

std::string write(FAttributes& attributes, bool expectOk = true, const char* root = "Defaults")
{
	Ref<FMemoryStream> stream(new FMemoryStream);
	FXmlArchive archive(stream.get(), FXmlArchive::kModeWrite);
	EXPECT_EQ(archive.writeObject(root, attributes), expectOk);
	return std::string(reinterpret_cast<const char*>(stream->getData()), static_cast<size_t>(stream->getSize()));
}

FMemoryStream* streamOf(const std::string& text)
{
	auto* stream = new FMemoryStream;
	stream->writeRaw(text.data(), static_cast<int64>(text.size()));
	stream->rewind();
	return stream;
}

bool read(const std::string& text, FAttributes& target, const char* root = "Defaults")
{
	Ref<FMemoryStream> stream(streamOf(text));
	FXmlArchive archive(stream.get(), FXmlArchive::kModeRead);
	return archive.readObject(root, target);
}

// The document with every carriage return shown as "|", which keeps expected texts readable.
std::string lines(std::string text)
{
	for (char& c : text)
		if (c == '\r')
			c = '|';
	return text;
}

std::u16string textOf(FAttributes& attributes, const char* name)
{
	String text;
	if (!attributes.getString(name, text))
		return u"<absent>";
	return text.wideText();
}

// Keeps its child only in the attributes it stores, so the child lives no longer than that set.
class Holder : public CmObject
{
public:
	MORV_TYPE_TEST(Holder, CmObject)
	bool storeAttributes(FAttributes& attributes) override
	{
		return attributes.setObject("child", new TestPoint(9), FAttributes::kAdopt);
	}
};

} // namespace

TEST(FXmlArchiveTest, AnEmptyListGivesTheDeclarationAndTheRootElement)
{
	Ref<FAttributes> empty(new FAttributes);
	EXPECT_EQ(write(*empty), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Defaults>\r</Defaults>\r");
}

TEST(FXmlArchiveTest, EntriesAreWrittenInTheDocumentedForm)
{
	Ref<FAttributes> set(new FAttributes);
	set->setInt("count", 42);
	set->setFloat("gain", 0.1);
	set->setFloat("one", 1.0);
	set->setString8("text", "a<b $5 \x80\xA0 'q' ^`");
	set->setString16("wide", u"Gr\u00fc\u00dfe & \"x\"");
	auto* sub = new FAttributes;
	sub->setInt("n", -1);
	set->setObject("a&b", sub, FAttributes::kAdopt);
	set->addInt("ints", 1);
	set->addInt("ints", 2);
	set->setObject("none", new FIntList, FAttributes::kAdopt);
	uint8 block[17];
	for (int i = 0; i < 17; ++i)
		block[i] = static_cast<uint8>(0xA0 + i);
	set->setBinaryData("bin", block, 17, true);
	set->setObject("empty", new FMemoryStream, FAttributes::kAdopt);

	EXPECT_EQ(lines(write(*set)), "<?xml version=\"1.0\" encoding=\"utf-8\"?>|"
	                              "<Defaults>|"
	                              "   <int name=\"count\" value=\"42\"/>|"
	                              "   <float name=\"gain\" value=\"0.1000000000000000055511151231257827021181583404541\"/>|"
	                              "   <float name=\"one\" value=\"1\"/>|"
	                              "   <string name=\"text\" value=\"a&lt;b &dollar;5 &Auml;&#xa0; 'q' &circ;&grave;\"/>|"
	                              "   <string name=\"wide\" value=\"Gr\xC3\xBC\xC3\x9F"
	                              "e &amp; &quot;x&quot;\" wide=\"true\"/>|"
	                              "   <member name=\"a&amp;b\">|"
	                              "      <int name=\"n\" value=\"-1\"/>|"
	                              "   </member>|"
	                              "   <list name=\"ints\" type=\"int\">|"
	                              "      <item value=\"1\"/>|"
	                              "      <item value=\"2\"/>|"
	                              "   </list>|"
	                              "   <bin name=\"bin\">|"
	                              "\t\tA0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0|"
	                              "   </bin>|"
	                              "   <bin name=\"empty\">|"
	                              "   </bin>|"
	                              "</Defaults>|");
}

TEST(FXmlArchiveTest, ObjectsAreWrittenOnceWithPerDocumentIds)
{
	Ref<TestPoint> point(new TestPoint(5));
	Ref<FAttributes> set(new FAttributes);
	set->setObject("p", point.get(), FAttributes::kShare);
	set->setObject("q", point.get(), FAttributes::kShare);
	point->addRef();
	set->addObject("all", point.get(), true);
	set->addObject("all", new TestPoint(7), true);
	set->addObject("all", new FXmlReference(77), true);

	EXPECT_EQ(lines(write(*set)), "<?xml version=\"1.0\" encoding=\"utf-8\"?>|"
	                              "<Defaults>|"
	                              "   <obj class=\"TestPoint\" name=\"p\" ID=\"1\">|"
	                              "      <int name=\"x\" value=\"5\"/>|"
	                              "   </obj>|"
	                              "   <obj name=\"q\" ID=\"1\"/>|"
	                              "   <list name=\"all\" type=\"obj\">|"
	                              "      <item value=\"1\"/>|"
	                              "      <obj class=\"TestPoint\" ID=\"2\">|"
	                              "         <int name=\"x\" value=\"7\"/>|"
	                              "      </obj>|"
	                              "      <item value=\"0\"/>|"
	                              "   </list>|"
	                              "</Defaults>|");
}

TEST(FXmlArchiveTest, EveryKindReadsBackAndSharedObjectsStayShared)
{
	Ref<TestPoint> point(new TestPoint(5));
	Ref<FAttributes> set(new FAttributes);
	set->setInt("int", -9000000000LL);
	set->setFloat("float", 0.1);
	set->setFloat("tiny", 4.9406564584124654e-324);
	set->setString8("ascii", "plain $ & < text");
	set->setString16("wide", u"w\u00e4de \u20ac");
	set->setString8("emptyText", "");
	auto* nested = new FAttributes;
	nested->setString8("deep", "yes");
	set->setObject("nested", nested, FAttributes::kAdopt);
	set->addInt("ints", 3);
	set->addInt("ints", -4);
	set->addFloat("floats", 2.5);
	set->addString("texts", u"one \"1\"");
	set->addString("texts", u"");
	auto* item = new FAttributes;
	item->setInt("inItem", 8);
	set->addAttributes("subs", item);
	uint8 block[40];
	for (int i = 0; i < 40; ++i)
		block[i] = static_cast<uint8>(i * 7);
	set->setBinaryData("block", block, 40, true);
	set->setObject("p", point.get(), FAttributes::kShare);
	set->setObject("q", point.get(), FAttributes::kShare);
	set->addObject("objects", point.get(), false);

	std::string document = write(*set);
	Ref<FAttributes> back(new FAttributes);
	ASSERT_TRUE(read(document, *back));

	EXPECT_EQ(back->getIntValue("int"), -9000000000LL);
	double value = 0;
	ASSERT_TRUE(back->getFloat("float", value));
	EXPECT_EQ(value, 0.1);
	ASSERT_TRUE(back->getFloat("tiny", value));
	EXPECT_EQ(value, 4.9406564584124654e-324);
	ASSERT_NE(back->getString8("ascii"), nullptr);
	EXPECT_FALSE(back->findEntry("ascii")->isWideText());
	EXPECT_STREQ(back->getString8("ascii"), "plain $ & < text");
	EXPECT_EQ(textOf(*back, "wide"), u"w\u00e4de \u20ac");
	EXPECT_TRUE(back->findEntry("wide")->isWideText());
	EXPECT_TRUE(back->hasAttribute("emptyText"));
	EXPECT_STREQ(back->getString8("emptyText"), "");
	ASSERT_NE(back->getAttributes("nested"), nullptr);
	EXPECT_STREQ(back->getAttributes("nested")->getString8("deep"), "yes");

	int64 number = 0;
	ASSERT_TRUE(back->getNextInt("ints", number));
	EXPECT_EQ(number, 3);
	ASSERT_TRUE(back->getNextInt("ints", number));
	EXPECT_EQ(number, -4);
	ASSERT_TRUE(back->getNextFloat("floats", value));
	EXPECT_EQ(value, 2.5);
	String text;
	ASSERT_TRUE(back->getNextString("texts", text));
	EXPECT_EQ(std::u16string(text.wideText()), u"one \"1\"");
	ASSERT_TRUE(back->getNextString("texts", text));
	EXPECT_EQ(std::u16string(text.wideText()), u"");
	FAttributes* subItem = back->getNextAttributes("subs");
	ASSERT_NE(subItem, nullptr);
	EXPECT_EQ(subItem->getIntValue("inItem"), 8);
	subItem->release();

	ASSERT_EQ(back->getBinaryDataSize("block"), 40);
	uint8 readBlock[40] = {};
	ASSERT_EQ(back->getBinaryData("block", readBlock, 40), resultOk);
	EXPECT_EQ(std::memcmp(block, readBlock, 40), 0);

	CmObject* p = back->getObject("p", "TestPoint");
	CmObject* q = back->getObject("q", "TestPoint");
	CmObject* inList = back->getNextObject("objects", "TestPoint");
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p, q);
	EXPECT_EQ(p, inList);
	EXPECT_EQ(static_cast<TestPoint*>(p)->x, 5);
	p->release();
	q->release();
	inList->release();

	// Records read from one document are written again under the same structure.
	EXPECT_EQ(write(*back), document);
}

TEST(FXmlArchiveTest, LongTextsAreWrittenAsContentByEscapedLengthAndReadBackExactly)
{
	struct Case
	{
		const char* label;
		std::u16string text;
		bool wide;
		bool content;
	};
	const Case cases[] = {
	    {"2047 bytes", std::u16string(2047, u'a'), false, false},
	    {"2048 bytes", std::u16string(2048, u'a'), false, true},
	    {"short text, long escaped form", std::u16string(600, u'<'), false, true},
	    {"wide, short text, long UTF-8 form", std::u16string(1100, u'\u00fc'), true, true},
	    {"blanks at both ends", u"  \t lead" + std::u16string(3000, u'x') + u" trail \t ", false, true},
	    {"wide line ends at both ends", u"\r\n\tstart" + std::u16string(3000, u'y') + u"end \r\n", true, true},
	    {"ends with a line end", std::u16string(3000, u'z') + u"\r", true, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		Ref<FAttributes> set(new FAttributes);
		String source(c.text.c_str());
		if (c.wide)
			set->setString16("t", c.text.c_str());
		else
		{
			source.convertToNarrow(kCodePageDefault);
			set->setString8("t", source.narrowText());
		}
		std::string document = write(*set);
		EXPECT_EQ(document.find("<string name=\"t\" value=") != std::string::npos, !c.content);
		Ref<FAttributes> back(new FAttributes);
		ASSERT_TRUE(read(document, *back));
		EXPECT_EQ(textOf(*back, "t"), c.text);
	}
}

TEST(FXmlArchiveTest, AttributeValuesLongerThanTheOldLimitAreRead)
{
	std::string value(5000, 'v');
	Ref<FAttributes> back(new FAttributes);
	ASSERT_TRUE(read("<Defaults><string name=\"s\" value=\"" + value + "\"/></Defaults>", *back));
	ASSERT_NE(back->getString8("s"), nullptr);
	EXPECT_EQ(std::string(back->getString8("s")), value);
}

TEST(FXmlArchiveTest, ObjectsNestedDeeperThanSevenAreWrittenAtTheEndOfTheRoot)
{
	Ref<FAttributes> set(new FAttributes);
	FAttributes* level = set.get();
	for (int depth = 1; depth <= 7; ++depth)
	{
		if (depth == 7)
			level->setObject("holder", new Holder, FAttributes::kAdopt);
		auto* member = new FAttributes;
		level->setObject("m", member, FAttributes::kAdopt);
		level = member;
	}
	level->setObject("deep", new TestPoint(3), FAttributes::kAdopt);

	std::string document = write(*set);
	std::string indent8(24, ' ');
	EXPECT_NE(document.find(indent8 + "<obj name=\"child\" ID=\"2\"/>\r"), std::string::npos);
	EXPECT_NE(document.find(indent8 + "<obj name=\"deep\" ID=\"3\"/>\r"), std::string::npos);
	const std::string tail = "\r"
	                         "   <obj class=\"TestPoint\" ID=\"2\">\r"
	                         "      <int name=\"x\" value=\"9\"/>\r"
	                         "   </obj>\r"
	                         "\r"
	                         "   <obj class=\"TestPoint\" ID=\"3\">\r"
	                         "      <int name=\"x\" value=\"3\"/>\r"
	                         "   </obj>\r"
	                         "\r"
	                         "</Defaults>\r";
	ASSERT_GE(document.size(), tail.size());
	EXPECT_EQ(lines(document.substr(document.size() - tail.size())), lines(tail));

	Ref<FAttributes> back(new FAttributes);
	ASSERT_TRUE(read(document, *back));
	FAttributes* found = back.get();
	for (int depth = 1; depth <= 7 && found; ++depth)
		found = found->getAttributes("m");
	ASSERT_NE(found, nullptr);
	CmObject* deep = found->getObject("deep", "TestPoint");
	ASSERT_NE(deep, nullptr);
	EXPECT_EQ(static_cast<TestPoint*>(deep)->x, 3);
	deep->release();
}

TEST(FXmlArchiveTest, RootObjectsDocumentsRoundTrip)
{
	Ref<TestPoint> point(new TestPoint(11));
	Ref<TestPoint> settings(new TestPoint(12));
	Ref<FMemoryStream> stream(new FMemoryStream);
	{
		FXmlArchive archive(stream.get(), FXmlArchive::kModeWrite);
		archive.addRootObject("Point", point.get());
		archive.addRootObject("Again", point.get());
		archive.addRootAttributes("Settings", settings.get());
		ASSERT_TRUE(archive.writeDocument("MorvellanProject"));
	}
	std::string document(reinterpret_cast<const char*>(stream->getData()), static_cast<size_t>(stream->getSize()));
	EXPECT_EQ(lines(document), "<?xml version=\"1.0\" encoding=\"utf-8\"?>|"
	                           "<MorvellanProject>|"
	                           "   <rootObjects>|"
	                           "      <root name=\"Point\" ID=\"1\"/>|"
	                           "      <root name=\"Again\" ID=\"1\"/>|"
	                           "      <root name=\"Settings\">|"
	                           "         <int name=\"x\" value=\"12\"/>|"
	                           "      </root>|"
	                           "   </rootObjects>|"
	                           "|"
	                           "   <obj class=\"TestPoint\" ID=\"1\">|"
	                           "      <int name=\"x\" value=\"11\"/>|"
	                           "   </obj>|"
	                           "|"
	                           "</MorvellanProject>|");

	stream->rewind();
	FXmlArchive reader(stream.get(), FXmlArchive::kModeRead);
	ASSERT_TRUE(reader.readDocument("MorvellanProject"));
	Ref<TestPoint> restored(new TestPoint);
	ASSERT_TRUE(reader.restoreRootObject("Point", restored.get()));
	EXPECT_EQ(restored->x, 11);
	ASSERT_TRUE(reader.restoreRootAttributes("Settings", restored.get()));
	EXPECT_EQ(restored->x, 12);
	CmObject* first = reader.getRootObject("Point", "TestPoint");
	CmObject* again = reader.getRootObject("Again", "TestPoint");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, again);
	EXPECT_EQ(static_cast<TestPoint*>(first)->x, 11);
	first->release();
	again->release();
}

TEST(FXmlArchiveTest, ObjectsStoreAndRestoreThemselvesThroughStreams)
{
	Ref<FMemoryStream> stream(new FMemoryStream);
	Ref<TestPoint> point(new TestPoint(21));
	ASSERT_TRUE(FXmlArchive::writeObjectToStream(stream.get(), "Point", point.get()));
	stream->rewind();
	Ref<TestPoint> back(new TestPoint);
	ASSERT_TRUE(FXmlArchive::restoreObject(stream.get(), "Point", back.get()));
	EXPECT_EQ(back->x, 21);
	stream->rewind();
	EXPECT_FALSE(FXmlArchive::restoreObject(stream.get(), "Other", back.get()));
	EXPECT_FALSE(FXmlArchive::restoreObject(stream.get(), "Point", nullptr));

	Ref<Unstorable> refuses(new Unstorable);
	EXPECT_FALSE(FXmlArchive::writeObjectToStream(stream.get(), "Point", refuses.get()));
	Ref<FAttributes> set(new FAttributes);
	set->setObject("bad", new Unstorable, FAttributes::kAdopt);
	write(*set, false);
}

TEST(FXmlArchiveTest, TheReaderKeepsRepeatedEntriesAndRefusesWhatItCannotTake)
{
	struct Case
	{
		const char* label;
		std::string body;
		bool ok;
		int32 error;
	};
	const std::string memberBomb = [] {
		std::string text;
		for (int i = 0; i < 100000; ++i)
			text += "<member name=\"m\">";
		return text;
	}();
	const Case cases[] = {
	    {"repeated ints and members", "<int name=\"a\" value=\"1\"/><int name=\"a\" value=\"2\"/>"
	                                  "<member name=\"m\"><int name=\"x\" value=\"1\"/></member>"
	                                  "<member name=\"m\"><int name=\"y\" value=\"2\"/></member>", true, 0},
	    {"number scan skips leading text", "<int name=\"a\" value=\"id-17x\"/>", true, 0},
	    {"named reference reads back as UTF-16", "<string name=\"h\" value=\"&Auml;\"/>", true, 0},
	    {"empty member tag has no content", "<member name=\"e\"/><int name=\"after\" value=\"5\"/>", true, 0},
	    {"unknown element at document level", "<thing/>", false, FXmlParser::kMalformed},
	    {"unknown element inside a member", "<member name=\"m\"><thing/></member>", false, FXmlParser::kRefused},
	    {"object list item with id 0", "<list name=\"o\" type=\"obj\"><item value=\"0\"/></list>", false,
	     FXmlParser::kRefused},
	    {"list item of the wrong form", "<list name=\"i\" type=\"int\"><item>1</item></list>", false,
	     FXmlParser::kRefused},
	    {"nesting beyond the limit", memberBomb, false, FXmlParser::kRefused},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		Ref<FMemoryStream> stream(streamOf("<Defaults>" + c.body + "</Defaults>"));
		Ref<FAttributes> back(new FAttributes);
		FXmlArchiveParser parser(stream.get(), nullptr, back.get());
		EXPECT_EQ(parser.readDocument("Defaults"), c.ok);
		EXPECT_EQ(parser.getError(), c.error);
		if (std::string(c.label) == "repeated ints and members")
		{
			EXPECT_EQ(back->countAttributes(), 3);
			EXPECT_EQ(back->getIntValue("a"), 1);
			EXPECT_EQ(back->entryAt(1)->getInt(), 2);
			EXPECT_FALSE(back->getAttributes("m")->hasAttribute("x"));
			EXPECT_EQ(back->getAttributes("m")->getIntValue("y"), 2);
		}
		if (std::string(c.label) == "number scan skips leading text")
		{
			EXPECT_EQ(back->getIntValue("a"), -17);
		}
		if (std::string(c.label) == "named reference reads back as UTF-16")
		{
			ASSERT_NE(back->findEntry("h"), nullptr);
			EXPECT_TRUE(back->findEntry("h")->isWideText());
		}
		if (std::string(c.label) == "empty member tag has no content")
		{
			ASSERT_NE(back->getAttributes("e"), nullptr);
			EXPECT_EQ(back->getAttributes("e")->countAttributes(), 0);
			EXPECT_EQ(back->getIntValue("after"), 5);
		}
	}

	Ref<FMemoryStream> other(streamOf("<?xml version=\"1.0\"?><Presets></Presets>"));
	Ref<FAttributes> back(new FAttributes);
	FXmlArchiveParser parser(other.get(), nullptr, back.get());
	EXPECT_FALSE(parser.readDocument("Defaults"));
	EXPECT_EQ(parser.getError(), FXmlParser::kMalformed);

	EXPECT_FALSE(read("<Defaults><int name=\"a\" value=\"1\"/>", *back));
}

TEST(FXmlArchiveTest, AnOutsideXmlReaderAcceptsTheDocument)
{
	Ref<FAttributes> set(new FAttributes);
	set->setInt("count", 42);
	set->setFloat("gain", 0.1);
	set->setString8("text", "a<b $5 \x80");
	set->setString16("wide", u"Gr\u00fc\u00dfe");
	set->setString16("long", (u"  " + std::u16string(3000, u'x')).c_str());
	uint8 block[3] = {0x01, 0xAB, 0xFF};
	set->setBinaryData("bin", block, 3, true);
	set->setObject("p", new TestPoint(5), FAttributes::kAdopt);
	std::string document = write(*set);

	char folder[] = "/tmp/xmlarchive-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	std::string documentPath = std::string(folder) + "/doc.xml";
	std::string scriptPath = std::string(folder) + "/check.py";
	std::ofstream(documentPath, std::ios::binary) << document;
	std::ofstream(scriptPath) << R"PY(
import re, sys, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
names = sorted(set(re.findall(rb'&([A-Za-z][A-Za-z0-9]*);', data)) - {b'amp', b'lt', b'gt', b'quot', b'apos'})
subset = b''.join(b'<!ENTITY ' + n + b' "[' + n + b']">' for n in names)
end = data.index(b'?>') + 2
root = ET.fromstring(data[:end] + b'<!DOCTYPE Defaults [' + subset + b']>' + data[end:])
assert root.tag == 'Defaults', root.tag
values = {e.get('name'): e for e in root}
assert values['count'].tag == 'int' and values['count'].get('value') == '42'
assert float(values['gain'].get('value')) == 0.1
assert values['text'].get('value') == 'a<b [dollar]5 [Auml]', values['text'].get('value')
assert values['wide'].get('value') == 'Gr\u00fc\u00dfe' and values['wide'].get('wide') == 'true'
assert values['long'].text == '\n  ' + 'x' * 3000 + '\n   ', values['long'].text[:10]
assert ''.join(values['bin'].text.split()) == '01ABFF'
assert values['p'].get('class') == 'TestPoint' and values['p'].get('ID') == '1'
assert values['p'][0].get('value') == '5'
print('ok')
)PY";
	std::string command = "/usr/bin/python3 " + scriptPath + " " + documentPath + " 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char chunk[256];
	while (size_t n = fread(chunk, 1, sizeof(chunk), pipe))
		output.append(chunk, n);
	pclose(pipe);
	std::remove(documentPath.c_str());
	std::remove(scriptPath.c_str());
	rmdir(folder);
	EXPECT_EQ(output, "ok\n");
}

TEST(FXmlArchiveTest, AListHoldingItselfFailsInsteadOfRecursingWithoutEnd)
{
	Ref<FAttributes> set(new FAttributes);
	set->setObject("self", set.get(), FAttributes::kNotOwned);
	write(*set, false);
}

TEST(FXmlArchiveTest, AReferenceClosingACircleOfRecordsIsLeftUnresolved)
{
	auto count = [](CmObject* object) {
		object->addRef();
		return static_cast<int32>(object->release());
	};
	// Record 5 holds a reference to 5; record 1 holds one to 2, which comes later and refers back
	// to 1: 2's reference back to 1 resolves, 1's reference ahead to 2 stays unresolved.
	const std::string document = "<Defaults>"
	                             "<obj name=\"self\" class=\"\" ID=\"5\"><obj name=\"me\" ID=\"5\"/></obj>"
	                             "<obj name=\"one\" class=\"\" ID=\"1\"><obj name=\"next\" ID=\"2\"/></obj>"
	                             "<obj name=\"two\" class=\"NoSuchClass\" ID=\"2\"><obj name=\"back\" ID=\"1\"/></obj>"
	                             "<obj name=\"holder\" class=\"\" ID=\"6\"><obj name=\"later\" ID=\"7\"/></obj>"
	                             "<obj name=\"later\" class=\"\" ID=\"7\"><int name=\"x\" value=\"1\"/></obj>"
	                             "</Defaults>";
	Ref<FAttributes> back(new FAttributes);
	ASSERT_TRUE(read(document, *back));
	for (const char* name : {"self", "one", "two"})
	{
		SCOPED_TRACE(name);
		ASSERT_NE(back->findEntry(name), nullptr);
		auto* record = static_cast<FXmlInstance*>(back->findEntry(name)->getObjectValue());
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(count(record), std::string(name) == "one" ? 2 : 1);
		EXPECT_EQ(back->getObject(name), nullptr);
		EXPECT_EQ(record->getAttributes(), nullptr);
	}
	// A reference ahead that closes no circle, as the writer makes for objects nested too deep,
	// resolves.
	auto* later = static_cast<FXmlInstance*>(back->findEntry("later")->getObjectValue());
	EXPECT_EQ(count(later), 2);
}
