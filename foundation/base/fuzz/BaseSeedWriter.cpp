// Seeds for the text fuzz targets: archived texts written by the project's own writers, numbers,
// dates and times as the project formats them, and texts in several code pages.
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/path/fuzz/SeedFiles.h"

#include <cstdio>

using namespace Morvellan;
using namespace Morvellan::Fuzz;

namespace {

std::vector<uint8> utf16(const String& text, std::vector<uint8> prefix)
{
	const char16* units = text.wideText();
	auto* raw = reinterpret_cast<const uint8*>(units);
	prefix.insert(prefix.end(), raw, raw + text.length() * 2);
	return prefix;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
		return 2;
	}
	const std::string root = argv[1];
	for (bool big : {false, true})
	{
		FMemoryStream stream;
		if (big)
			stream.setByteOrder(kBigEndian);
		writeStringData(stream, String("plain text"));
		writeStringData(stream, String(u"w\u00e4de \u3042"));
		writeStringData(stream, String(""));
		writeStringData8(stream, "counted", 7);
		writeSeed(root, "fuzz_string_archive_form", big ? "big" : "little", contentsOf(stream, {uint8(big)}));
	}
	{
		FMemoryStream stream;
		{
			FNewArchive archive(&stream, FArchive::kModeWrite);
			writeStringToArchive(String("archived"), archive);
			writeStringToArchive(String(u"\u00fcber"), archive);
		}
		writeSeed(root, "fuzz_string_archive_form", "archive", contentsOf(stream, {2}));
	}

	const char* numbers[] = {"12345", "-9223372036854775808", "18446744073709551615", "0x7F", "ff", "3.25e-7", "  -0.5x"};
	int32 n = 0;
	for (const char* number : numbers)
		writeSeed(root, "fuzz_number_date_scan", "number" + std::to_string(n++), bytesOf(number, {1}));
	CmDate date(17, 12, 2026);
	CmTime time;
	for (int32 style = 0; style < 3; ++style)
	{
		String text;
		if (date.toString(text, style))
			writeSeed(root, "fuzz_number_date_scan", "date" + std::to_string(style), utf16(text, {uint8(style << 1)}));
		if (time.toString(text, style))
			writeSeed(root, "fuzz_number_date_scan", "time" + std::to_string(style), utf16(text, {uint8(style << 1)}));
	}

	String sample(u"Take \u00e4\u00f6\u00fc \u3042\u3044 \u20ac 1");
	const int32 pages[] = {kCodePageMacRoman, kCodePageShiftJIS, kCodePageWindowsLatin1, kCodePageUTF8};
	const uint8 selectors[] = {1, 2, 3, 5};
	for (int32 i = 0; i < 4; ++i)
	{
		String encoded(sample);
		if (encoded.convertToNarrow(pages[i]))
			writeSeed(root, "fuzz_code_page", "page" + std::to_string(pages[i]),
			          bytesOf(std::string(encoded.narrowText(), static_cast<size_t>(encoded.length())), {selectors[i]}));
	}
	writeSeed(root, "fuzz_code_page", "utf16", utf16(sample, {5}));
	return 0;
}
