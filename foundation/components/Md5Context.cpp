// MD5 message digest (RFC 1321).
#include "foundation/components/Md5Context.h"

#include "foundation/base/text/String.h"

#include <cstring>

namespace Morvellan {

namespace {

constexpr uint32 kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// Per-step shift amounts of the four rounds.
constexpr uint32 kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// floor(abs(sin(i + 1)) * 2^32) for each of the 64 steps.
constexpr uint32 kSine[64] = {
	0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
	0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
	0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
	0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
	0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
	0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
	0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
	0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32 rotateLeft(uint32 x, uint32 n)
{
	return (x << n) | (x >> (32 - n));
}

void encodeLittleEndian(uint8* out, const uint32* words, int32 count)
{
	for (int32 i = 0; i < count; ++i)
	{
		out[i * 4] = static_cast<uint8>(words[i]);
		out[i * 4 + 1] = static_cast<uint8>(words[i] >> 8);
		out[i * 4 + 2] = static_cast<uint8>(words[i] >> 16);
		out[i * 4 + 3] = static_cast<uint8>(words[i] >> 24);
	}
}

} // namespace

Md5Context::Md5Context() : bitCount{0, 0}, buffer{}
{
	std::memcpy(state, kInitialState, sizeof state);
}

Md5Context* Md5Context::create(Md5Context*& holder)
{
	destroy(holder);
	holder = new Md5Context;
	return holder;
}

void Md5Context::destroy(Md5Context*& holder)
{
	delete holder;
	holder = nullptr;
}

void Md5Context::transform(Md5Context* context, const uint8* block)
{
	// Word loads from the block then always meet 4-byte alignment, whatever the compiler makes of
	// the byte-wise little-endian reads below.
	alignas(4) uint8 aligned[64];
	if (reinterpret_cast<uintptr_t>(block) % 4 != 0)
	{
		std::memcpy(aligned, block, sizeof aligned);
		block = aligned;
	}
	uint32 x[16];
	for (int32 i = 0; i < 16; ++i)
		x[i] = uint32(block[i * 4]) | uint32(block[i * 4 + 1]) << 8 | uint32(block[i * 4 + 2]) << 16 |
		       uint32(block[i * 4 + 3]) << 24;

	uint32 a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
	for (uint32 step = 0; step < 64; ++step)
	{
		uint32 round = step / 16;
		uint32 f = 0, index = 0;
		switch (round)
		{
		case 0: f = (b & c) | (~b & d); index = step; break;
		case 1: f = (b & d) | (c & ~d); index = (5 * step + 1) % 16; break;
		case 2: f = b ^ c ^ d; index = (3 * step + 5) % 16; break;
		default: f = c ^ (b | ~d); index = (7 * step) % 16; break;
		}
		uint32 rotated = b + rotateLeft(a + f + kSine[step] + x[index], kShifts[round][step % 4]);
		a = d;
		d = c;
		c = b;
		b = rotated;
	}
	context->state[0] += a;
	context->state[1] += b;
	context->state[2] += c;
	context->state[3] += d;
}

void Md5Context::update(Md5Context*& holder, const void* bytes, int32 count)
{
	Md5Context* context = holder;
	if (!context || !bytes || count <= 0)
		return;
	const uint8* input = static_cast<const uint8*>(bytes);
	uint32 used = (context->bitCount[0] >> 3) & 63;

	uint32 addedBits = static_cast<uint32>(count) << 3;
	context->bitCount[0] += addedBits;
	if (context->bitCount[0] < addedBits)
		++context->bitCount[1];
	context->bitCount[1] += static_cast<uint32>(count) >> 29;

	uint32 length = static_cast<uint32>(count);
	uint32 offset = 0;
	uint32 space = 64 - used;
	if (length >= space)
	{
		std::memcpy(context->buffer + used, input, space);
		transform(context, context->buffer);
		for (offset = space; offset + 63 < length; offset += 64)
			transform(context, input + offset);
		used = 0;
	}
	std::memcpy(context->buffer + used, input + offset, length - offset);
}

void Md5Context::final(Md5Context*& holder, uint8 digest[16])
{
	Md5Context* context = holder;
	if (!context)
		return;
	uint8 lengthBytes[8];
	encodeLittleEndian(lengthBytes, context->bitCount, 2);

	static const uint8 kPadding[64] = {0x80};
	uint32 used = (context->bitCount[0] >> 3) & 63;
	uint32 padLength = used < 56 ? 56 - used : 120 - used;
	update(holder, kPadding, static_cast<int32>(padLength));
	update(holder, lengthBytes, 8);
	encodeLittleEndian(digest, context->state, 4);
}

void md5Digest(const ConstString& text, uint8 digest[16])
{
	const char8* bytes = text.narrowText();
	// The length in characters, bounded by the 8-bit text actually there: a wide string narrowed
	// into fewer bytes must not be read past its terminator.
	int32 count = text.length();
	if (bytes)
		count = static_cast<int32>(strnlen(bytes, static_cast<size_t>(count > 0 ? count : 0)));
	Md5Context* context = nullptr;
	Md5Context::create(context);
	Md5Context::update(context, bytes, count);
	Md5Context::final(context, digest);
	Md5Context::destroy(context);
}

void md5OfString(const String& text, uint8 digest[16])
{
	md5Digest(text, digest);
}

} // namespace Morvellan
