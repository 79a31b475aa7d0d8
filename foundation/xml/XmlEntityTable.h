// The character-entity table of the XML parser and writers: 130 named characters with their
// Mac OS Roman and ISO 8859-1 codes, and the per-byte output table the 8-bit escaper uses.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

struct XmlEntity
{
	const char8* name;
	uint8 macRomanCode;
	uint8 latin1Code;
	bool escape; // always written as a reference, even below 0x80
};

class XmlEntityTable
{
public:
	static constexpr int32 kRowCount = 130;
	static constexpr int32 kLongestName = 6;

	static const XmlEntity& row(int32 index);
	// The first row with exactly this name (length n, or up to the terminator when n < 0), or null.
	static const XmlEntity* find(const char8* name, int32 n = -1);
	// The row a byte is written as in entity mode, or null when the byte has no named form.
	// Builds the output table on first use.
	static const XmlEntity* outputEntry(uint8 byte);
	// All 256 of them at once, for writers that look up every byte of a text.
	static const XmlEntity* const* outputTable();
};

// Builds the per-byte output table (once; later calls do nothing). Always true.
bool buildXmlEntityOutputTable();

} // namespace Morvellan
