// The binary attribute archive: one attribute set with everything nested in it, written into and
// read from a stream in a compact tagged layout, objects written once and referred to by id.
#pragma once

#include "foundation/archive/FAttributeArchiveBase.h"

namespace Morvellan {

class ArchiveReadObjects;
class ArchiveWrittenObjects;
class FArchive;
class FStreamer;
class FMemoryStream;
class FObjectList;
class FStringList;
class FSubList;
class FXmlInstance;

class FBinArchive : public FAttributeArchiveBase
{
public:
	// Object codes of an entry of object kind.
	enum : uint16
	{
		kCodeObjects = 1,
		kCodeIntList = 2,
		kCodeFloatList = 3,
		kCodeStringList = 4,
		kCodeStringListUtf8 = 41,
		kCodeSubList = 5,
		kCodeAttributes = 6,
		kCodeBinary = 7,
		kCodeObject = 8,
		kCodeInstance = 20,
		kCodeReference = 21,
		kCodeNamedObjects = 101,
		kCodeNamedObject = 108,
		kCodeRecordList = 201
	};

	// Nested sets deeper than this are taken for damage when reading.
	static constexpr int32 kMaxNestingDepth = 512;

	// objectArchive: the binary object archive being read, for the legacy object codes; may be null.
	FBinArchive(FStream* stream, int32 mode, FArchive* objectArchive = nullptr);

	bool writeAttributes(FAttributes& attributes, ArchiveWrittenObjects& written);
	bool writeAttributeList(FAttributes& attributes);
	bool writeObjectRecord(CmObject* object, ArchiveWrittenObjects& written);

	// Appends the entries read to the target.
	bool readAttributes(FAttributes& target, ArchiveReadObjects& read);
	// Then resolves the references read.
	bool readAttributeList(FAttributes& target);
	// A new instance (the caller's reference) or null.
	FXmlInstance* readObjectRecord(ArchiveReadObjects& read);

private:
	FStreamer& streamer() const;
	bool writeObjectValue(CmObject* object, ArchiveWrittenObjects& written);
	// Code 20 and the record at an object's first occurrence, code 21 and its id afterwards.
	bool writeObjectOrReference(CmObject* object, ArchiveWrittenObjects& written);
	bool readObjectEntry(FAttributes& target, const char8* name, ArchiveReadObjects& read);
	// The readers of the object entry's kinds; the lists get their count read and checked by readCount.
	bool readCount(int32& count, int64 itemSize);
	bool readNumberList(FAttributes& target, const char8* name, bool floats);
	bool readStringList(FStringList& list, int32 count, bool utf8);
	bool readSubList(FSubList& list, int32 count, ArchiveReadObjects& read);
	// Null when the block is refused or cut short.
	FMemoryStream* readBinaryBlock();
	// Code 20 (an instance record) or 21 (a reference by id); null when it cannot be read.
	CmObject* readInstanceOrReference(uint16 code, ArchiveReadObjects& read);
	// Items of other codes than 20 and 21 are passed over.
	bool readRecordList(FObjectList& list, int32 count, ArchiveReadObjects& read);
	bool readObjectList(FObjectList& list, int32 count, bool named, ArchiveReadObjects& read);
	bool readNestedAttributes(FAttributes& target, ArchiveReadObjects& read);
	// Reads a class name and an attribute list and makes the object at once; null when skipped.
	bool readNamedObject(CmObject*& object, ArchiveReadObjects& read);
	bool readLegacyObject(CmObject*& object);
	// False when count items of at least itemSize bytes cannot be in the rest of the stream.
	bool countFits(int32 count, int64 itemSize);

	FArchive* objectArchive;
	int32 depth = 0;
};

} // namespace Morvellan
