// The string archive form: the one way texts are stored in binary object archives.
#include "foundation/base/text/StringArchiveForm.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/base/io/FArchive.h"

#include <cstring>
#include <vector>

namespace Morvellan {

namespace {

const uint8 kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

} // namespace

bool writeStringData8(FStreamer& streamer, const char8* text, int32 n)
{
	if (!text)
		n = 0;
	else if (n < 0)
		n = static_cast<int32>(std::strlen(text));
	int32 stored = n > 0 ? n + 1 : 0;
	if (!streamer.writeInt32(stored))
		return false;
	return stored == 0 || streamer.writeRaw(text, stored) == stored;
}

bool writeStringData16(FStreamer& streamer, const char16* text, int32 n)
{
	if (text && n < 0)
		n = ConstString::strlen16(text);
	if (!text || n < 1)
		return streamer.writeInt32(0);
	String utf8(text, n, false);
	if (!utf8.convertToMultiByte(kCodePageUTF8) || utf8.isWide())
		return false;
	const char8* bytes = utf8.narrowText();
	int32 stored = utf8.length() + 1;
	streamer.writeInt32(stored + 3);
	bool ok = streamer.writeRaw(bytes, stored) == stored;
	return streamer.writeRaw(kUtf8Mark, 3) == 3 && ok;
}

bool writeStringData(FStreamer& streamer, const String& string)
{
	if (string.isWide())
		return writeStringData16(streamer, string.wideText(), string.length());
	if (string.isEmpty())
		return streamer.writeInt32(0);
	return writeStringData8(streamer, string.narrowText(), string.length());
}

bool readStringData(String& string, FStreamer& streamer)
{
	int32 stored = 0;
	bool lengthRead = streamer.readInt32(stored);
	if (!lengthRead || stored >= kMaxStoredStringLength)
	{
		streamer.seek(lengthRead ? stored : 0, 1);
		return false;
	}
	string.assign8("", 0);
	if (stored <= 0)
		return true;

	// Most stored texts are names and short values: those are read on the stack.
	char8 local[256];
	std::vector<char8> heap;
	char8* bytes = local;
	if (stored > static_cast<int32>(sizeof local))
	{
		heap.resize(static_cast<size_t>(stored));
		bytes = heap.data();
	}
	if (streamer.readRaw(bytes, stored) != stored)
		return false;

	const char8* text = bytes;
	int32 length = stored - 1;
	bool isUtf8 = false;
	if (stored > 3 && std::memcmp(text + stored - 3, kUtf8Mark, 3) == 0)
	{
		isUtf8 = true;
		length = stored - 4;
	}
	else if (stored > 3 && std::memcmp(text, kUtf8Mark, 3) == 0)
	{
		isUtf8 = true;
		text += 3;
		length = stored - 4;
	}
	// Data stored without its zero keeps its last byte.
	if (text[length] != 0)
		++length;
	string.assign8(text, length, false);
	if (isUtf8)
		return string.convertToWide(kCodePageUTF8);
	return true;
}

bool writeStringToArchive(const String& string, FArchive& archive)
{
	return writeStringData(archive.getStreamer(), string);
}

bool readStringFromArchive(String& string, FArchive& archive)
{
	return readStringData(string, archive.getStreamer());
}

} // namespace Morvellan
