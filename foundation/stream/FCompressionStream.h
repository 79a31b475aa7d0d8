// A stream that compresses what is written to it into a base stream, or decompresses the base stream as
// it is read, through a compression engine. The compressed side is exactly one stream of the engine's
// format; the uncompressed size is kept by whoever holds the compressed bytes.
#pragma once

#include "foundation/stream/FCompressionEngine.h"
#include "foundation/stream/FStream.h"

#include <memory>
#include <vector>

namespace Morvellan {

class FMemoryStream;
class ProgressHook;

class FCompressionStream : public FStream, public ISizeableStream
{
public:
	// Without an engine, the default engine. Both references are held.
	FCompressionStream(IBStream* base, FCompressionEngine* engine);
	// The engine made from the registry by class id; none when that is no compression engine.
	FCompressionStream(IBStream* base, const FUID& engineClassId);
	FCompressionStream(const FCompressionStream&) = delete;
	// A compressor is finished, a decompressor ended.
	~FCompressionStream() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FCompressionStream, FStream)

	// The compressor or decompressor cannot be shared: no copies.
	FCompressionStream* clone() const override { return nullptr; }
	void rewind() override;
	bool flush() override;

	bool openForWrite(float quality);
	// The size is kept as a hint for seeks from the end and for readers that want it all at once.
	bool openForRead(int64 uncompressedSize);
	// Ends the compressed stream now; false when it could not be completed or written. Later calls and
	// the destructor do nothing more.
	bool finish();

	int64 readRaw(void* buffer, int64 count) override;
	int64 writeRaw(const void* buffer, int64 count) override;
	int64 seek(int64 offset, int32 mode) override;
	int64 tell() override { return position; }
	using FStream::seek;
	using FStream::tell;

	tresult getStreamSize(int64& size) override;
	tresult setStreamSize(int64) override { return 3; }

	FCompressionEngine* getEngine() const { return engine; }
	int64 getSizeHint() const { return sizeHint; }

	// The first registered engine of type 1, with a reference for the caller; null when there is none.
	static FCompressionEngine* getDefaultEngine();
	static bool hasClassId(FCompressionEngine* engine, const FUID& classId);
	// Source to target through a compressor; the compressed stream is finished and checked.
	static bool compressStream(IBStream* source, IBStream* target, FCompressionEngine* engine, ProgressHook* hook,
	                           float quality);
	static bool decompressStream(IBStream* source, IBStream* target, FCompressionEngine* engine, ProgressHook* hook,
	                             int32 bufferSize);
	// Compressed size / read size over the first 8192 bytes; 1.0 when nothing could be measured.
	static float estimateRatio(IBStream* source, FCompressionEngine* engine, float quality);
	// A compression stream read whole into a memory stream (its byte-stream face, one reference for the
	// caller); null when it yields fewer bytes than its size hint. Other streams come back with a reference.
	static IBStream* openDecompressed(IBStream* stream);

	// A compression stream read whole for the scope of the view; other streams are shown as they are.
	class DecompressedView
	{
	public:
		explicit DecompressedView(IBStream* stream);
		~DecompressedView();
		DecompressedView(const DecompressedView&) = delete;
		DecompressedView& operator=(const DecompressedView&) = delete;
		// Null when a compression stream gave fewer bytes than its size hint.
		IBStream* getStream() const { return view ? view : given; }

	private:
		IBStream* given = nullptr;
		IBStream* view = nullptr;
		std::vector<uint8> bytes;
	};

private:
	// The size hint's worth of bytes, the buffer growing with the data; false when fewer come.
	bool readAll(std::vector<uint8>& out);

	IBStream* base = nullptr;
	FCompressionEngine* engine = nullptr;
	std::unique_ptr<ICompressor> compressor;
	std::unique_ptr<IDecompressor> decompressor;
	int64 sizeHint = -1;
	int64 position = 0;
	bool finished = false;
};

} // namespace Morvellan
