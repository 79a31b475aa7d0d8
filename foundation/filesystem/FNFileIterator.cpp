// Lists the entries of one folder on disk with scandir, in the order the file system keeps them.
#include "foundation/filesystem/FNFileIterator.h"

#include "foundation/path/FNPath.h"
#include "foundation/path/linux/ProgramFolders.h"

#include <cstdlib>
#include <cstring>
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

		// Names come back precomposed, however the file system stored them.
		String unicodeName;
		if (!unicodeName.fromUTF8(name))
			continue;
		unicodeName.convertToWide();
		unicodeName.normalize(0);
		entry->setName(unicodeName);
		char8 text[FNPath::kNativePathBytes];
		entry->getNativePath(text);
		if (!text[0])
			return nullptr;

		entry->setFlags(0);
		entry->setFileType(FFileType());
		// The item is examined under the name it has on disk: this system compares names byte by
		// byte, so a decomposed name is not found under its precomposed form.
		std::string onDisk = folderText;
		onDisk += name;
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
