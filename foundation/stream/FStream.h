// The abstract byte stream of the whole system: an object, a typed streamer in a chosen byte order
// and a byte-stream interface at once, all built on four primitives (read, write, seek, tell).
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/IBStream.h"

namespace Morvellan {

class Buffer;
class FFileType;
class FMemoryStream;
class ProgressHook;

class FStream : public CmObject, public FStreamer, public virtual IBStream
{
public:
	FStream() = default;
	// Copies the file type and the byte order, nothing else.
	FStream(const FStream& other);
	FStream& operator=(const FStream&) = delete;
	~FStream() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FStream, CmObject)
	MORV_DECLARE_CLASS_RECORD

	FStream* clone() const override = 0;
	virtual void rewind() = 0;
	// Pushes buffered data to the layer below; false when that failed.
	virtual bool flush() { return true; }
	virtual bool isOk() const { return true; }
	virtual bool copyFrom(FStream& source, uint32 count);
	virtual bool copyTo(FStream& target);
	virtual void setProgressHook(ProgressHook* hook, int32 step);

	// The byte-stream interface over the primitives.
	tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
	tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) override;
	tresult seek(int64 position, int32 mode, int64* newPosition) override;
	tresult tell(int64* position) override;
	using FStreamer::seek;
	using FStreamer::tell;

	// The stream's file type; a new stream holds an empty one. The type lives with the paths, so
	// these are resolved where its definition is included.
	template <class T = FFileType>
	T& getFileType() const
	{
		if (!fileType)
			fileType = new T;
		return *static_cast<T*>(fileType);
	}
	template <class T = FFileType>
	void setFileType(const T& type)
	{
		adoptFileType(type.clone());
	}
	bool hasFileType() const { return fileType != nullptr; }

	bool copyToMemoryStream(FMemoryStream& target, uint32 count);
	static bool copyStream(FStream& target, FStream& source);
	static bool isEqualContent(FStream& a, FStream& b);
	// The UTF-16 code units as they lie in memory, never swapped.
	bool writeText16(const char16* text, bool withTerminator);
	// One line of 8-bit text into buffer (fill = the content, a zero after it); false at the end.
	bool readLine(Buffer& line, bool trim);

protected:
	// Takes over a reference to a copy of a file type (null: empty).
	void adoptFileType(CmObject* type);

	// The byte-wise copy of copyFrom and copyToMemoryStream, through a 1024-byte buffer.
	static bool copyChunked(FStream& target, FStream& source, uint32 count);

private:
	mutable CmObject* fileType = nullptr;
};

} // namespace Morvellan
