// Comparison, binary and attribute forms of the persistent identifier, and the identifier's text forms.
#include "foundation/base/objects/CmUID.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/text/String.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/text/HexDigit.h"

#include <cstdio>
#include <cstring>
#include <algorithm>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmUID, CmObject, 0)

namespace {

// The byte order of the 26-character form: the first 32-bit group and the two 16-bit groups after it
// reversed, the rest as stored. The map is its own inverse.
constexpr int kShortOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int kShortLength = 26;

} // namespace

bool CmUID::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("CmUID", true))
		return false;
	return iidEqual(data, static_cast<CmUID*>(other)->data);
}

bool CmUID::writeBinary(FArchive& archive)
{
	char8 text[33];
	toHexText(*this, text);
	String digits(text);
	bool written = writeStringToArchive(digits, archive);
	return written && archive.checkError() == 0;
}

bool CmUID::readBinary(FArchive& archive)
{
	String stored;
	if (!readStringFromArchive(stored, archive) || archive.checkError() != 0)
		return false;
	fromHexText(*this, stored.narrowText());
	return true;
}

bool CmUID::storeAttributes(FAttributes& attributes)
{
	char8 text[33];
	toHexText(*this, text);
	String digits(text);
	digits.convertToWide();
	return AttributeForms::setText(attributes, "GUID", digits);
}

bool CmUID::restoreAttributes(FAttributes& attributes)
{
	String digits;
	if (!AttributeForms::getText(attributes, "GUID", digits))
		return false;
	return fromString(digits.narrowText());
}

void toHexText(const FUID& id, char8* buffer)
{
	if (!buffer)
		return;
	const TUID& bytes = id.toTUID();
	for (int i = 0; i < 16; ++i)
		std::snprintf(buffer + 2 * i, 3, "%02X", static_cast<unsigned>(static_cast<uint8>(bytes[i])));
	buffer[32] = 0;
}

bool fromHexText(FUID& id, const char8* text)
{
	if (!text)
		return false;
	TUID bytes;
	std::memcpy(bytes, id.toTUID(), sizeof(TUID));
	std::size_t count = strnlen(text, 32);
	// An odd count leaves the terminator as the low half of the last byte, which counts as 0.
	for (std::size_t i = 0; i < count; i += 2)
	{
		int high = std::max(hexDigitValue(text[i]), 0);
		int low = i + 1 < count ? std::max(hexDigitValue(text[i + 1]), 0) : 0;
		bytes[i / 2] = static_cast<char8>((high << 4) | low);
	}
	id.copyFrom(bytes);
	return true;
}

void toHexString(const FUID& id, String& out)
{
	char8 text[33];
	id.toString(text);
	out.assign8(text);
}

void toShortText(const FUID& id, char8* buffer)
{
	if (!buffer)
		return;
	const TUID& bytes = id.toTUID();
	uint8 ordered[16];
	for (int i = 0; i < 16; ++i)
		ordered[i] = static_cast<uint8>(bytes[kShortOrder[i]]);
	for (int k = 0; k < kShortLength; ++k)
	{
		int value = 0;
		for (int b = 0; b < 5; ++b)
		{
			int bit = 5 * k + b;
			if (bit < 128 && (ordered[bit / 8] >> (bit % 8)) & 1)
				value |= 1 << b;
		}
		buffer[k] = static_cast<char8>(value < 10 ? '0' + value : 'A' + value - 10);
	}
	buffer[kShortLength] = 0;
}

void toShortString(const FUID& id, String& out)
{
	char8 text[kShortLength + 1];
	toShortText(id, text);
	out.assign8(text);
}

bool fromShortText(FUID& id, const char8* text)
{
	if (!text)
		return false;
	uint8 ordered[16] = {};
	for (int k = 0; k < kShortLength && text[k]; ++k)
	{
		int c = static_cast<uint8>(text[k]);
		int value = (c >= 'A' ? c - 55 : c - 48) & 0x1F;
		for (int b = 0; b < 5; ++b)
		{
			int bit = 5 * k + b;
			if (bit < 128 && (value >> b) & 1)
				ordered[bit / 8] |= static_cast<uint8>(1 << (bit % 8));
		}
	}
	TUID bytes;
	for (int i = 0; i < 16; ++i)
		bytes[kShortOrder[i]] = static_cast<char8>(ordered[i]);
	id.copyFrom(bytes);
	return true;
}

} // namespace Morvellan
