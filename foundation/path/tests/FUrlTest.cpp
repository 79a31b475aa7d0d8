// URLs: parsing, composing, the path view, walking the file part, percent escapes, the protocol
// registry with handlers, and the binary form.
#include "foundation/path/FUrl.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

std::string utf8(const String& text)
{
	String copy(text);
	copy.convertToWide();
	std::u16string units(copy.wideText() ? copy.wideText() : u"");
	std::string out;
	for (std::size_t i = 0; i < units.size(); ++i)
	{
		char32_t c = units[i];
		if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
			c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
		if (c < 0x80)
			out += static_cast<char>(c);
		else if (c < 0x800)
			out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
		else if (c < 0x10000)
			out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
					static_cast<char>(0x80 | (c & 0x3F))};
		else
			out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
					static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
	}
	return out;
}

String fromUtf8(const char* text)
{
	String result;
	EXPECT_TRUE(result.fromUTF8(text));
	return result;
}

std::string fullPath(const FUrl& url)
{
	String text;
	url.getFullPath(text);
	return utf8(text);
}

// A protocol with a default port, registered once per test process.
constexpr uint16 kTestPort = 6991;

int handlersMade = 0;

class CountingHandler : public FUrlHandler
{
public:
	using FUrlHandler::FUrlHandler;
	bool open() override { return false; }
	bool close() override { return false; }
};

FUrlHandler* refuseHandler(FUrl*)
{
	return nullptr;
}

FUrlHandler* makeHandler(FUrl* url)
{
	++handlersMade;
	return new CountingHandler(url);
}

void registerTestProtocols()
{
	static bool done = [] {
		// The first record that makes a handler wins; a refusing creator lets later ones try.
		FUrl::registerProtocol(ConstString("orvmsg"), kTestPort, &refuseHandler);
		FUrl::registerProtocol(ConstString("orvmsg"), 1, &makeHandler);
		return true;
	}();
	(void)done;
}

} // namespace

// ---- parsing and composing -----------------------------------------------------------------------

struct ParseCase
{
	const char* text;
	const char* protocol;
	const char* user;
	const char* password;
	const char* host;
	uint16 port;
	const char* file;
	const char* composed;
};

TEST(FUrl, ParseSplitsEveryPartAndComposeLeavesOutTheCredentials)
{
	const ParseCase cases[] = {
		{"example", "", "", "", "example", 0, "", "://example/"},
		{"ftp://anna@h/x", "ftp", "", "", "h", 0, "x", "ftp://h/x"},
		{"ftp://anna:secret@h:21/dir/f.txt", "ftp", "anna", "secret", "h", 21, "dir/f.txt", "ftp://h:21/dir/f.txt"},
		{"p://u:pa:ss@h", "p", "u", "pa:ss", "h", 0, "", "p://h/"},
		{"p://h:abc99/x", "p", "", "", "h", 99, "x", "p://h:99/x"},
		{"p://h:70000/x", "p", "", "", "h", 70000 & 0xFFFF, "x", "p://h:4464/x"},
		{"p://h:nothing/x", "p", "", "", "h", 0, "x", "p://h/x"},
		{"p://h/a@b:c/d", "p", "", "", "h", 0, "a@b:c/d", "p://h/a@b:c/d"},
		{"  p://h/x  ", "p", "", "", "h", 0, "x", "p://h/x"},
		{"file:///Users/x/a.txt", "file", "", "", "", 0, "/Users/x/a.txt", "file:///Users/x/a.txt"},
		{"file://u:p@h:3/a", "file", "", "", "", 0, "u:p@h:3/a", "file://u:p@h:3/a"},
		{"FILE://h/a", "FILE", "", "", "h", 0, "a", "FILE://h/a"},
	};
	for (const ParseCase& c : cases)
	{
		SCOPED_TRACE(c.text);
		FUrl url{ConstString(c.text)};
		EXPECT_EQ(utf8(url.getProtocol()), c.protocol);
		EXPECT_EQ(utf8(url.getUser()), c.user);
		EXPECT_EQ(utf8(url.getPassword()), c.password);
		EXPECT_EQ(utf8(url.getHost()), c.host);
		EXPECT_EQ(url.getPort(), c.port);
		EXPECT_EQ(utf8(url.getFile()), c.file);
		EXPECT_EQ(fullPath(url), c.composed);
	}
}

TEST(FUrl, RegisteredProtocolGivesItsDefaultPortWhenTheTextNamesNone)
{
	registerTestProtocols();
	FUrl parsed{ConstString("orvmsg://host/inbox")};
	EXPECT_EQ(parsed.getPort(), kTestPort);
	EXPECT_EQ(fullPath(parsed), "orvmsg://host:6991/inbox");

	FUrl fromParts("orvmsg", "  host ", ConstString(u" inbox "));
	EXPECT_EQ(fromParts.getPort(), kTestPort);
	EXPECT_EQ(utf8(fromParts.getHost()), "host");
	EXPECT_EQ(utf8(fromParts.getFile()), "inbox");

	FUrl unregistered("nobody", "h", ConstString(u"x"));
	EXPECT_EQ(unregistered.getPort(), 0);
	EXPECT_FALSE(unregistered.applyDefaultPort());
}

TEST(FUrl, ParseKeepsAnEarlierProtocolWhenTheTextHasNone)
{
	FUrl url{ConstString("p://h/x")};
	url.parse(ConstString("other/y"));
	EXPECT_EQ(utf8(url.getProtocol()), "p");
	EXPECT_EQ(utf8(url.getHost()), "other");
	EXPECT_EQ(utf8(url.getFile()), "y");
}

// ---- the path view -------------------------------------------------------------------------------

TEST(FUrl, PathViewDescribesTheParts)
{
	struct Case
	{
		const char* protocol;
		const char* host;
		uint16 port;
		const char* file;
		const char* folder;
		const char* name;
		int32 kind;
	};
	const Case cases[] = {
		{"p", "h", 8080, "a/b.txt", "p://h:8080/a", "b.txt", FPath::kFile},
		{"p", "h", 0, "dir/", "p://h", "dir", FPath::kFolder},
		{"p", "h", 0, "", "p://h", "", FPath::kFolder},
		{"p", "h", 0, "a/b/c/", "p://h/a/b", "c", FPath::kFolder},
		{"file", "", 0, "/Users/x/a.txt", "file:///Users/x", "a.txt", FPath::kFile},
		{"file", "", 0, "/Users/x/", "file:///Users", "x", FPath::kFolder},
		{"file", "", 0, "a.txt", "file://", "a.txt", FPath::kFile},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		FUrl url(c.protocol, c.host, c.port, ConstString(c.file), ConstString(u""), ConstString(u""));
		EXPECT_EQ(utf8(url.getPath()), c.folder);
		EXPECT_EQ(utf8(url.getName()), c.name);
		EXPECT_EQ(url.getKindWord(), c.kind);
		EXPECT_EQ(url.isRoot(), *c.file == 0);
	}
}

TEST(FUrl, DescendAndAscendWalkTheFilePart)
{
	FUrl url("p", "h", 0, ConstString(u"a"), ConstString(u""), ConstString(u""));
	url.descend(ConstString(u"dir"), FPath::kFolder);
	EXPECT_EQ(utf8(url.getFile()), "a/dir/");
	url.descend(ConstString(u"my file.txt"), FPath::kFile);
	EXPECT_EQ(utf8(url.getFile()), "a/dir/my%20file.txt");
	EXPECT_EQ(utf8(url.getName()), "my%20file.txt");
	EXPECT_EQ(url.getKindWord(), FPath::kFile);

	FUrl empty("p", "h", 0, ConstString(u""), ConstString(u""), ConstString(u""));
	empty.descend(ConstString(u"dir"), FPath::kFolder);
	EXPECT_EQ(utf8(empty.getFile()), "dir/");

	FUrl walk("p", "h", 0, ConstString(u"a/b/c"), ConstString(u""), ConstString(u""));
	EXPECT_TRUE(walk.ascend());
	EXPECT_EQ(utf8(walk.getFile()), "a/b/");
	EXPECT_EQ(walk.getKindWord(), FPath::kFolder);
	EXPECT_TRUE(walk.ascend());
	EXPECT_EQ(utf8(walk.getFile()), "a/");
	EXPECT_TRUE(walk.ascend());
	EXPECT_EQ(utf8(walk.getFile()), "");
	EXPECT_TRUE(walk.isRoot());
	EXPECT_FALSE(walk.ascend());
	EXPECT_EQ(walk.getKindWord(), FPath::kFolder);
}

TEST(FUrl, SetNameEscapesWithoutTouchingTheFilePart)
{
	FUrl url{ConstString("p://h/a/b")};
	url.setName(ConstString(u"c d"));
	EXPECT_EQ(utf8(url.getName()), "c%20d");
	EXPECT_EQ(utf8(url.getFile()), "a/b");

	url.setFile(ConstString(u"x y/z"), true);
	EXPECT_EQ(utf8(url.getFile()), "x%20y/z");
	url.setFile(ConstString(u"x y/z"), false);
	EXPECT_EQ(utf8(url.getFile()), "x y/z");
	EXPECT_EQ(utf8(url.getName()), "z");
}

// ---- equality, copies and handlers ---------------------------------------------------------------

TEST(FUrl, EqualityComparesEveryPartCaseSensitively)
{
	FUrl a{ConstString("ftp://u:p@h:21/f")};
	FUrl same{ConstString("ftp://u:p@h:21/f")};
	FUrl otherPassword{ConstString("ftp://u:q@h:21/f")};
	FUrl otherCase{ConstString("ftp://u:p@H:21/f")};
	FPath plain(ConstString(u"ftp://h:21/f"), FPath::kFile);
	EXPECT_TRUE(a.isEqual(&same));
	EXPECT_FALSE(a.isEqual(&otherPassword));
	EXPECT_FALSE(a.isEqual(&otherCase));
	EXPECT_FALSE(a.isEqual(&plain));

	CmObject* copy = a.clone();
	EXPECT_TRUE(a.isEqual(copy));
	EXPECT_TRUE(copy->isTypeOf("FPath", true));
	EXPECT_STREQ(copy->className(), "FUrl");
	copy->release();
}

TEST(FUrl, HandlersComeFromTheFirstCreatorThatMakesOneAndFollowCopies)
{
	registerTestProtocols();
	handlersMade = 0;
	FUrl url{ConstString("orvmsg://h/x")};
	EXPECT_EQ(url.getHandler(), nullptr);
	ASSERT_TRUE(url.attachHandler());
	FUrlHandler* first = url.getHandler();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->getUrl(), &url);
	EXPECT_TRUE(url.attachHandler());
	EXPECT_EQ(url.getHandler(), first);
	EXPECT_EQ(handlersMade, 1);

	FUrl copy(url);
	ASSERT_NE(copy.getHandler(), nullptr);
	EXPECT_NE(copy.getHandler(), first);
	EXPECT_EQ(copy.getHandler()->getUrl(), &copy);

	// Assignment: a source without a handler takes the target's away; a target keeps its own.
	FUrl bare{ConstString("orvmsg://h/y")};
	copy = bare;
	EXPECT_EQ(copy.getHandler(), nullptr);
	bare = url;
	ASSERT_NE(bare.getHandler(), nullptr);
	FUrlHandler* kept = bare.getHandler();
	bare = url;
	EXPECT_EQ(bare.getHandler(), kept);

	FUrl unknown{ConstString("nobody://h/x")};
	EXPECT_FALSE(unknown.attachHandler());
}

// ---- percent escapes -----------------------------------------------------------------------------

TEST(FUrl, EncodeEscapesEveryByteOutsideTheKeptSet)
{
	const std::pair<const char*, const char*> cases[] = {
		{"a b", "a%20b"},
		{":", "%3a"},
		{"\xC3\xBC", "%c3%bc"},
		{"AZaz09-./_~&+=?", "AZaz09-./_~&+=?"},
		{"%#@!\t", "%25%23%40%21%09"},
		{"\xF0\x9F\x8E\xB8", "%f0%9f%8e%b8"},
		{"", ""},
	};
	for (const auto& [input, expected] : cases)
	{
		SCOPED_TRACE(input);
		String text = fromUtf8(input);
		EXPECT_TRUE(FUrl::encodePercentEscapes(text));
		EXPECT_EQ(utf8(text), expected);
	}
	String narrow("a b");
	EXPECT_TRUE(FUrl::encodePercentEscapes(narrow));
	EXPECT_EQ(utf8(narrow), "a%20b");
}

TEST(FUrl, DecodeReadsEscapesAsUtf8AndNeverMakesAZeroByte)
{
	const std::pair<const char*, const char*> cases[] = {
		{"a%20b", "a b"},
		{"%C3%BC%c3%bc", "\xC3\xBC\xC3\xBC"},
		{"%2FUsers%2Fx", "/Users/x"},
		{"%2541", "%41"}, // no second pass over a produced byte
		{"%4", "@"},      // a missing digit counts as 0
		{"%g1", "\x01"},  // so does a character that is not a digit
		{"%zz", "%zz"},   // would be a zero byte: stays as written
		{"a%00b", "a%00b"},
		{"abc%", "abc%"},
		{"x%0", "x%0"},
		{"no escapes", "no escapes"},
	};
	for (const auto& [input, expected] : cases)
	{
		SCOPED_TRACE(input);
		String text(input);
		EXPECT_TRUE(FUrl::decodePercentEscapes(text));
		EXPECT_EQ(utf8(text), expected);
		EXPECT_EQ(utf8(text).find('\0'), std::string::npos);
	}
}

TEST(FUrl, DecodeRefusesBytesThatAreNotUtf8AndKeepsTheText)
{
	for (const char* input : {"%ff", "a%c3", "%c3%28", "%ed%a0%80"})
	{
		SCOPED_TRACE(input);
		String text(input);
		EXPECT_FALSE(FUrl::decodePercentEscapes(text));
		EXPECT_EQ(utf8(text), input);
	}
}

TEST(FUrl, EncodeThenDecodeGivesBackAnyText)
{
	for (const char* input : {"plain", "a b:c/d?e=f&g", "%41 %", "\xC3\xBC\xC3\xA9\xE2\x82\xAC", "\xF0\x9F\x8E\xB8 x",
							  "100%", "\x01\x7F"})
	{
		SCOPED_TRACE(input);
		String text = fromUtf8(input);
		ASSERT_TRUE(FUrl::encodePercentEscapes(text));
		ASSERT_TRUE(FUrl::decodePercentEscapes(text));
		EXPECT_EQ(utf8(text), input);
	}
}

// ---- binary form ---------------------------------------------------------------------------------

namespace {

// An archive that reads and writes only the fields of one object, at a chosen class version.
class FieldArchive : public FArchive
{
public:
	FieldArchive(FStream* stream, int32 mode, int32 version) : FArchive(stream, mode, nullptr)
	{
		currentVersion = version;
	}
	bool writeObjectImpl(CmObject*, bool) override { return false; }
	CmObject* readObjectImpl(const char8*, int32) override { return nullptr; }
	bool writeClass(MetaClass*) override { return false; }
	MetaClass* readClass() override { return nullptr; }

protected:
	bool isStreamOk() const override { return true; }
};

} // namespace

TEST(FUrl, BinaryFormKeepsTheUserButWritesAnEmptyPassword)
{
	FUrl url{ConstString("ftp://anna:secret@h:21/dir/f.txt")};
	FMemoryStream stream;
	{
		FieldArchive writer(&stream, FArchive::kModeWrite, 1);
		ASSERT_TRUE(url.writeBinary(writer));
	}
	stream.rewind();
	FieldArchive reader(&stream, FArchive::kModeRead, 1);
	String protocol, host, file, user, password;
	uint16 port = 0;
	ASSERT_TRUE(readStringFromArchive(protocol, reader));
	ASSERT_TRUE(readStringFromArchive(host, reader));
	ASSERT_TRUE(reader.getStreamer().readUInt16(port));
	ASSERT_TRUE(readStringFromArchive(file, reader));
	ASSERT_TRUE(readStringFromArchive(user, reader));
	ASSERT_TRUE(readStringFromArchive(password, reader));
	EXPECT_EQ(utf8(protocol), "ftp");
	EXPECT_EQ(utf8(host), "h");
	EXPECT_EQ(port, 21);
	EXPECT_EQ(utf8(file), "dir/f.txt");
	EXPECT_EQ(utf8(user), "anna");
	EXPECT_EQ(utf8(password), "");
	EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST(FUrl, ReadingHonoursTheStoredVersionAndAStoredPassword)
{
	FMemoryStream stream;
	{
		FieldArchive writer(&stream, FArchive::kModeWrite, 1);
		for (const char* text : {"ftp", "h"})
			writeStringToArchive(String(text), writer);
		writer.getStreamer().writeUInt16(21);
		for (const char* text : {"f.txt", "anna", "secret"})
			writeStringToArchive(String(text), writer);
	}
	stream.rewind();
	FUrl current;
	FieldArchive reader(&stream, FArchive::kModeRead, 1);
	ASSERT_TRUE(current.readBinary(reader));
	FUrl expected{ConstString("ftp://anna:secret@h:21/f.txt")};
	EXPECT_TRUE(current.isEqual(&expected));
	EXPECT_EQ(utf8(current.getPassword()), "secret");
	EXPECT_EQ(utf8(current.getName()), "f.txt");
	EXPECT_EQ(utf8(current.getPath()), "ftp://h:21");

	// Version 0 ends after the file part.
	stream.rewind();
	FUrl older;
	FieldArchive oldReader(&stream, FArchive::kModeRead, 0);
	ASSERT_TRUE(older.readBinary(oldReader));
	EXPECT_EQ(utf8(older.getUser()), "");
	String next;
	ASSERT_TRUE(readStringFromArchive(next, oldReader));
	EXPECT_EQ(utf8(next), "anna");

	// A damaged stream fails.
	FMemoryStream shortStream;
	{
		FieldArchive writer(&shortStream, FArchive::kModeWrite, 1);
		writeStringToArchive(String("ftp"), writer);
	}
	shortStream.rewind();
	FUrl broken;
	FieldArchive brokenReader(&shortStream, FArchive::kModeRead, 1);
	EXPECT_FALSE(broken.readBinary(brokenReader));
}

TEST(FUrl, ObjectArchiveRoundTripRecreatesTheUrlByClassName)
{
	FUrl url{ConstString("ftp://anna:secret@h:21/dir/f%20g.txt")};
	FMemoryStream stream;
	{
		FNewArchive writer(&stream, FArchive::kModeWrite);
		ASSERT_TRUE(writer.writeObject(&url));
		EXPECT_EQ(writer.checkError(), 0);
	}
	stream.rewind();
	FNewArchive reader(&stream, FArchive::kModeRead);
	CmObject* read = reader.readObject("FPath");
	ASSERT_NE(read, nullptr);
	ASSERT_TRUE(read->isTypeOf("FUrl", true));
	auto* back = static_cast<FUrl*>(read);
	EXPECT_EQ(fullPath(*back), "ftp://h:21/dir/f%20g.txt");
	EXPECT_EQ(utf8(back->getUser()), "anna");
	EXPECT_EQ(utf8(back->getPassword()), "");
	EXPECT_EQ(utf8(back->getName()), "f%20g.txt");
	read->release();
}
