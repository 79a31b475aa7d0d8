// The XML attribute archive: an attribute set, or the archive's two root lists, written as an XML
// document with carriage-return line ends and read back through the classic parser; and the settings
// files of the settings folder that hold one such document each.
#pragma once

#include "foundation/archive/FAttributeArchiveBase.h"

namespace Morvellan {

class ConstString;
class FFileType;
class FStream;

class FXmlArchive : public FAttributeArchiveBase
{
public:
	// Objects of entries nested deeper than this are written after the main content.
	static constexpr int32 kMaxInPlaceDepth = 7;
	// Texts whose escaped form is longer than this are written as element content, not as an
	// attribute value.
	static constexpr int32 kMaxAttributeValueBytes = 2047;
	// Deeper element nesting is refused on writing and reading, so that neither can exhaust the stack.
	static constexpr int32 kMaxNestingDepth = 256;
	// Minimum size of the pooled line buffers.
	static constexpr uint32 kLineBufferSize = 1024;

	// mode: kModeWrite or kModeRead. The stream is not owned.
	FXmlArchive(FStream* stream, int32 mode);
	// Empties the line-buffer pool.
	~FXmlArchive() override;

	// A single-object document: the root element holds the entries of the list.
	bool writeObject(const char8* rootName, FAttributes& attributes);
	// A root-objects document of the two root lists.
	bool writeRootObjects(const char8* rootName);
	// True when the document parsed and its root element has this name; entries are appended.
	bool readObject(const char8* rootName, FAttributes& target);
	bool readRootObjects(const char8* rootName);

	// Object documents: root objects registered with addRootObject are written and read by identity.
	bool writeDocument(const char8* rootName) { return writeRootObjects(rootName); }
	bool readDocument(const char8* rootName) { return readRootObjects(rootName); }
	// Lets the object restore itself from the stored attributes of the root object of that name
	// (or of the root kept by value under that name).
	bool restoreRootObject(const char8* name, CmObject* object);

	// The object stores itself and is written as the root element; false when it refuses.
	static bool writeObjectToStream(FStream* stream, const char8* rootName, CmObject* object);
	// Reads the root into a fresh list and lets the object restore itself from it.
	static bool restoreObject(FStream* stream, const char8* rootName, CmObject* object);

	// ---- settings files: NAME.xml in the settings folder, NAME.xml in the resource folder as the
	// fallback for reading.
	// ask: whether to ask before replacing a file; this program never asks.
	static bool storeObjectToFile(const ConstString& fileName, const char8* rootName, CmObject* object,
								  int32 ask = 0);
	static bool storeAttributesToFile(const ConstString& fileName, const char8* rootName, FAttributes& attributes);
	static bool restoreObjectFromFile(const ConstString& fileName, const char8* rootName, CmObject* object);
	static bool restoreAttributesFromFile(const ConstString& fileName, const char8* rootName, FAttributes& target);
	static bool settingsFileExists(const ConstString& fileName);
	static bool removeSettingsFile(const ConstString& fileName);
	static bool renameSettingsFile(const ConstString& fileName, const ConstString& newName);
	static bool backupSettingsFile(const ConstString& fileName);
	static bool restoreSettingsFileBackup(const ConstString& fileName);
	// A stream to read, from the settings folder or else the resource folder; the caller closes it
	// through the file system. Null when neither file can be opened.
	static FStream* openSettingsFile(const ConstString& fileName);

	// The names other parts of the program use for the same operations.
	static bool fileExists(const ConstString& fileName) { return settingsFileExists(fileName); }
	static bool trashFile(const ConstString& fileName, const ConstString& newName)
	{
		return renameSettingsFile(fileName, newName);
	}
	static bool backupFile(const ConstString& fileName) { return backupSettingsFile(fileName); }
	static bool restoreBackupFile(const ConstString& fileName) { return restoreSettingsFileBackup(fileName); }

	// "xml" and "xml.backup"; neither is registered as a known file type.
	static const FFileType& getSettingsFileType();
	static const FFileType& getSettingsBackupFileType();

	// Releases every pooled line buffer.
	static void trimLineBufferPool();
};

} // namespace Morvellan
