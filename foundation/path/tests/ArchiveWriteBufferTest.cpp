// The writing object archive holds an object's bytes and puts its size in before they reach the
// stream: the bytes must be exactly those of writing field by field with the size put in by seeking,
// for nested and shared objects, data written straight to the stream, objects larger than a block,
// and big-endian streams; a stream that refuses the bytes fails the write.
#include "foundation/path/FNewArchive.h"

#include "foundation/path/tests/ArchiveTestSupport.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <map>

using namespace Morvellan;
using namespace ArchiveTest;

namespace ArchiveTest {

// A node of an object graph: payload bytes (through the typed face, or straight to the stream),
// then the count of its children and the children, each written shared or not.
class ArchNode : public CmObject
{
public:
	MORV_TYPE_TEST(ArchNode, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool writeBinary(FArchive& archive) override
	{
		archive.getStreamer().writeInt32(static_cast<int32>(payload.size()));
		if (direct)
			archive.getStream()->writeRaw(payload.data(), static_cast<int64>(payload.size()));
		else
			archive.getStreamer().writeRaw(payload.data(), static_cast<int64>(payload.size()));
		// The children's count is put in afterwards by seeking back, as size markers of classes do.
		FStreamer& streamer = archive.getStreamer();
		const int64 countAt = streamer.tell();
		streamer.writeInt32(-1);
		for (size_t i = 0; i < children.size(); ++i)
			if (!archive.writeObject(children[i].first, children[i].second))
				return false;
		const int64 end = streamer.tell();
		if (streamer.seek(countAt, 0) != countAt || !streamer.writeInt32(static_cast<int32>(children.size()))
		    || streamer.seek(end, 0) != end)
			return false;
		return archive.checkError() == 0;
	}

	std::vector<uint8> payload;
	bool direct = false;
	std::vector<std::pair<ArchNode*, bool>> children; // not owned
};

MORV_DEFINE_CLASS_RECORD(ArchNode, CmObject, 2)

} // namespace ArchiveTest

namespace {

// The archive format written out by hand, each size computed before the data it frames.
class Reference
{
public:
	explicit Reference(bool big) : out(big), bigEndian(big) {}

	void object(ArchNode* node, bool share)
	{
		if (share && offsets.count(node))
		{
			out.i32(static_cast<int32>(offsets[node]));
			return;
		}
		if (classOffset < 0)
		{
			out.i32(-2).name("CmObject").i16(0);
			classOffset = static_cast<int64>(out.size());
			out.i32(-1).name("ArchNode").i16(2);
		}
		else
			out.u32(0x80000000u | static_cast<uint32>(classOffset));
		const size_t sizeAt = out.size();
		if (share)
			offsets[node] = static_cast<int64>(sizeAt);
		out.u32(0);
		out.i32(static_cast<int32>(node->payload.size())).raw(node->payload.data(), node->payload.size());
		out.i32(static_cast<int32>(node->children.size()));
		for (auto& child : node->children)
			object(child.first, child.second);
		const auto size = static_cast<uint32>(out.size() - sizeAt - 4);
		for (int i = 0; i < 4; ++i)
			out.bytes[sizeAt + static_cast<size_t>(i)] = static_cast<uint8>(size >> (bigEndian ? (3 - i) * 8 : i * 8));
	}

	Bytes out;
	bool bigEndian;
	int64 classOffset = -1;
	std::map<ArchNode*, int64> offsets;
};

std::vector<uint8> payload(size_t n, uint8 seed)
{
	std::vector<uint8> bytes(n);
	for (size_t i = 0; i < n; ++i)
		bytes[i] = static_cast<uint8>(seed + i * 7);
	return bytes;
}

// A stream that takes at most limit bytes in all.
class ShortStream : public FMemoryStream
{
public:
	explicit ShortStream(int64 limit) : left(limit) {}
	int64 writeRaw(const void* buffer, int64 size) override
	{
		const int64 n = std::min(size, left);
		left -= n;
		return n > 0 ? FMemoryStream::writeRaw(buffer, n) : 0;
	}
	int64 left;
};

} // namespace

TEST(ArchiveWriteBufferTest, GraphsAreWrittenByteForByteAsFieldByField)
{
	struct Graph
	{
		const char* what;
		size_t rootPayload;
		bool rootDirect;
		size_t childPayload;
		bool childDirect;
		int children;
		bool share;
		bool repeatChild; // the first child once more at the end
		bool bigEndian;
	};
	const Graph graphs[] = {
	    {"a lone object", 3, false, 0, false, 0, true, false, false},
	    {"children, shared", 5, false, 8, false, 3, true, true, false},
	    {"children, unshared", 5, false, 8, false, 3, false, true, false},
	    {"payload written straight to the stream", 6, true, 9, true, 2, true, true, false},
	    {"a child larger than a block", 2, false, 200000, false, 2, true, true, false},
	    {"a root larger than a block, straight to the stream", 150000, true, 70000, false, 2, true, true, false},
	    {"big-endian", 5, false, 70000, true, 3, true, true, true},
	};
	for (const Graph& g : graphs)
	{
		SCOPED_TRACE(g.what);
		ArchNode root;
		root.payload = payload(g.rootPayload, 1);
		root.direct = g.rootDirect;
		std::vector<ArchNode> kids(static_cast<size_t>(g.children));
		for (size_t i = 0; i < kids.size(); ++i)
		{
			kids[i].payload = payload(g.childPayload + i, static_cast<uint8>(i));
			kids[i].direct = g.childDirect;
			root.children.emplace_back(&kids[i], g.share);
			if (i > 0) // a grandchild below each child after the first
				kids[i].children.emplace_back(&kids[i - 1], g.share);
		}
		if (g.repeatChild && !kids.empty())
			root.children.emplace_back(&kids[0], g.share);

		FMemoryStream stream;
		stream.setByteOrder(g.bigEndian ? kBigEndian : kLittleEndian);
		stream.writeRaw("lead", 4);
		{
			FNewArchive archive(&stream, FArchive::kModeWrite);
			ASSERT_TRUE(archive.writeObject(&root, g.share));
			// Bytes after an object reach the stream at once, and so does the next object.
			archive.getStreamer().writeInt32(0x01020304);
			EXPECT_EQ(stream.getSize(), stream.tell());
			ASSERT_TRUE(archive.writeObject(kids.empty() ? &root : &kids.back(), g.share));
			EXPECT_EQ(archive.checkError(), 0);
		}
		Reference reference(g.bigEndian);
		reference.out.raw("lead", 4);
		// Offsets count from the archive's start, after the lead.
		Reference body(g.bigEndian);
		body.object(&root, g.share);
		body.out.bytes.push_back(g.bigEndian ? 1 : 4);
		body.out.bytes.push_back(g.bigEndian ? 2 : 3);
		body.out.bytes.push_back(g.bigEndian ? 3 : 2);
		body.out.bytes.push_back(g.bigEndian ? 4 : 1);
		body.object(kids.empty() ? &root : &kids.back(), g.share);
		reference.out.raw(body.out.bytes.data(), body.out.size());
		ASSERT_EQ(static_cast<size_t>(stream.getSize()), reference.out.size());
		EXPECT_TRUE(std::equal(reference.out.bytes.begin(), reference.out.bytes.end(), stream.getData()));
	}
}

TEST(ArchiveWriteBufferTest, AStreamThatTakesTooLittleFailsTheWrite)
{
	ArchNode node;
	node.payload = payload(100, 3);
	ShortStream stream(50);
	HookRecorder hook;
	FNewArchive archive(&stream, FArchive::kModeWrite, &hook);
	EXPECT_FALSE(archive.writeObject(&node));
	EXPECT_EQ(archive.checkError(), kErrorFatal);
	EXPECT_FALSE(archive.writeObject(&node));
}
