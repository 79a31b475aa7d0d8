// File URLs through the native file system (native paths made from decoded file parts), URLs of
// other protocols opened and closed through their handlers, and the "file" protocol's handler.
#include "foundation/filesystem/FNFileSystem.h"
#include "foundation/filesystem/tests/TempFolder.h"
#include "foundation/path/FUrl.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/url/FUrlFileHandler.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;
using TestSupport::TempFolder;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

FNFileSystem& fs()
{
	return FNFileSystem::instance();
}

// A file URL for a native path, every component escaped.
FUrl fileUrlFor(const std::string& nativePath)
{
	FUrl url("file", "", 0, ConstString(u""), ConstString(u""), ConstString(u""));
	String file;
	file.fromUTF8(nativePath.c_str());
	FUrl::encodePercentEscapes(file);
	url.setFile(file, false);
	return url;
}

std::string readAll(FStream* stream)
{
	std::string content;
	char buffer[64];
	for (int32 n; (n = stream->readRaw(buffer, sizeof buffer)) > 0;)
		content.append(buffer, static_cast<std::size_t>(n));
	return content;
}

// ---- a protocol whose streams name their handler -------------------------------------------------

int closedByHandler = 0;

class HandlerStream : public FMemoryStream
{
public:
	explicit HandlerStream(FUrlHandler* owner) : handler(owner) { writeRaw("remote", 6); rewind(); }
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (obj && iidEqual(id, FUrl::queryStreamHandler.toTUID()))
		{
			handler->addRef();
			*obj = handler;
			return resultOk;
		}
		return FMemoryStream::queryInterface(id, obj);
	}

private:
	FUrlHandler* handler;
};

class RemoteHandler : public FUrlHandler
{
public:
	using FUrlHandler::FUrlHandler;
	bool open() override
	{
		if (url->getHost().compare(ConstString("down"), 0) == 0)
			return false;
		if (!stream)
			stream = new HandlerStream(this);
		return true;
	}
	bool close() override
	{
		if (!stream)
			return false;
		stream->release();
		stream = nullptr;
		++closedByHandler;
		return true;
	}
};

FUrlHandler* makeRemoteHandler(FUrl* url)
{
	return new RemoteHandler(url);
}

void registerProtocols()
{
	static bool done = [] {
		FUrl::registerProtocol(ConstString("remote"), 7000, &makeRemoteHandler);
		FUrlFileHandler::registerProtocol();
		return true;
	}();
	(void)done;
}

} // namespace

TEST(FileUrl, NativeOperationsUseTheDecodedFilePart)
{
	TempFolder temp;
	ASSERT_TRUE(temp.valid());
	std::string native = temp / "sub dir/\xC3\xBC ber.txt";
	writeFile(native, "hello");

	FUrl url = fileUrlFor(native);
	EXPECT_NE(url.getFile().findNext(0, ConstString(u"%20")), -1);
	EXPECT_TRUE(fs().exists(&url));
	EXPECT_EQ(fs().getFileSize(&url), 5);

	FStream* stream = fs().openFile(&url, 0, nullptr);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(readAll(stream), "hello");
	EXPECT_TRUE(fs().closeStream(stream));

	// Escaped separators name the same file; the URL itself is never changed by the operation.
	String slashes;
	slashes.fromUTF8((temp.root + "/sub dir/").c_str());
	FUrl::encodePercentEscapes(slashes);
	slashes.replace("/", "%2F");
	slashes.append(ConstString("%C3%BC%20ber.txt"));
	FUrl escaped("file", "", 0, slashes, ConstString(u""), ConstString(u""));
	EXPECT_TRUE(fs().exists(&escaped));
	EXPECT_TRUE(escaped.getFile().startsWith(ConstString("%2F")));

	FUrl created = fileUrlFor(temp / "new folder/out.txt");
	FStream* out = fs().createFile(&created, 0, nullptr);
	ASSERT_NE(out, nullptr);
	EXPECT_EQ(out->writeRaw("abc", 3), 3);
	EXPECT_TRUE(fs().closeStream(out));
	EXPECT_EQ(readFile(temp / "new folder/out.txt"), "abc");
	EXPECT_TRUE(fs().deleteFile(&created));
	EXPECT_FALSE(fs().exists(&created));
}

TEST(FileUrl, OnlyFileUrlsAndNativePathsAreNative)
{
	TempFolder temp;
	writeFile(temp / "a.txt", "x");
	FUrl remote{ConstString(("ftp://host" + temp.root + "/a.txt").c_str())};
	EXPECT_FALSE(fs().exists(&remote));
	EXPECT_EQ(fs().getFileSize(&remote), 0);
	FUrl upperCase{ConstString(("FILE://" + temp.root + "/a.txt").c_str())};
	EXPECT_FALSE(fs().exists(&upperCase));
	FUrl lowerCase{ConstString(("file://" + temp.root + "/a.txt").c_str())};
	EXPECT_TRUE(fs().exists(&lowerCase));
	FPath plain(ConstString((temp.root + "/a.txt").c_str()), FPath::kFile);
	EXPECT_FALSE(fs().exists(&plain));
	EXPECT_FALSE(fs().exists(nullptr));
}

TEST(FileUrl, OtherProtocolsOpenThroughTheirHandlerOnlyWhenTheModeAllowsUrls)
{
	registerProtocols();
	closedByHandler = 0;
	FUrl url{ConstString("remote://host/item")};
	EXPECT_EQ(fs().openFile(&url, 0, nullptr), nullptr);
	EXPECT_EQ(url.getHandler(), nullptr);

	FStream* stream = fs().openFile(&url, FFileSystem::kModeUrl, nullptr);
	ASSERT_NE(stream, nullptr);
	ASSERT_NE(url.getHandler(), nullptr);
	EXPECT_EQ(stream, url.getHandler()->getStream());
	EXPECT_EQ(readAll(stream), "remote");
	EXPECT_TRUE(fs().closeStream(stream));
	EXPECT_EQ(closedByHandler, 1);
	EXPECT_EQ(url.getHandler()->getStream(), nullptr);

	FUrl down{ConstString("remote://down/item")};
	EXPECT_EQ(fs().openUrl(&down), nullptr);
	FUrl unknown{ConstString("nobody://host/item")};
	EXPECT_EQ(fs().openFile(&unknown, FFileSystem::kModeUrl, nullptr), nullptr);
	FPath plain(ConstString(u"/x"), FPath::kFile);
	EXPECT_EQ(fs().openUrl(&plain), nullptr);
}

TEST(FileUrl, FileHandlerOpensTheDecodedFileAndKeepsItsLength)
{
	registerProtocols();
	TempFolder temp;
	std::string native = temp / "a b.txt";
	writeFile(native, "0123456789");
	FUrl url = fileUrlFor(native);
	ASSERT_TRUE(url.attachHandler());
	FUrlHandler* handler = url.getHandler();
	ASSERT_TRUE(handler->isTypeOf("FUrlFileHandler", true));
	EXPECT_TRUE(handler->isTypeOf("FUrlHandler", true));

	// The caller closes first, then the handler.
	FStream* stream = fs().openUrl(&url);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(handler->getSize(), 10);
	EXPECT_EQ(readAll(stream), "0123456789");
	EXPECT_TRUE(fs().closeStream(stream));
	EXPECT_TRUE(handler->close());
	EXPECT_FALSE(handler->close());

	// The handler closes first; the caller's stream stays valid until it gives it back.
	stream = fs().openUrl(&url);
	ASSERT_NE(stream, nullptr);
	EXPECT_TRUE(handler->close());
	EXPECT_EQ(handler->getStream(), nullptr);
	EXPECT_TRUE(fs().closeStream(stream));

	// Opened twice: each caller has a stream of its own; the URL's end closes the last.
	FStream* first = fs().openUrl(&url);
	FStream* second = fs().openUrl(&url);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first, second);
	EXPECT_TRUE(fs().closeStream(first));
	EXPECT_EQ(readAll(second), "0123456789");
	EXPECT_TRUE(fs().closeStream(second));
}

TEST(FileUrl, FileHandlerOfAMissingFileOpensNothing)
{
	registerProtocols();
	TempFolder temp;
	FUrl url = fileUrlFor(temp / "missing.txt");
	ASSERT_TRUE(url.attachHandler());
	EXPECT_FALSE(url.getHandler()->open());
	EXPECT_EQ(url.getHandler()->getStream(), nullptr);
	EXPECT_EQ(fs().openUrl(&url), nullptr);
	EXPECT_FALSE(url.getHandler()->close());
}
