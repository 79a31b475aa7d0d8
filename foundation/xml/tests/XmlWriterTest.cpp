#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "foundation/xml/tests/XmlTestStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Morvellan::Xml {
namespace {

using TestStreams::contentOf;

// A writer on a fresh memory stream, with helpers that take texts.
struct XmlWriter : ::testing::Test
{
	OPtr<FMemoryStream> memory = new FMemoryStream;
	Writer writer;

	int32 begin(uint32 flags, std::string_view documentType = {})
	{
		IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
		return writer.beginDocument(holder, flags, documentType);
	}
	int32 start(std::string_view name) { return writer.startElement(name.data(), name.size()); }
	int32 attr(std::string_view name, std::string_view value)
	{
		return writer.attribute(name.data(), name.size(), value.data(), value.size());
	}
	int32 text(std::string_view data, bool escape = true) { return writer.text(data.data(), data.size(), escape); }
	int32 comment(std::string_view data) { return writer.comment(data.data(), data.size()); }
	std::string output() { return contentOf(*memory); }
};

constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST_F(XmlWriter, IndentedDocumentHasTabsAndLineFeedsExactly)
{
	ASSERT_EQ(begin(Writer::kIndent), 0);
	EXPECT_EQ(start("root"), 0);
	EXPECT_EQ(attr("a", "1"), 0);
	EXPECT_EQ(start("child"), 0);
	EXPECT_EQ(text("hello"), 0);
	EXPECT_EQ(writer.endElement(), 0);
	EXPECT_EQ(start("empty"), 0);
	EXPECT_EQ(writer.endElement(), 0);
	EXPECT_EQ(writer.endElement(), 0);
	EXPECT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(output(), std::string(kDecl) +
	                        "<root a=\"1\">\n\t<child>\n\t\thello\n\t</child>\n\t<empty />\n</root>\n");
}

TEST_F(XmlWriter, PlainDocumentWithDocumentTypeAndComment)
{
	ASSERT_EQ(begin(0, "list SYSTEM \"l.dtd\""), 0);
	EXPECT_EQ(start("list"), 0);
	EXPECT_EQ(text("x"), 0);
	EXPECT_EQ(comment(" note "), 0);
	EXPECT_EQ(start("item"), 0);
	EXPECT_EQ(attr("k", "v"), 0);
	EXPECT_EQ(writer.endDocument(), 0); // closes item and list
	EXPECT_EQ(output(), std::string(kDecl) + "<!DOCTYPE list SYSTEM \"l.dtd\">\n<list>x<!-- note -->\n<item k=\"v\" /></list>");
	EXPECT_EQ(writer.getState(), Writer::kIdle);
}

TEST_F(XmlWriter, NoDeclarationAndNoDocumentTypeWritesNothing)
{
	ASSERT_EQ(begin(Writer::kNoDeclaration), 0);
	EXPECT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(output(), "");
}

TEST_F(XmlWriter, BeginTakesTheStreamOutOfItsHolder)
{
	IPtr<IBStream> empty;
	EXPECT_EQ(writer.beginDocument(empty, 0, {}), 2);
	EXPECT_EQ(start("a"), 5);

	IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
	ASSERT_EQ(writer.beginDocument(holder, 0, {}), 0);
	EXPECT_EQ(holder.get(), nullptr);
	IPtr<IBStream> second = static_cast<IBStream*>(memory.get());
	EXPECT_EQ(writer.beginDocument(second, 0, {}), 1); // already begun
	EXPECT_NE(second.get(), nullptr);

	EXPECT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(start("a"), 5); // the stream went with the end
	EXPECT_EQ(writer.endElement(), 5);
}

TEST_F(XmlWriter, ElementNameChecks)
{
	struct Case
	{
		std::string name;
		bool accepted;
	};
	std::vector<Case> cases{{"a-b", true}, {"a.b:c_1", true}, {"\xC3\xA9t\xC3\xA9", true}, {"1a", false},
	                        {"-a", false}, {".a", false}, {"a b", false}};
	for (char c : std::string_view("!\"#$%&'()*+,/;<=>?@[\\]^`{|}~ "))
		cases.push_back({std::string("a") + c, false});
	ASSERT_EQ(cases.size(), 7u + 29u);

	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.name);
		memory = new FMemoryStream;
		Writer checking;
		IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
		ASSERT_EQ(checking.beginDocument(holder, Writer::kCheckElementNames, {}), 0);
		EXPECT_EQ(checking.startElement(testCase.name.data(), testCase.name.size()), testCase.accepted ? 0 : 1);
		EXPECT_EQ(checking.getState(), testCase.accepted ? Writer::kStartTagOpen : Writer::kFailed);
		EXPECT_EQ(checking.endDocument(), testCase.accepted ? 0 : 1);
	}

	// Without the check any name is written.
	ASSERT_EQ(begin(0), 0);
	EXPECT_EQ(start("1 a"), 0);
}

TEST_F(XmlWriter, CheckedCommentsAreRefusedWithoutFailingTheWriter)
{
	ASSERT_EQ(begin(Writer::kCheckComments), 0);
	ASSERT_EQ(start("r"), 0);
	EXPECT_EQ(comment("x"), 1); // directly after a start tag: fails
	EXPECT_EQ(writer.getState(), Writer::kFailed);
	writer.endDocument();

	memory = new FMemoryStream;
	ASSERT_EQ(begin(Writer::kCheckComments | Writer::kNoDeclaration), 0);
	ASSERT_EQ(start("r"), 0);
	ASSERT_EQ(text("t"), 0);
	EXPECT_EQ(comment("a--b"), 1);
	EXPECT_EQ(comment("a-"), 1);
	EXPECT_EQ(writer.getState(), Writer::kInContent);
	EXPECT_EQ(comment("a-b"), 0);
	EXPECT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(output(), "<r>t<!--a-b-->\n</r>");

	memory = new FMemoryStream;
	ASSERT_EQ(begin(Writer::kNoDeclaration), 0);
	EXPECT_EQ(comment("a--b"), 0);
	EXPECT_EQ(output(), "<!--a--b-->\n");
}

TEST_F(XmlWriter, RefusedCallsFailTheWriterUntilTheDocumentEnds)
{
	ASSERT_EQ(begin(Writer::kNoDeclaration), 0);
	ASSERT_EQ(start("r"), 0);
	EXPECT_EQ(attr("x", ""), 1);
	EXPECT_EQ(writer.getState(), Writer::kFailed);
	EXPECT_FALSE(writer.isCurrentElement("r", 1)); // the stack is cleared
	EXPECT_EQ(start("s"), 1);
	EXPECT_EQ(text("t"), 1);
	EXPECT_EQ(writer.endElement(), 1);
	EXPECT_EQ(writer.endDocument(), 1);
	EXPECT_EQ(output(), "<r");

	// The end resets the writer for a new document.
	memory = new FMemoryStream;
	ASSERT_EQ(begin(Writer::kNoDeclaration), 0);
	EXPECT_EQ(start("ok"), 0);
	EXPECT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(output(), "<ok />");
}

TEST_F(XmlWriter, EndElementWithoutOpenElementIsRefusedQuietly)
{
	ASSERT_EQ(begin(Writer::kNoDeclaration), 0);
	EXPECT_EQ(writer.endElement(), 1);
	EXPECT_EQ(writer.getState(), Writer::kInContent);
	EXPECT_EQ(start("a"), 0);
	EXPECT_EQ(writer.endDocument(), 0);
}

TEST_F(XmlWriter, IsCurrentElementComparesTheInnermostNameExactly)
{
	EXPECT_FALSE(writer.isCurrentElement("", 0));
	ASSERT_EQ(begin(0), 0);
	ASSERT_EQ(start("outer"), 0);
	ASSERT_EQ(start("inner"), 0);
	EXPECT_TRUE(writer.isCurrentElement("inner", 5));
	EXPECT_FALSE(writer.isCurrentElement("inne", 4));
	EXPECT_FALSE(writer.isCurrentElement("inner\0", 6));
	EXPECT_FALSE(writer.isCurrentElement("outer", 5));
	ASSERT_EQ(writer.endElement(), 0);
	EXPECT_TRUE(writer.isCurrentElement("outer", 5));
}

TEST(XmlWriterEscaping, EscapesMarkupAndLineStructureOnly)
{
	std::string out;
	Writer::escapeText(out, "a&b<c>d\"e'f\ng\rh\ti\xC3\xA9", 19);
	EXPECT_EQ(out, "a&amp;b&lt;c&gt;d&quot;e&apos;f&#10;g&#13;h&#9;i\xC3\xA9");
}

TEST_F(XmlWriter, LongIndentedTextIsCutIntoLinesOf80Bytes)
{
	ASSERT_EQ(begin(Writer::kIndent | Writer::kNoDeclaration), 0);
	ASSERT_EQ(start("a"), 0);
	ASSERT_EQ(start("b"), 0);
	std::string data = std::string(80, 'x') + std::string(80, 'y') + std::string(40, 'z');
	ASSERT_EQ(text(data), 0);
	ASSERT_EQ(writer.endDocument(), 0);
	EXPECT_EQ(output(), "<a>\n\t<b>\n\t\t" + std::string(80, 'x') + "\n\t\t" + std::string(80, 'y') + "\n\t\t" +
	                        std::string(40, 'z') + "\n\t</b>\n</a>\n");
}

TEST_F(XmlWriter, IndentedTextIsCutOnlyBetweenCharacters)
{
	struct Case
	{
		std::string data;
		size_t firstLine; // bytes of the first piece
	};
	const std::string euro = "\xE2\x82\xAC"; // three bytes
	const Case cases[] = {
	    {std::string(79, 'a') + "\xC3\xA9" + "b", 79},        // two-byte character across byte 80
	    {std::string(78, 'a') + euro + "b", 78},              // three-byte character across byte 80
	    {std::string(77, 'a') + euro + "b", 80},              // ends exactly at byte 80
	    {std::string(77, 'a') + "\xF0\x9F\x8E\xB5" + "b", 77}, // four-byte character across byte 80
	    {std::string(120, '\x80'), 80},                      // not UTF-8: cut at 80
	};
	for (const Case& testCase : cases)
	{
		memory = new FMemoryStream;
		Writer cutting;
		IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
		ASSERT_EQ(cutting.beginDocument(holder, Writer::kIndent | Writer::kNoDeclaration, {}), 0);
		ASSERT_EQ(cutting.startElement("t", 1), 0);
		ASSERT_EQ(cutting.text(testCase.data.data(), testCase.data.size(), false), 0);
		ASSERT_EQ(cutting.endDocument(), 0);
		std::string expected = "<t>\n\t" + testCase.data.substr(0, testCase.firstLine) + "\n\t" +
		                       testCase.data.substr(testCase.firstLine) + "\n</t>\n";
		EXPECT_EQ(output(), expected) << testCase.firstLine;
	}
}

TEST_F(XmlWriter, FailedWritesAreStickyAndReportedByTheEnd)
{
	const std::string full = std::string(kDecl) + "<r>\n\t<c>\n\t\tt\n\t</c>\n</r>\n";
	auto writeDocument = [](Writer& w, IPtr<IBStream>& holder, std::vector<int32>& results) {
		results.push_back(w.beginDocument(holder, Writer::kIndent, {}));
		results.push_back(w.startElement("r", 1));
		results.push_back(w.startElement("c", 1));
		results.push_back(w.text("t", 1, true));
		return w.endDocument();
	};

	// Every budget short of the whole document, including one that loses only the final line feed,
	// must end in failure; the full budget succeeds.
	for (size_t budget = 0; budget <= full.size(); ++budget)
	{
		SCOPED_TRACE(budget);
		OPtr<TestStreams::FailingWriteStream> failing = new TestStreams::FailingWriteStream(int64(budget));
		IPtr<IBStream> holder = static_cast<IBStream*>(failing.get());
		Writer w;
		std::vector<int32> results;
		int32 end = writeDocument(w, holder, results);
		EXPECT_EQ(end, budget == full.size() ? 0 : 1);
		bool failedBefore = false;
		for (int32 r : results)
		{
			if (failedBefore)
			{
				EXPECT_NE(r, 0); // nothing succeeds after the first failure
			}
			failedBefore = failedBefore || r != 0;
		}
		EXPECT_EQ(w.getState(), Writer::kIdle);
		if (budget == full.size())
		{
			EXPECT_EQ(contentOf(*failing), full);
		}
	}
}

TEST_F(XmlWriter, FailedDeclarationDropsTheStream)
{
	OPtr<TestStreams::FailingWriteStream> failing = new TestStreams::FailingWriteStream(10);
	IPtr<IBStream> holder = static_cast<IBStream*>(failing.get());
	EXPECT_EQ(writer.beginDocument(holder, 0, {}), 1);
	EXPECT_EQ(writer.getState(), Writer::kFailed);
	EXPECT_EQ(start("a"), 5);
	failing->addRef();
	EXPECT_EQ(failing->release(), 1u); // only the test's reference is left
	EXPECT_EQ(writer.endDocument(), 1);
}

// Counts destructions and takes and drops a reference while being destroyed.
class CountingWriter : public Writer
{
public:
	CountingWriter(int& hooks, int& destructions) : hooks(hooks), destructions(destructions) {}
	~CountingWriter() override
	{
		addRef();
		release();
		++destructions;
	}

protected:
	void lastRelease() override { ++hooks; }

private:
	int& hooks;
	int& destructions;
};

TEST(XmlWriterReferences, LastReleaseCallsTheHookOnceAndDeletesOnce)
{
	int hooks = 0;
	int destructions = 0;
	OPtr<FMemoryStream> memory = new FMemoryStream;
	Writer* writer = new CountingWriter(hooks, destructions);
	IPtr<IBStream> holder = static_cast<IBStream*>(memory.get());
	ASSERT_EQ(writer->beginDocument(holder, 0, {}), 0);

	EXPECT_EQ(writer->addRef(), 2);
	EXPECT_EQ(writer->release(), 1);
	EXPECT_EQ(hooks, 0);
	EXPECT_EQ(writer->release(), 0);
	EXPECT_EQ(hooks, 1);
	EXPECT_EQ(destructions, 1);
	memory->addRef();
	EXPECT_EQ(memory->release(), 1u); // the writer let go of the stream it still held
}

// The written document as python's XML parser sees it, independently of our reader.
TEST_F(XmlWriter, PythonParsesTheWrittenDocument)
{
	ASSERT_EQ(begin(Writer::kIndent | Writer::kCheckElementNames | Writer::kCheckComments), 0);
	start("tracks");
	attr("title", "A \"live\" <set> & 'more'\r\n\tend");
	start("track");
	attr("name", "Caf\xC3\xA9 \xE2\x82\xAC");
	text("x < y && z > w");
	writer.endElement();
	comment(" between ");
	start("track");
	writer.endElement();
	ASSERT_EQ(writer.endDocument(), 0);

	auto folder = std::filesystem::temp_directory_path() / ("xmlwriter-" + std::to_string(::getpid()));
	std::filesystem::create_directories(folder);
	auto file = folder / "doc.xml";
	std::ofstream(file, std::ios::binary) << output();

	std::string script =
	    "import sys, xml.etree.ElementTree as E\n"
	    "r = E.parse(sys.argv[1]).getroot()\n"
	    "out = [r.tag, repr(r.get('title'))]\n"
	    "for t in r: out += [t.tag, repr(t.get('name')), repr((t.text or '').strip())]\n"
	    "sys.stdout.buffer.write('|'.join(out).encode('utf-8'))\n";
	auto scriptFile = folder / "check.py";
	std::ofstream(scriptFile) << script;

	std::string command = "/usr/bin/python3 " + scriptFile.string() + " " + file.string();
	FILE* pipe = ::popen(command.c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string result;
	char buffer[512];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
		result.append(buffer, n);
	EXPECT_EQ(::pclose(pipe), 0);
	std::filesystem::remove_all(folder);

	EXPECT_EQ(result, "tracks|'A \"live\" <set> & \\'more\\'\\r\\n\\tend'|track|'Caf\xC3\xA9 \xE2\x82\xAC'|'x < y && z > w'|"
	                  "track|None|''");
}

} // namespace
} // namespace Morvellan::Xml
