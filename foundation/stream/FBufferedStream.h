// A stream that reads and writes its source in whole blocks at block-aligned positions and keeps
// one block in memory.
#pragma once

#include "foundation/base/memory/Buffer.h"
#include "foundation/stream/FStream.h"

namespace Morvellan {

class FBufferedStream : public FStream
{
public:
	enum : int16
	{
		kWritable = 1,
		kDirty = 2,
		kWriteError = 4,
		kNoBlockSwitchOnSeek = 8
	};

	// mode 1 writable, 0 read only. The block size is the request rounded up to whole 4096 bytes.
	FBufferedStream(FStream* source, int32 blockSize, int32 mode);
	FBufferedStream(const FBufferedStream& other);
	// A writable stream writes its block and cuts a file source back to the logical length.
	~FBufferedStream() override;

	// Answered by the source; without one nothing is answered.
	tresult queryInterface(const TUID id, void** obj) override;

	MORV_TYPE_TEST(FBufferedStream, FStream)
	MORV_DECLARE_CLASS_RECORD

	FBufferedStream* clone() const override;
	void rewind() override { seek(0, 0); }
	// Writes the block when it was changed and empties it; false when that write came up short.
	bool flush() override;
	void setProgressHook(ProgressHook* hook, int32 step) override;

	int64 readRaw(void* buffer, int64 count) override;
	int64 writeRaw(const void* buffer, int64 count) override;
	int64 seek(int64 offset, int32 mode) override;
	int64 tell() override { return position; }
	using FStream::seek;
	using FStream::tell;
	virtual void prepareBlock(bool forReading);

	// Binds another source (null: none), taking its position, length and byte order.
	void setSource(FStream* stream);
	FStream* getSource() const { return source; }
	// Shortens the logical length; refused below the position or above the current length.
	bool setLength(int64 newLength);
	int64 getLength() const { return length; }
	bool isValid() const;
	bool blockStartsBeforeEnd() const;
	int32 getBlockSize() const { return static_cast<int32>(block.getSize()); }
	// The block in memory, for readers that peek into it.
	const Buffer& getBlock() const { return block; }

	// What the destructor does for a writable stream, answering whether every step worked: the
	// block is written, a file source is cut to the logical length, and the source is flushed.
	bool close();

protected:
	void loadBlock();
	bool aborted() const;
	int64 blockSize() const { return block.getSize(); }

	FStream* source = nullptr;
	Buffer block;
	int64 blockIndex = 0;
	int64 position = 0;
	int64 length = 0;
	int32 progressStep = 0;
	int16 flags = 0;
	ProgressHook* progressHook = nullptr;
	bool closed = false;
};

} // namespace Morvellan
