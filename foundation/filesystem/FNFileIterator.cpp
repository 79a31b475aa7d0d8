// Lists the entries of one folder on disk with scandir, in the order the file system keeps them.
#include "foundation/filesystem/FNFileIterator.h"

#include "foundation/path/FNPath.h"
#include "foundation/path/linux/ProgramFolders.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace Morvellan {

namespace {

// Files, folders, links and entries whose type the file system does not report; never pipes,
// devices or sockets.
int keepEntry(const dirent* entry)
{
	switch (entry->d_type)
	{
	case DT_UNKNOWN:
	case DT_DIR:
	case DT_REG:
	case DT_LNK:
		return 1;
	default:
		return 0;
	}
}

// The name as shown: its UTF-8 decoded, each byte that is not part of a valid sequence shown as U+FFFD.
// The entry itself is reached through its bytes, never through this text.
String shownName(const char8* bytes)
{
	String text;
	if (text.fromUTF8(bytes))
		return text;
	std::u16string units;
	const auto* at = reinterpret_cast<const unsigned char*>(bytes);
	while (*at)
	{
		unsigned char lead = *at;
		int32 length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
		uint32 c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
		bool valid = length > 0;
		for (int32 i = 1; valid && i < length; ++i)
		{
			valid = (at[i] & 0xC0) == 0x80;
			c = (c << 6) | (at[i] & 0x3F);
		}
		static constexpr uint32 kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
		if (valid && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
			valid = false;
		if (!valid)
		{
			units.push_back(u'\uFFFD');
			++at;
			continue;
		}
		if (c >= 0x10000)
		{
			units.push_back(static_cast<char16>(0xD800 + ((c - 0x10000) >> 10)));
			units.push_back(static_cast<char16>(0xDC00 + ((c - 0x10000) & 0x3FF)));
		}
		else
			units.push_back(static_cast<char16>(c));
		at += length;
	}
	text.assignWide(units.c_str(), static_cast<int32>(units.size()));
	return text;
}

} // namespace

FNFileIterator::FNFileIterator(FNPath* folderPath, bool resolve, bool skipDetection)
: FFileIterator(folderPath), entry(new FNPath(FPath::kFile)), resolveAliases(resolve), skipTypeDetection(skipDetection)
{
	if (!folderPath)
		return;
	char8 text[FNPath::kNativePathBytes];
	folderPath->getNativePath(text);
	if (!text[0])
		return;
	count = ::scandir(text, &entries, &keepEntry, nullptr);
	if (count < 0)
		entries = nullptr;
	folderText = text;
	if (folderText.back() != '/')
		folderText += '/';
	FNPath placeholder(ConstString(u"undefined"), *folderPath, FPath::kFile);
	*entry = placeholder;
}

FNFileIterator::~FNFileIterator()
{
	for (int32 i = 0; i < count; ++i)
		std::free(entries[i]);
	std::free(entries);
	entry->release();
}

FPath* FNFileIterator::current()
{
	for (; cursor <= count; ++cursor)
	{
		const char8* name = entries[cursor - 1]->d_name;
		if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
			continue;

		// Names are shown precomposed, however the file system stored them; the entry keeps the bytes it has on
		// disk, because this system compares names byte by byte and finds a decomposed name only as such.
		String unicodeName = shownName(name);
		unicodeName.convertToWide();
		unicodeName.normalize(0);
		entry->setName(unicodeName);
		std::string onDisk = folderText;
		onDisk += name;
		entry->setDiskText(std::string());
		char8 text[FNPath::kNativePathBytes];
		entry->getNativePath(text);
		if (onDisk != text)
			entry->setDiskText(onDisk);
		if (onDisk.size() >= static_cast<std::size_t>(FNPath::kNativePathBytes))
			return nullptr;

		entry->setFlags(0);
		entry->setFileType(FFileType());
		struct stat info;
		struct stat linkInfo;
		bool examined = ::stat(onDisk.c_str(), &info) == 0;
		bool isLink = ::lstat(onDisk.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
		if (!examined)
			continue; // a dangling link, or gone since the listing
		if (S_ISDIR(info.st_mode))
			entry->setKindWord(FPath::kFolder);
		else if (S_ISREG(info.st_mode))
			entry->setKindWord(FPath::kFile);
		else
			continue;
		if (isLink)
			entry->setKindWord(FPath::kLink);
		entry->setSizeField(static_cast<int32>(static_cast<uint32>(info.st_size)));

		if (!skipTypeDetection)
			entry->detectFileType(true);
		if (name[0] == '.')
			entry->setFlags(entry->getFlags() | FPath::kHidden);
		if (entry->getKindWord() == FPath::kFolder && ProgramFolders::isPackage(onDisk.c_str()))
			entry->setKindWord(FPath::kPackage);
		if (entry->getKindWord() != FPath::kFolder)
		{
			const char8* dot = std::strrchr(text, '.');
			const char8* slash = std::strrchr(text, '/');
			if (dot && dot > slash)
			{
				String extension;
				if (extension.fromUTF8(dot + 1))
				{
					// Set on a copy: asking the path for its type would detect it from the content.
					FFileType type(entry->peekFileType());
					type.setDosType(extension);
					entry->setFileType(type);
				}
			}
		}
		// The system has no alias files; resolveAliases has nothing to follow.
		return entry;
	}
	return nullptr;
}

FPath* FNFileIterator::next()
{
	FPath* result = current();
	if (result)
		++cursor;
	return result;
}

} // namespace Morvellan
