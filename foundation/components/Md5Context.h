// MD5 message digest (RFC 1321): turns texts into stable 16-byte fingerprints that callers write
// as 32 hex digits to form file names, identifiers and keys.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class ConstString;
class String;

class Md5Context
{
public:
	// A new initialised context is stored in the holder (a context already held is freed first).
	static Md5Context* create(Md5Context*& holder);
	// A count of 0 or less adds nothing.
	static void update(Md5Context*& holder, const void* bytes, int32 count);
	// Pads, appends the bit count and writes A, B, C, D, each least significant byte first. The
	// context is spent afterwards; it stays in the holder until destroy.
	static void final(Md5Context*& holder, uint8 digest[16]);
	static void destroy(Md5Context*& holder);
	// The block transform; a block not aligned to 4 bytes is copied to an aligned buffer first.
	static void transform(Md5Context* context, const uint8* block);

	// Number of bits added so far, low word first.
	uint32 bitCount[2];
	uint32 state[4];
	// Input not yet transformed.
	uint8 buffer[64];

private:
	Md5Context();
};

// The digest of the text's 8-bit characters; an empty text gives the digest of no bytes.
void md5Digest(const ConstString& text, uint8 digest[16]);
// The digest of the string's 8-bit text (its length, no terminator).
void md5OfString(const String& text, uint8 digest[16]);

} // namespace Morvellan
