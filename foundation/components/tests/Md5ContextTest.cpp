// The MD5 digest against the RFC 1321 test suite, split updates, unaligned input and long input.
#include "foundation/base/text/String.h"
#include "foundation/components/Md5Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {

std::string hexOf(const uint8 digest[16])
{
	std::string text;
	char pair[3];
	for (int i = 0; i < 16; ++i)
	{
		std::snprintf(pair, sizeof pair, "%02x", digest[i]);
		text += pair;
	}
	return text;
}

std::string digestOfBytes(const std::string& bytes, const std::vector<int>& pieces = {})
{
	Md5Context* context = nullptr;
	Md5Context::create(context);
	size_t offset = 0;
	for (int piece : pieces)
	{
		piece = std::min(piece, static_cast<int>(bytes.size() - offset));
		Md5Context::update(context, bytes.data() + offset, piece);
		if (piece > 0)
			offset += static_cast<size_t>(piece);
	}
	Md5Context::update(context, bytes.data() + offset, static_cast<int32>(bytes.size() - offset));
	uint8 digest[16];
	Md5Context::final(context, digest);
	Md5Context::destroy(context);
	EXPECT_EQ(context, nullptr);
	return hexOf(digest);
}

} // namespace

TEST(Md5Context, MatchesTheRfc1321TestSuite)
{
	const std::pair<const char*, const char*> cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
		 "57edf4a22be3c955ac49da2e2107b67a"},
	};
	for (const auto& [text, expected] : cases)
	{
		EXPECT_EQ(digestOfBytes(text), expected) << '"' << text << '"';
		uint8 digest[16];
		md5Digest(ConstString(text), digest);
		EXPECT_EQ(hexOf(digest), expected) << '"' << text << '"';
		md5OfString(String(text), digest);
		EXPECT_EQ(hexOf(digest), expected) << '"' << text << '"';
	}
}

TEST(Md5Context, SplitUpdatesGiveTheDigestOfOneUpdate)
{
	std::string bytes;
	for (int i = 0; i < 300; ++i)
		bytes += static_cast<char>((i * 37 + 11) & 0xFF);
	// Splits around the 56- and 64-byte padding and block boundaries.
	for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u})
	{
		std::string input = bytes.substr(0, length);
		std::string whole = digestOfBytes(input);
		EXPECT_EQ(digestOfBytes(input, {1}), whole) << length;
		EXPECT_EQ(digestOfBytes(input, {1, 0, -5, 54}), whole) << length;
		EXPECT_EQ(digestOfBytes(input, {63}), whole) << length;
		EXPECT_EQ(digestOfBytes(input, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}), whole) << length;
	}
	EXPECT_EQ(digestOfBytes(bytes.substr(0, 64), {1, 63}), digestOfBytes(bytes.substr(0, 64)));
}

TEST(Md5Context, UnalignedBlocksAndLongInputDigestCorrectly)
{
	// One million 'a', handed over from an odd address so whole blocks are transformed unaligned.
	std::string storage(1000001, 'a');
	Md5Context* context = nullptr;
	Md5Context::create(context);
	Md5Context::update(context, storage.data() + 1, 1000000);
	uint8 digest[16];
	Md5Context::final(context, digest);
	Md5Context::destroy(context);
	EXPECT_EQ(hexOf(digest), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5Context, WideStringsAreDigestedThroughTheirEightBitText)
{
	uint8 wide[16];
	uint8 narrow[16];
	md5OfString(String(u"FGlobalDefaultPool"), wide);
	md5OfString(String("FGlobalDefaultPool"), narrow);
	EXPECT_EQ(hexOf(wide), hexOf(narrow));
}
