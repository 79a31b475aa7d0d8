// The stream over an open file: a fully buffered C stream for ordinary files, or a raw descriptor
// for recording-grade writes that preallocates space in 8 MiB steps and syncs every write.
#pragma once

#include "foundation/stream/FStream.h"

#include <cstdio>

namespace Morvellan {

class FBufferedStream;
class FPath;

class FFileStream : public FStream, public ISizeableStream
{
public:
	// Open-mode bits the stream itself looks at; the rest belong to the file systems.
	enum : int32
	{
		kModeWrite = 0x02,
		kModeWriteAlt = 0x08,
		kModeRaw = 0x20
	};
	static constexpr int64 kPreallocationStep = 8388608;
	static constexpr int32 kStdioBufferSize = 16384;

	explicit FFileStream(int32 openMode = 0);
	FFileStream(const FFileStream&) = delete;
	~FFileStream() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FFileStream, FStream)
	MORV_DECLARE_CLASS_RECORD

	// File streams are not cloned.
	FFileStream* clone() const override { return nullptr; }
	void rewind() override;
	// With write access: the C stream's buffer goes to the file and the file is synced. False when
	// either failed or an error is already recorded.
	bool flush() override;
	void setProgressHook(ProgressHook* hook, int32 step) override;

	int64 readRaw(void* buffer, int64 count) override;
	int64 writeRaw(const void* buffer, int64 count) override;
	int64 seek(int64 offset, int32 mode) override;
	int64 tell() override;
	using FStream::seek;
	using FStream::tell;

	tresult getStreamSize(int64& size) override;
	tresult setStreamSize(int64 size) override;

	// For the opener: hands over an open C stream (given a 16384-byte fully buffered stdio
	// buffer) or an open descriptor, with the file system's block size when it is known. False
	// when the stream is already open or the handle is invalid.
	bool attachFile(FILE* file);
	bool attachDescriptor(int32 descriptor, int32 blockSize);
	// Closes what is open; false when pending data could not be written or the close failed.
	bool close();

	int64 getLength();
	bool truncate(int64 length);
	bool isAtEnd();
	void clearError();
	bool hasError() const { return error != 0; }
	// raw: the errno value; otherwise the file error code (0, or -2000 to -2006).
	int32 getErrorCode(bool raw) const;
	static int32 fileErrorCode(int32 errnoValue);
	bool isOpen() const { return file != nullptr || descriptor >= 0; }
	FILE* getFile() const { return file; }
	int32 getDescriptor() const { return descriptor; }
	int32 getOpenMode() const { return openMode; }
	int32 getBlockSize() const { return blockSize; }
	int64 getPreallocated() const { return preallocated; }

	// The path object, which the stream releases when destroyed; set takes over the caller's
	// reference. Resolved where the path's definition is included.
	template <class P = FPath>
	void setPathObject(P* path)
	{
		adoptPathObject(path);
	}
	template <class P = FPath>
	P* getPathObject() const
	{
		return static_cast<P*>(pathObject);
	}

	// Wraps a stream in a writable buffered stream; a file stream's block size adjusts the size.
	static FBufferedStream* openBuffered(FStream* stream, int32 bufferSize);
	static int32 bufferSizeFor(FStream* stream, int32 bufferSize);

private:
	void adoptPathObject(CmObject* path);
	void recordError(int32 errnoValue);
	// Abort test and progress of a transfer; false when the hook says stop.
	bool moveProgress(int64 count);
	int64 writeDescriptor(const void* buffer, int64 count);

	CmObject* pathObject = nullptr;
	int32 openMode;
	int32 error = 0;
	int32 blockSize = 0;
	FILE* file = nullptr;
	char8* stdioBuffer = nullptr;
	int32 lastDirection = -1;
	int32 descriptor = -1;
	int64 position = 0;
	int64 preallocated = 0;
	bool preallocationUnsupported = false;
	ProgressHook* progressHook = nullptr;
};

} // namespace Morvellan
