// The binary object archive over a stream: objects preceded by their class records, repeated
// classes and shared objects stored once and referred to by offset, every object's data framed by
// its size so that a reader can skip a class it does not know.
#pragma once

#include "foundation/base/io/FArchive.h"
#include "foundation/path/PointerOffsetMap.h"

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Morvellan {

class FNewArchive : public FArchive
{
public:
	// Offsets are taken from the stream's position now, so the archive may sit inside a larger
	// stream. With wideOffsets, offsets, markers and sizes are 64-bit.
	FNewArchive(FStream* stream, int32 mode, IArchiveErrorHook* errorHook = nullptr, bool wideOffsets = false);
	// Releases every loaded object as often as it was counted, the last one first.
	~FNewArchive() override;

	bool writeObjectImpl(CmObject* object, bool share) override;
	CmObject* readObjectImpl(const char8* expectedClass, int32 flag) override;
	int16 getClassVersion(const char8* className) override;
	bool addReference(CmObject* object) override;
	// The class record followed by an empty object.
	bool writeClass(MetaClass* record) override;
	MetaClass* readClass() override;

	bool hasWideOffsets() const { return wide; }
	int64 getStart() const { return start; }

	// Run before objects are copied by writing them through an archive and reading them back.
	using PrepareCallback = void (*)();
	static void addPrepareCallback(PrepareCallback callback);
	static void runPrepareCallbacks();

protected:
	bool isStreamOk() const override;

private:
	struct LoadedObject
	{
		int64 offset;
		CmObject* object;
		int16 referenceCount;
		// Set while the object's own data is read: a reference to it then would hold it forever.
		bool beingRead = false;
	};
	struct LoadedClass
	{
		int64 offset;
		MetaClass* record;
		int16 version; // -1: the class is not known here
		std::string name;
	};
	// What a class reference gave: the record (null for none), the first word, the size word and
	// the position where the object's data begins.
	struct ClassReference
	{
		MetaClass* record = nullptr;
		int64 word = 0;
		int16 version = 0;
		int64 size = 0;
		int64 dataStart = 0;
	};

	int32 wordSize() const { return wide ? 8 : 4; }
	bool writeWord(int64 word);
	bool readWord(int64& word);
	bool writeSize(int64 size);
	bool readSize(int64& size);
	bool writeClassName(const MetaClass* record);
	bool readClassName(std::string& name);
	bool writeClassRef(MetaClass* record);
	bool enterWritten(const void* item, int64 offset);
	MetaClass* readClassRef(ClassReference& reference);
	bool readClassRecordAt(int64 offset, LoadedClass*& entry);
	LoadedClass* enterClass(int64 offset, MetaClass* record, int16 version, const std::string& name);
	LoadedClass* findClass(int64 offset);
	LoadedObject* findObject(int64 offset);
	void removeObject(int64 offset);
	// Moves to the end of an object's data; reports kErrorFatal when it cannot get there.
	void skipTo(int64 end);
	int64 position();

	int64 start;
	bool wide;
	// The stream's end while reading (-1 when the stream cannot tell), which bounds every size read.
	int64 streamEnd = -1;
	std::vector<LoadedObject> loadedObjects;
	std::vector<LoadedClass> loadedClasses;
	PointerOffsetMap written;
	// The class, asked-for kind and made type of the last object read that passed the kind tests.
	struct KindCheck
	{
		const MetaClass* record = nullptr;
		bool hasExpected = false;
		std::string expected;
		const std::type_info* type = nullptr;

		bool sameExpected(const char8* name) const
		{
			return name ? hasExpected && expected == name : !hasExpected;
		}
		void remember(const MetaClass* r, const char8* name, const std::type_info& t)
		{
			record = r;
			hasExpected = name != nullptr;
			expected = name ? name : "";
			type = &t;
		}
	};
	KindCheck lastKind;
	// The class record of the last object written and its offset: runs of one class skip the table.
	const MetaClass* lastClass = nullptr;
	int64 lastClassOffset = 0;
};

} // namespace Morvellan
