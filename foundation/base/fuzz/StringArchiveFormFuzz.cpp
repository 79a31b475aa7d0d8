// The archived forms of texts read from any bytes: the first byte picks the byte order and whether
// the texts are read straight from the stream or through the object archive; each text read is
// written back and must read back the same.
#include "foundation/base/text/String.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const uint8 selector = data[0];
	std::vector<uint8> bytes(data + 1, data + size);
	FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
	if (selector & 1)
		stream.setByteOrder(kBigEndian);
	FNewArchive archive(&stream, FArchive::kModeRead);
	for (int i = 0; i < 8; ++i)
	{
		String text;
		bool read = (selector & 2) ? readStringFromArchive(text, archive) : readStringData(text, stream);
		if (!read)
			break;
		FMemoryStream again;
		if (selector & 1)
			again.setByteOrder(kBigEndian);
		if (!writeStringData(again, text))
			continue;
		again.rewind();
		String back;
		if (!readStringData(back, again))
			std::abort();
		// An 8-bit text that starts with the bytes of the UTF-8 mark reads back as UTF-8 text after
		// the mark: the stored form cannot tell the two apart.
		const bool markFirst = !text.isWide() && text.length() >= 3 && std::memcmp(text.narrowText(), "\xEF\xBB\xBF", 3) == 0;
		if (!markFirst && back.length() != text.length())
			std::abort();
	}
	return 0;
}
