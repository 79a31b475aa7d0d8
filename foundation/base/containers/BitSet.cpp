// The bit set's storage, bit operations and queries, and the id set.
#include "foundation/base/containers/BitSet.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Morvellan {

BitSet::BitSet(const BitSet& other)
{
	setSize(other.bitCount);
	if (wordCount)
		std::memcpy(words, other.words, wordCount * sizeof(uint32));
}

BitSet& BitSet::operator=(const BitSet& other)
{
	if (this == &other)
		return *this;
	if (wordCount != other.wordCount)
	{
		delete[] words;
		words = nullptr;
		wordCount = 0;
		bitCount = 0;
	}
	setSize(other.bitCount);
	if (wordCount)
		std::memcpy(words, other.words, wordCount * sizeof(uint32));
	return *this;
}

BitSet::~BitSet()
{
	delete[] words;
}

void BitSet::setSize(uint32 n)
{
	if (n == 0)
	{
		delete[] words;
		words = nullptr;
		bitCount = wordCount = 0;
		return;
	}
	const uint32 needed = wordsFor(n);
	if (needed == wordCount)
	{
		const uint32 old = bitCount;
		bitCount = n;
		for (uint32 bit = n; bit < old; ++bit)
		{
			words[bit / 32] &= ~(1u << (bit % 32));
			changed();
		}
		return;
	}
	auto* fresh = new uint32[needed]();
	if (words)
		std::memcpy(fresh, words, std::min(needed, wordCount) * sizeof(uint32));
	delete[] words;
	words = fresh;
	wordCount = needed;
	// The kept last word carries no bits from above the new size, so a later growth shows none.
	if (n < bitCount && n % 32)
		words[needed - 1] &= (1u << (n % 32)) - 1;
	bitCount = n;
}

void BitSet::growFor(uint32 n)
{
	// A bit past the largest size cannot be held; the set then stays as it is.
	if (n >= bitCount && n != UINT32_MAX)
		setSize(n + 1);
}

void BitSet::setBit(uint32 n)
{
	growFor(n);
	if (n < bitCount)
		words[n / 32] |= 1u << (n % 32);
	changed();
}

void BitSet::clearBit(uint32 n)
{
	growFor(n);
	if (n < bitCount)
		words[n / 32] &= ~(1u << (n % 32));
	changed();
}

void BitSet::toggleBit(uint32 n)
{
	if (getBit(n))
		words[n / 32] &= ~(1u << (n % 32));
	else
	{
		growFor(n);
		if (n < bitCount)
			words[n / 32] |= 1u << (n % 32);
	}
	changed();
}

void BitSet::clearAll()
{
	if (wordCount)
		std::memset(words, 0, wordCount * sizeof(uint32));
	changed();
}

void BitSet::setAll()
{
	if (wordCount)
		std::memset(words, 0xFF, wordCount * sizeof(uint32));
	changed();
}

bool BitSet::getBit(uint32 n) const
{
	return n < bitCount && words && (words[n / 32] >> (n % 32)) & 1u;
}

int32 BitSet::count(int32 n) const
{
	const uint32 limit = n < 0 ? bitCount : std::min(static_cast<uint32>(n), bitCount);
	int32 found = 0;
	const uint32 fullWords = limit / 32;
	for (uint32 w = 0; w < fullWords; ++w)
		found += std::popcount(words[w]);
	if (limit % 32)
		found += std::popcount(words[fullWords] & ((1u << (limit % 32)) - 1));
	return found;
}

bool BitSet::isEmpty() const
{
	return count() == 0;
}

int32 BitSet::firstSet() const
{
	if (bitCount == 0)
		return -2;
	for (uint32 w = 0; w < wordCount; ++w)
	{
		if (words[w])
		{
			const uint32 bit = w * 32 + static_cast<uint32>(std::countr_zero(words[w]));
			return bit < bitCount ? static_cast<int32>(bit) : -1;
		}
	}
	return -1;
}

int32 BitSet::firstClear() const
{
	if (bitCount == 0)
		return -2;
	for (uint32 w = 0; w < wordCount; ++w)
	{
		if (words[w] != 0xFFFFFFFFu)
		{
			const uint32 bit = w * 32 + static_cast<uint32>(std::countr_one(words[w]));
			return bit < bitCount ? static_cast<int32>(bit) : -1;
		}
	}
	return -1;
}

int32 BitSet::lastSet() const
{
	if (bitCount == 0)
		return -2;
	for (uint32 bit = bitCount; bit-- > 0;)
	{
		const uint32 word = words[bit / 32] & (bit % 32 == 31 ? 0xFFFFFFFFu : (2u << (bit % 32)) - 1);
		if (word)
			return static_cast<int32>((bit / 32) * 32 + 31 - static_cast<uint32>(std::countl_zero(word)));
		bit -= bit % 32; // the rest of this word was just looked at
	}
	return -1;
}

bool BitSet::operator==(const BitSet& other) const
{
	if (bitCount != other.bitCount)
		return false;
	return wordCount == 0 || std::memcmp(words, other.words, wordCount * sizeof(uint32)) == 0;
}

BitSet& BitSet::operator&=(const BitSet& other)
{
	if (bitCount == other.bitCount)
		for (uint32 w = 0; w < wordCount; ++w)
			words[w] &= other.words[w];
	return *this;
}

BitSet& BitSet::operator|=(const BitSet& other)
{
	if (bitCount == other.bitCount)
		for (uint32 w = 0; w < wordCount; ++w)
			words[w] |= other.words[w];
	return *this;
}

BitSet& BitSet::operator^=(const BitSet& other)
{
	if (bitCount == other.bitCount)
		for (uint32 w = 0; w < wordCount; ++w)
			words[w] ^= other.words[w];
	return *this;
}

IDSet::IDSet(int32 firstId, int32 size)
    : BitSet(size > 0 ? static_cast<uint32>(size) : 0), firstId(firstId), growStep(size > 0 ? size : 0)
{
}

int32 IDSet::newId()
{
	uint32 n = 0;
	if (firstSet() < 0)
	{
		if (bitCount == 0)
			setSize(static_cast<uint32>(growStep));
		n = 0;
	}
	else
	{
		const int32 clear = firstClear();
		if (clear >= 0)
			n = static_cast<uint32>(clear);
		else
		{
			n = bitCount;
			setSize(bitCount + static_cast<uint32>(growStep));
		}
	}
	if (n >= bitCount)
		setSize(n + 1);
	words[n / 32] |= 1u << (n % 32);
	changed();
	return firstId + static_cast<int32>(n);
}

void IDSet::freeId(int32 id)
{
	if (id < firstId)
		return;
	clearBit(static_cast<uint32>(id - firstId));
}

} // namespace Morvellan
