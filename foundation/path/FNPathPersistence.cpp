// Native paths in binary archives and attribute sets, including the older stored forms whose folder
// parts used "\" as their separator.
#include "foundation/path/FNPath.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/path/PathAttributes.h"

namespace Morvellan {

namespace {

constexpr char16 kSlash = u'/';

// What the stored folder part looks like.
enum PathType : int32
{
	kClassicRecordPath = 0, // a classic file record follows instead of a folder part
	kBackslashPath = 1,
	kSlashPath = 2
};

// Bytes of the classic file record of path type 0: volume, folder id and name length words and a
// 32-byte name, none of which has a meaning on this system.
constexpr uint32 kClassicRecordBytes = 2 + 4 + 2 + 32;

// Turns a folder part stored with "\" separators into the "/" form.
void convertBackslashes(String& text)
{
	// The default code page is Shift-JIS exactly when the user interface is Japanese; it would read
	// the byte "\" as the yen sign, so the bytes are replaced before the text is decoded.
	if (!text.isWide() && TextEncoding::getDefaultEncoding() == kTextEncodingShiftJIS_X0213)
		text.replaceChars8("\\", '/');
	text.convertToWide();
	text.replaceChars(u"\\", kSlash);
}

} // namespace

void FNPath::appendFolderSeparator()
{
	if (!folder.isEmpty() && folder.getChar16(folder.length() - 1) != kSlash && !name.isEmpty())
		folder.appendChar16(kSlash);
}

bool FNPath::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	writeStringToArchive(name, archive);
	fileType.writeBinary(archive);
	streamer.writeInt32(kSlashPath);
	streamer.writeInt16(static_cast<int16>(kind));
	writeStringToArchive(folder, archive);
	return archive.checkError() == 0;
}

bool FNPath::readBinary(FArchive& archive)
{
	String readName;
	if (!readStringFromArchive(readName, archive))
		return true;
	name.take(readName);

	FStreamer& streamer = archive.getStreamer();
	fileType.readBinary(archive);
	int32 pathType = -1;
	if (!streamer.readInt32(pathType))
		pathType = -1;
	int16 kindWord = 0;
	if (streamer.readInt16(kindWord))
		kind = static_cast<uint16>(kindWord);

	String readFolder(u"");
	switch (pathType)
	{
	case kSlashPath:
		readStringFromArchive(readFolder, archive);
		break;
	case kBackslashPath:
		if (readStringFromArchive(readFolder, archive))
			convertBackslashes(readFolder);
		break;
	case kClassicRecordPath:
		streamer.skip(kClassicRecordBytes);
		break;
	default:
		break;
	}
	folder.take(readFolder);
	appendFolderSeparator();
	return true;
}

bool FNPath::storeAttributes(FAttributes& attributes)
{
	if (!name.isEmpty())
		PathAttributes::setText(attributes, "Name", name);
	if (!folder.isEmpty())
		PathAttributes::setText(attributes, "Path", folder);
	if (kind != 0)
		PathAttributes::setInt(attributes, "Type", kind);
	if (!isFolder() && fileType.isValid())
		PathAttributes::storeNested(attributes, "FileType", fileType);
	PathAttributes::setInt(attributes, "PathType", kSlashPath);
	return true;
}

bool FNPath::restoreAttributes(FAttributes& attributes)
{
	String text(u"");
	PathAttributes::getText(attributes, "Name", text);
	name.take(text);
	text.assign(ConstString(u""));
	PathAttributes::getText(attributes, "Path", text);
	int64 value = 0;
	kind = PathAttributes::getInt(attributes, "Type", value) ? static_cast<uint16>(value) : uint16(kFile);
	if (!isFolder())
		PathAttributes::restoreNested(attributes, "FileType", fileType);

	int64 pathType = kBackslashPath;
	PathAttributes::getInt(attributes, "PathType", pathType);
	if (pathType == kBackslashPath)
		convertBackslashes(text);
	folder.take(text);
	appendFolderSeparator();
	return true;
}

} // namespace Morvellan
