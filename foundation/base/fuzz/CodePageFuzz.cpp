// Code-page conversions of any bytes: the first byte picks the code page and the direction; bytes
// are decoded (counted, never read past), converted in place both ways, encoded back with and
// without a substitute, and normalized in every form.
#include "foundation/base/fuzz/FuzzText.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || size > 8192)
		return 0;
	static const int32 kCodePages[] = {kCodePageDefault, kCodePageMacRoman, kCodePageShiftJIS, kCodePageWindowsLatin1,
	                                   kCodePageMacCentralEurope, kCodePageUTF8, 1250, 1251, 936, 949, 950, 28591, -1, 12345};
	const uint8 selector = data[0];
	const int32 codePage = kCodePages[(selector & 15) % (sizeof(kCodePages) / sizeof(kCodePages[0]))];
	const uint32 encoding = TextEncoding::fromCodePage(codePage);
	// Counted bytes in a block of their own, so that any read past them is seen.
	const size_t count = size - 1;
	std::unique_ptr<char8[]> bytes(new char8[count ? count : 1]);
	std::memcpy(bytes.get(), data + 1, count);

	std::u16string decoded;
	TextCodec::decode(bytes.get(), count, encoding, decoded);
	String fromPage(bytes.get(), codePage, static_cast<int32>(count), false);
	String copy(fromPage);
	copy.convertToNarrow(codePage);
	copy.convertToWide(codePage);

	const std::u16string units = Fuzz::text16(data + 1, count);
	std::vector<char8> out(units.size() * 4 + 8);
	TextCodec::encode(units.data(), units.size(), encoding, out.data(), out.size(), (selector & 16) ? '?' : 0);
	TextCodec::encode(units.data(), units.size(), encoding, out.data(), units.size() / 2, '?');
	String wide(units.data(), static_cast<int32>(units.size()), false);
	wide.convertToNarrow(codePage);
	for (int32 form = 0; form < 4; ++form)
	{
		std::u16string text = units;
		if (TextCodec::normalize(text, form))
			TextCodec::isNormalized(text.data(), text.size(), form);
	}
	for (size_t i = 0; i < units.size() && i < 64; ++i)
	{
		char8 one[9] = {};
		TextEncoding::char16ToChar8(units[i], one);
		char8 single = 0;
		TextEncoding::char16ToOneByte(units[i], single);
	}
	for (size_t i = 0; i < count && i < 64; ++i)
		TextEncoding::char8ToChar16(bytes[i]);
	return 0;
}
