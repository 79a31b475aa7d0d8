// Number, date and time scans of any text, 8-bit and UTF-16, from every offset the first byte
// picks; a date or time that was read is formatted again.
#include "foundation/base/fuzz/FuzzText.h"
#include "foundation/base/text/String.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"

#include <cstddef>
#include <cstdint>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1 || size > 4096)
		return 0;
	const uint8 selector = data[0];
	const std::string narrow = Fuzz::text8(data + 1, size - 1);
	const std::u16string wide = Fuzz::text16(data + 1, size - 1);
	const bool toEnd = selector & 1;
	const int32 offset = (selector >> 1) & 15;

	for (const String& text : {String(narrow.data(), static_cast<int32>(narrow.size()), false),
	                           String(wide.data(), static_cast<int32>(wide.size()), false)})
	{
		int64 i64 = 0;
		uint64 u64 = 0;
		int32 i32 = 0;
		uint32 u32 = 0;
		uint8 hex = 0;
		double number = 0;
		text.scanInt64(i64, offset, toEnd);
		text.scanUInt64(u64, offset, toEnd);
		text.scanInt32(i32, offset, toEnd);
		text.scanUInt32(u32, offset, toEnd);
		text.scanHex(hex, offset, toEnd);
		text.scanFloat(number, offset, toEnd);
	}
	int64 i64 = 0;
	uint64 u64 = 0;
	uint8 hex = 0;
	String::scanInt64Text(narrow.c_str(), i64, toEnd);
	String::scanUInt64Text(narrow.c_str(), u64, toEnd);
	String::scanHexText(narrow.c_str(), hex, toEnd);
	String::scanInt64Text16(wide.c_str(), i64, toEnd);
	String::scanUInt64Text16(wide.c_str(), u64, toEnd);
	String::scanHexText16(wide.c_str(), hex, toEnd);

	String out;
	CmDate date;
	if (date.fromString(wide.c_str()))
		date.toString(out, selector & 3);
	CmTime time;
	if (time.fromString(String(wide.data(), static_cast<int32>(wide.size()), false)))
		time.toString(out, selector & 3);
	CmTime time8;
	if (time8.fromString(String(narrow.data(), static_cast<int32>(narrow.size()), false)))
		time8.toString(out, 0);
	return 0;
}
