// Compression engines: components, registered in the category "Compression Engine", that make
// compressors and decompressors working over byte streams.
#pragma once

#include "foundation/base/io/IBStream.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUID.h"

namespace Morvellan {

class ICompressor
{
public:
	virtual ~ICompressor() = default;
	// Quality 0..1 picks the effort; a negative quality the engine's default.
	virtual bool init(IBStream* output, float quality) = 0;
	virtual bool compress(const void* data, int32 count) = 0;
	// Ends the compressed stream; false when it could not be completed or written.
	virtual bool finish() = 0;
	// Writes what can be decoded so far.
	virtual bool flush() = 0;
};

class IDecompressor
{
public:
	virtual ~IDecompressor() = default;
	virtual bool init(IBStream* input) = 0;
	// The bytes produced into buffer; 0 at the end or on damaged data.
	virtual int32 decompress(void* buffer, int32 count) = 0;
	virtual bool end() = 0;
	virtual bool canSeek(int64 position, int32 mode) = 0;
	virtual int64 seek(int64 position, int32 mode) = 0;
};

class FCompressionEngine : public CmObject
{
public:
	static constexpr const char8* kCategory = "Compression Engine";

	MORV_TYPE_TEST(FCompressionEngine, CmObject)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override { return nullptr; }

	// Owned by the caller.
	virtual ICompressor* createCompressor() { return nullptr; }
	virtual IDecompressor* createDecompressor() { return nullptr; }
	virtual void getClassId(FUID&) const {}
	virtual int32 getEngineType() const { return 1; }
};

} // namespace Morvellan
