// Writing and reading object graphs with class and object back-references and size-framed data.
#include "foundation/path/FNewArchive.h"

#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/stream/FStream.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <limits>

namespace Morvellan {

namespace {

constexpr int64 kNewClassWord = -1;
constexpr int64 kAncestorClassWord = -2;
constexpr int64 kMaxNarrowOffset = 0x7FFFFFFF;
constexpr int64 kWideHighBit = static_cast<int64>(0x8000000000000000ull);
constexpr int32 kMaxClassNameLength = 262144;
constexpr size_t kInitialObjectRoom = 4096;
constexpr size_t kInitialClassRoom = 100;

std::vector<FNewArchive::PrepareCallback>& prepareCallbacks()
{
	static std::vector<FNewArchive::PrepareCallback> callbacks;
	return callbacks;
}

const char8* storedName(const MetaClass* record)
{
	return record->storageName ? record->storageName : record->className;
}

} // namespace

FNewArchive::FNewArchive(FStream* stream, int32 mode, IArchiveErrorHook* errorHook, bool wideOffsets)
: FArchive(stream, mode, errorHook), start(0), wide(wideOffsets)
{
	if (stream)
		start = std::max<int64>(0, streamer->tell());
	if (mode == kModeRead)
	{
		loadedObjects.reserve(kInitialObjectRoom);
		loadedClasses.reserve(kInitialClassRoom);
		if (stream)
		{
			int64 end = streamer->seek(0, 2);
			if (streamer->seek(start, 0) == start)
				streamEnd = end;
		}
	}
}

FNewArchive::~FNewArchive()
{
	for (auto entry = loadedObjects.rbegin(); entry != loadedObjects.rend(); ++entry)
		for (int16 i = 0; i < entry->referenceCount; ++i)
			entry->object->release();
}

void FNewArchive::addPrepareCallback(PrepareCallback callback)
{
	if (callback)
		prepareCallbacks().push_back(callback);
}

void FNewArchive::runPrepareCallbacks()
{
	for (PrepareCallback callback : prepareCallbacks())
		callback();
}

bool FNewArchive::isStreamOk() const
{
	return stream && stream->isOk();
}

int64 FNewArchive::position()
{
	return streamer->tell();
}

// ---- words and sizes ---------------------------------------------------------------------------

bool FNewArchive::writeWord(int64 word)
{
	if (wide)
		return streamer->writeInt64(word);
	return streamer->writeInt32(static_cast<int32>(static_cast<uint32>(static_cast<uint64>(word))));
}

bool FNewArchive::readWord(int64& word)
{
	if (wide)
		return streamer->readInt64(word);
	int32 narrow = 0;
	if (!streamer->readInt32(narrow))
		return false;
	word = narrow;
	return true;
}

bool FNewArchive::writeSize(int64 size)
{
	if (wide)
		return streamer->writeInt64(size);
	return streamer->writeUInt32(static_cast<uint32>(size));
}

bool FNewArchive::readSize(int64& size)
{
	if (wide)
	{
		if (!streamer->readInt64(size) || size < 0)
			return false;
	}
	else
	{
		uint32 narrow = 0;
		if (!streamer->readUInt32(narrow))
			return false;
		size = narrow;
	}
	// No object's data can reach beyond the stream; a larger size is damage, not data.
	const int64 here = position();
	if (here < 0 || size > std::numeric_limits<int64>::max() - here)
		return false;
	return streamEnd < 0 || size <= streamEnd - here;
}

bool FNewArchive::writeClassName(const MetaClass* record)
{
	return streamer->writeStr8(storedName(record)) && streamer->writeInt16(record->version);
}

bool FNewArchive::readClassName(std::string& name)
{
	int32 length = 0;
	if (!streamer->readInt32(length) || length < 1 || length > kMaxClassNameLength)
		return false;
	if (streamEnd >= 0 && length > streamEnd - position())
		return false;
	std::vector<char8> bytes(static_cast<size_t>(length));
	if (streamer->readRaw(bytes.data(), length) != length)
		return false;
	name.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
	return true;
}

// ---- writing -----------------------------------------------------------------------------------

bool FNewArchive::enterWritten(const void* item, int64 offset)
{
	if (offset < 0 || (!wide && offset > kMaxNarrowOffset))
	{
		reportError(kErrorOutOfBoundObjectID, nullptr);
		return false;
	}
	written.set(item, offset);
	return true;
}

bool FNewArchive::writeClassRef(MetaClass* record)
{
	if (record == lastClass)
		return writeWord((wide ? kWideHighBit : 0x80000000ll) | lastClassOffset);
	if (const int64* known = written.find(record))
	{
		lastClass = record;
		lastClassOffset = *known;
		return writeWord((wide ? kWideHighBit : 0x80000000ll) | *known);
	}

	bool ok = true;
	for (MetaClass* ancestor = record->parent; ancestor && !written.find(ancestor); ancestor = ancestor->parent)
	{
		int64 offset = position() - start;
		ok = writeWord(kAncestorClassWord) && writeClassName(ancestor) && ok;
		ok = enterWritten(ancestor, offset) && ok;
	}
	int64 offset = position() - start;
	ok = writeWord(kNewClassWord) && writeClassName(record) && ok;
	return enterWritten(record, offset) && ok;
}

bool FNewArchive::writeObjectImpl(CmObject* object, bool share)
{
	if (checkError() != kErrorNone)
		return false;
	if (!object)
		return writeWord(0);
	if (share)
	{
		if (const int64* known = written.find(object))
			return writeWord(*known);
	}

	MetaClass* record = object->metaClass();
	if (!record)
	{
		reportError(kErrorFatal, object->className());
		return false;
	}
	// A failure here is in the error code, which the object's own check after its fields sees.
	writeClassRef(record);
	int64 sizePosition = position();
	writeSize(0);
	if (share && !enterWritten(object, sizePosition - start))
		return false;

	if (!object->writeBinary(*this))
	{
		if (checkError() == kErrorNone)
			reportError(kErrorFatal, storedName(record));
		return false;
	}
	int64 end = position();
	int64 size = end - sizePosition - wordSize();
	// A 32-bit size word cannot frame more; storing it cut would desynchronise every reader.
	if (!wide && size > static_cast<int64>(UINT32_MAX))
	{
		reportError(kErrorFatal, storedName(record));
		return false;
	}
	if (size >= 0)
	{
		if (streamer->seek(sizePosition, 0) != sizePosition || !writeSize(size) || streamer->seek(end, 0) != end)
		{
			reportError(kErrorFatal, storedName(record));
			return false;
		}
	}
	return true;
}

bool FNewArchive::writeClass(MetaClass* record)
{
	if (!record)
		return false;
	bool ok = writeClassRef(record);
	writeSize(0);
	return ok;
}

// ---- reading -----------------------------------------------------------------------------------

FNewArchive::LoadedClass* FNewArchive::enterClass(int64 offset, MetaClass* record, int16 version, const std::string& name)
{
	auto at = std::lower_bound(loadedClasses.begin(), loadedClasses.end(), offset,
	                           [](const LoadedClass& entry, int64 key) { return entry.offset < key; });
	if (at != loadedClasses.end() && at->offset == offset)
		*at = LoadedClass{offset, record, version, name};
	else
		at = loadedClasses.insert(at, LoadedClass{offset, record, version, name});
	return &*at;
}

FNewArchive::LoadedClass* FNewArchive::findClass(int64 offset)
{
	auto at = std::lower_bound(loadedClasses.begin(), loadedClasses.end(), offset,
	                           [](const LoadedClass& entry, int64 key) { return entry.offset < key; });
	return at != loadedClasses.end() && at->offset == offset ? &*at : nullptr;
}

FNewArchive::LoadedObject* FNewArchive::findObject(int64 offset)
{
	auto at = std::lower_bound(loadedObjects.begin(), loadedObjects.end(), offset,
	                           [](const LoadedObject& entry, int64 key) { return entry.offset < key; });
	return at != loadedObjects.end() && at->offset == offset ? &*at : nullptr;
}

void FNewArchive::removeObject(int64 offset)
{
	auto at = std::lower_bound(loadedObjects.begin(), loadedObjects.end(), offset,
	                           [](const LoadedObject& entry, int64 key) { return entry.offset < key; });
	if (at != loadedObjects.end() && at->offset == offset)
		loadedObjects.erase(at);
}

void FNewArchive::skipTo(int64 end)
{
	if ((streamEnd >= 0 && end > streamEnd) || streamer->seek(end, 0) != end)
		reportError(kErrorFatal, nullptr);
}

bool FNewArchive::readClassRecordAt(int64 offset, LoadedClass*& entry)
{
	entry = nullptr;
	int64 here = position();
	// Class records always precede their references.
	// Compared before adding: an offset near the top of the range would overflow the sum.
	if (offset < 0 || here < start || offset >= here - start || streamer->seek(start + offset, 0) != start + offset)
		return false;
	int64 word = 0;
	std::string name;
	int16 version = 0;
	bool read = readWord(word) && (word == kNewClassWord || word == kAncestorClassWord) && readClassName(name)
	            && streamer->readInt16(version);
	if (read)
	{
		MetaClass* record = ClassFactory::instance()->findClassByName(name.c_str());
		entry = enterClass(offset, record, record ? version : -1, name);
	}
	if (streamer->seek(here, 0) != here)
	{
		reportError(kErrorFatal, nullptr);
		return false;
	}
	return read;
}

MetaClass* FNewArchive::readClassRef(ClassReference& reference)
{
	ClassFactory* factory = ClassFactory::instance();
	int64 noted = position() - start;
	if (!readWord(reference.word))
	{
		reportError(kErrorFatal, nullptr);
		return nullptr;
	}
	while (reference.word == kAncestorClassWord)
	{
		std::string name;
		int16 version = 0;
		if (!readClassName(name) || !streamer->readInt16(version))
		{
			reportError(kErrorFatal, nullptr);
			return nullptr;
		}
		MetaClass* record = factory->findClassByName(name.c_str());
		enterClass(noted, record, record ? version : -1, name);
		noted = position() - start;
		if (!readWord(reference.word))
		{
			reportError(kErrorFatal, nullptr);
			return nullptr;
		}
	}
	if (reference.word >= 0)
		return nullptr;

	if (reference.word == kNewClassWord)
	{
		std::string name;
		int16 version = 0;
		if (!readClassName(name) || !streamer->readInt16(version))
		{
			reportError(kErrorFatal, nullptr);
			return nullptr;
		}
		if (!readSize(reference.size))
		{
			reportError(kErrorOutOfSync, name.c_str());
			return nullptr;
		}
		reference.dataStart = position();
		MetaClass* record = factory->findClassByName(name.c_str());
		enterClass(noted, record, record ? version : -1, name);
		if (record)
		{
			reference.record = record;
			reference.version = version;
			return record;
		}
		reportError(kErrorUnknownClass, name.c_str());
		skipTo(reference.dataStart + reference.size);
		return nullptr;
	}

	if (!readSize(reference.size))
	{
		reportError(kErrorOutOfSync, nullptr);
		return nullptr;
	}
	reference.dataStart = position();
	int64 offset = wide ? (reference.word & ~kWideHighBit) : (reference.word & kMaxNarrowOffset);
	LoadedClass* entry = findClass(offset);
	if (!entry)
		readClassRecordAt(offset, entry);
	if (entry && entry->record)
	{
		reference.record = entry->record;
		reference.version = entry->version;
		return entry->record;
	}
	reportError(kErrorUnknownClass, entry ? entry->name.c_str() : nullptr);
	skipTo(reference.dataStart + reference.size);
	return nullptr;
}

CmObject* FNewArchive::readObjectImpl(const char8* expectedClass, int32)
{
	if (mode == kModeWrite)
		return nullptr;
	if (errorCode != kErrorFatal)
		errorCode = kErrorNone;
	if (checkError() != kErrorNone)
		return nullptr;

	ClassReference reference;
	if (MetaClass* record = readClassRef(reference))
	{
		int64 dataEnd = reference.dataStart + reference.size;
		// A run of objects of one class asked for as one kind passes the same name tests every time:
		// after the first, only the made object's type is compared with the last one's.
		const bool repeated = record == lastKind.record && lastKind.sameExpected(expectedClass);
		bool kindMatches = repeated || !expectedClass || record->createsKindOf(expectedClass);
		FUnknown* made = kindMatches ? record->createInstanceOf(repeated ? nullptr : expectedClass) : nullptr;
		CmObject* object = nullptr;
		if (made)
		{
			FObject* candidate = FObject::objectFromUnknown(made);
			bool typeMatches = candidate && repeated && lastKind.type && typeid(*candidate) == *lastKind.type;
			if (!typeMatches && candidate && candidate->isTypeOf("CmObject", true)
			    && (!expectedClass || candidate->isTypeOf(expectedClass, true)))
			{
				typeMatches = true;
				lastKind.remember(record, expectedClass, typeid(*candidate));
			}
			if (typeMatches)
				object = static_cast<CmObject*>(candidate);
			else
			{
				made->release();
				kindMatches = false;
			}
		}
		if (!object)
		{
			reportError(kErrorObjectSkipped, kindMatches ? expectedClass : record->className);
			skipTo(dataEnd);
			return nullptr;
		}

		int64 sizeOffset = reference.dataStart - wordSize() - start;
		// Objects are read in the order of the stream, so the table almost always grows at its end.
		if (loadedObjects.empty() || loadedObjects.back().offset < sizeOffset)
			loadedObjects.push_back(LoadedObject{sizeOffset, object, 1, true});
		else
		{
			auto at = std::lower_bound(loadedObjects.begin(), loadedObjects.end(), sizeOffset,
			                           [](const LoadedObject& entry, int64 key) { return entry.offset < key; });
			loadedObjects.insert(at, LoadedObject{sizeOffset, object, 1, true});
		}

		int32 savedVersion = currentVersion;
		currentVersion = reference.version;
		bool ok = object->readBinary(*this);
		currentVersion = savedVersion;
		if (LoadedObject* entry = findObject(sizeOffset))
			entry->beingRead = false;
		if (ok)
		{
			object->addRef();
			if (position() != dataEnd)
				skipTo(dataEnd);
			return object;
		}
		removeObject(sizeOffset);
		reportError(kErrorObjectSkipped, record->className);
		object->release();
		skipTo(dataEnd);
		return nullptr;
	}

	if (checkError() != kErrorNone)
		return nullptr;
	if (reference.word == 0)
		return nullptr;
	if (reference.word > 0)
	{
		LoadedObject* entry = findObject(reference.word);
		if (entry && !entry->beingRead)
		{
			CmObject* object = entry->object;
			if (!expectedClass || object->isTypeOf(expectedClass, true))
			{
				object->addRef();
				return object;
			}
		}
	}
	reportError(kErrorObjectSkipped, expectedClass);
	return nullptr;
}

MetaClass* FNewArchive::readClass()
{
	ClassReference reference;
	MetaClass* record = readClassRef(reference);
	if (record)
		currentVersion = reference.version;
	return record;
}

int16 FNewArchive::getClassVersion(const char8* className)
{
	if (!className)
		return 0;
	for (const LoadedClass& entry : loadedClasses)
		if (entry.record && entry.record->className && std::strcmp(entry.record->className, className) == 0)
			return entry.version;
	return 0;
}

bool FNewArchive::addReference(CmObject* object)
{
	for (auto entry = loadedObjects.rbegin(); entry != loadedObjects.rend(); ++entry)
	{
		if (entry->object == object)
		{
			++entry->referenceCount;
			return true;
		}
	}
	return false;
}

} // namespace Morvellan
