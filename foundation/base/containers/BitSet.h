// A growable set of bits in 32-bit words with a change hook that derived classes override, and the
// id set that hands out the lowest free small integer id.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

// Bits of the last word at or above the size are padding: the bit queries look only below the size,
// while comparison, the word-wise operations, setAll and getWord see whole words.
class BitSet
{
public:
	BitSet() = default;
	explicit BitSet(uint32 bits) { setSize(bits); }
	BitSet(const BitSet& other);
	BitSet& operator=(const BitSet& other);
	virtual ~BitSet();

	// Called once for every change of a bit (and once for each bit cleared by shrinking in place).
	virtual void changed() {}

	// Reallocates when the number of words changes (copying the words kept); otherwise clears the bits
	// from n up to the old size one by one.
	void setSize(uint32 n);
	uint32 getSize() const { return bitCount; }
	uint32 getWordCount() const { return wordCount; }

	// Setting or clearing a bit at or beyond the size first grows the set to n + 1 bits.
	void setBit(uint32 n);
	void clearBit(uint32 n);
	void toggleBit(uint32 n);
	void clearAll();
	void setAll();

	bool getBit(uint32 n) const;
	bool isEmpty() const;
	// Set bits among the first n (all for -1).
	int32 count(int32 n = -1) const;
	// -2 for a set of size 0, -1 when there is no such bit.
	int32 firstSet() const;
	int32 firstClear() const;
	int32 lastSet() const;

	uint32 getWord(uint32 index) const { return index < wordCount ? words[index] : 0; }
	void setWord(uint32 index, uint32 value)
	{
		if (index < wordCount)
			words[index] = value;
	}

	bool operator==(const BitSet& other) const;
	bool operator!=(const BitSet& other) const { return !(*this == other); }
	// Word by word when both sizes are equal; nothing otherwise.
	BitSet& operator&=(const BitSet& other);
	BitSet& operator|=(const BitSet& other);
	BitSet& operator^=(const BitSet& other);

protected:
	static uint32 wordsFor(uint32 bits) { return bits / 32 + (bits % 32 ? 1 : 0); }
	void growFor(uint32 n);

	uint32 bitCount = 0;
	uint32 wordCount = 0;
	uint32* words = nullptr;
};

class IDSet : BitSet
{
public:
	// Ids from firstId on; the set grows by size bits when every id is taken.
	IDSet(int32 firstId, int32 size);

	int32 newId();
	void freeId(int32 id);
	bool isUsed(int32 id) const { return id >= firstId && getBit(static_cast<uint32>(id - firstId)); }

private:
	int32 firstId;
	int32 growStep;
};

} // namespace Morvellan
