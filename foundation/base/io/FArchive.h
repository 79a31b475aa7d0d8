// The binary object archive handed to every persistent class's readBinary and writeBinary: access
// to the stream's typed face and the error bookkeeping that classes check after their fields.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

#include <vector>

namespace Morvellan {

class CmObject;
class FObject;
class FStream;
class FStreamer;
class MetaClass;

// Told of every archive error; the project loader shows these to the user.
class IArchiveErrorHook
{
public:
	virtual ~IArchiveErrorHook() = default;
	virtual void onError(int32 code, const char8* text) = 0;
};

enum : int32
{
	kErrorNone = 0,
	kErrorFatal = -100,
	kErrorObjectSkipped = -99,
	kErrorUnknownClass = -98,
	kErrorOutOfSync = -97,
	kErrorOutOfBoundObjectID = -96
};

class FArchive
{
public:
	enum : int32
	{
		kModeRead = 0,
		kModeWrite = 1
	};

	// The stream is not owned and must outlive the archive. Made where the stream class is known (the archives
	// themselves sit above the streams), so that this face needs nothing of it.
	template <class Stream>
	FArchive(Stream* stream, int32 mode, IArchiveErrorHook* errorHook)
	: stream(stream), streamer(stream), streamObject(stream), mode(mode), errorHook(errorHook)
	{
	}
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;
	virtual ~FArchive() = default;

	// Everything persistent classes call is defined here in the header (and the class's type
	// information goes with each user), so that the persistent classes of this library reach the
	// archives of the libraries above without linking them.

	// The next object with one reference for the caller, or null.
	virtual CmObject* readObject(const char8* expectedClass, bool = true)
	{
		return readObjectImpl(expectedClass, 1);
	}
	// With shared, an object already in this archive is stored as a reference to its first record.
	virtual bool writeObject(CmObject* object, bool shared = true) { return writeObjectImpl(object, shared); }
	virtual bool writeObjectImpl(CmObject* object, bool share) = 0;
	virtual CmObject* readObjectImpl(const char8* expectedClass, int32 flag) = 0;
	// The stored version of the class of the object being read.
	virtual int32 getVersion() const { return currentVersion; }
	virtual int16 getClassVersion(const char8*) { return 0; }
	virtual bool addReference(CmObject*) { return false; }
	virtual bool writeClass(MetaClass* record) = 0;
	virtual MetaClass* readClass() = 0;

	// The error code, 0 when all is well; a stream that went bad is recorded as kErrorFatal first.
	int32 checkError()
	{
		if (errorCode != kErrorFatal && !isStreamOk())
		{
			if (errorHook)
				errorHook->onError(kErrorFatal, nullptr);
			errorCode = kErrorFatal;
			addToErrorList(kErrorFatal);
		}
		return errorCode;
	}
	void reportError(int32 code, const char8* text)
	{
		if (errorHook)
			errorHook->onError(code, text);
		if (errorCode != kErrorFatal)
			errorCode = code;
		addToErrorList(code);
	}
	void recordError(int32 code) { reportError(code, nullptr); }
	// Lets a reader continue after a damaged element it could skip; a stream failure stays.
	void clearError()
	{
		if (errorCode != kErrorFatal)
			errorCode = kErrorNone;
	}
	// Every code that occurred, each once, in the order first seen.
	const std::vector<int32>& getErrorList() const { return errorList; }

	// The stream itself, with every byte written through the typed face already in it.
	FStream* getStream() const
	{
		syncStream();
		return stream;
	}
	// The same stream as an object, to be asked for its interfaces by classes that know nothing of streams.
	FObject* getStreamObject() const
	{
		syncStream();
		return streamObject;
	}
	// The stream's typed face, in the stream's byte order.
	FStreamer& getStreamer() const { return *streamer; }
	bool isReading() const { return mode == kModeRead; }
	bool isWriting() const { return mode == kModeWrite; }
	void setErrorHook(IArchiveErrorHook* hook) { errorHook = hook; }

protected:
	// Whether the stream still reports itself in order.
	virtual bool isStreamOk() const = 0;
	// An archive whose typed face holds bytes back hands them to the stream here.
	virtual void syncStream() const {}

	FStream* stream;
	FStreamer* streamer;
	FObject* streamObject;
	int32 mode;
	int32 currentVersion = 0;
	IArchiveErrorHook* errorHook;
	int32 errorCode = kErrorNone;
	std::vector<int32> errorList;

private:
	void addToErrorList(int32 code)
	{
		for (int32 seen : errorList)
			if (seen == code)
				return;
		errorList.push_back(code);
	}
};

} // namespace Morvellan
