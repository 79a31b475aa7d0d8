#include "foundation/util/FStreamProxy.h"

#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace Morvellan;

namespace {

class FStreamProxyTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::iota(bytes.begin(), bytes.end(), 0);
		source = new FMemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
	}
	void TearDown() override { source->release(); }

	std::vector<unsigned char> bytes = std::vector<unsigned char>(200);
	FMemoryStream* source = nullptr;
};

} // namespace

TEST_F(FStreamProxyTest, TenByteWindowReadsTenOfSixteen)
{
	auto* proxy = new FStreamProxy(source, 100, 10, 1);
	unsigned char buffer[16] = {};
	EXPECT_EQ(proxy->readRaw(buffer, 16), 10);
	EXPECT_EQ(buffer[0], 100);
	EXPECT_EQ(buffer[9], 109);
	EXPECT_EQ(proxy->readRaw(buffer, 16), 0);
	EXPECT_EQ(proxy->tell(), 10);
	int64 size = 0;
	EXPECT_EQ(proxy->getStreamSize(size), resultOk);
	EXPECT_EQ(size, 10);
	EXPECT_EQ(proxy->setStreamSize(4), 3);
	proxy->release();
}

TEST_F(FStreamProxyTest, SeeksAreClampedToTheWindow)
{
	auto* proxy = new FStreamProxy(source, 100, 10, 0);
	struct Case
	{
		int64 offset;
		int32 mode;
		int64 expected;
	};
	for (const Case& c : {Case{-5, 0, 0}, Case{50, 0, 10}, Case{-3, 2, 7}, Case{2, 1, 9}, Case{5, 1, 10},
	                      Case{-20, 2, 0}, Case{4, 7, 0}})
		EXPECT_EQ(proxy->seek(c.offset, c.mode), c.expected) << c.offset << " mode " << c.mode;
	proxy->seek(7, 0);
	unsigned char byte = 0;
	EXPECT_EQ(proxy->readRaw(&byte, 1), 1);
	EXPECT_EQ(byte, 107);
	proxy->release();
}

TEST_F(FStreamProxyTest, OpenEndedWindowRunsToTheSourceEnd)
{
	auto* proxy = new FStreamProxy(source, 190, -1, 0);
	unsigned char buffer[32] = {};
	EXPECT_EQ(proxy->readRaw(buffer, 32), 10);
	int64 size = 0;
	EXPECT_EQ(proxy->getStreamSize(size), resultOk);
	EXPECT_EQ(size, -1);
	EXPECT_EQ(proxy->seek(-4, 2), 6);
	proxy->release();

	auto* empty = new FStreamProxy;
	EXPECT_EQ(empty->readRaw(buffer, 1), -1);
	EXPECT_EQ(empty->tell(), -1);
	EXPECT_EQ(empty->getStreamSize(size), 4);
	empty->release();
}
