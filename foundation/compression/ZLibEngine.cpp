#include "foundation/compression/ZLibEngine.h"

#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/components/FComponentRegistry.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace Morvellan::ZLib {

namespace {

voidpf allocate(voidpf, uInt items, uInt size)
{
	if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size)
		return Z_NULL;
	return new (std::nothrow) Bytef[static_cast<std::size_t>(items) * size];
}

void release(voidpf, voidpf address)
{
	delete[] static_cast<Bytef*>(address);
}

void prepare(z_stream& stream)
{
	stream = z_stream{};
	stream.zalloc = &allocate;
	stream.zfree = &release;
	stream.opaque = Z_NULL;
}

FUnknown* createEngine(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new ZLibEngine);
}

bool registerAtStart()
{
	ZLibEngine::registerEngine();
	return true;
}

OneTimeProcedure registration(true, &registerAtStart, "ZLibCompressor", 0);

} // namespace

ICompressor* ZLibEngine::createCompressor()
{
	return new (std::nothrow) ZLibCompressor;
}

IDecompressor* ZLibEngine::createDecompressor()
{
	return new (std::nothrow) ZLibDecompressor;
}

bool ZLibEngine::registerEngine()
{
	FComponentRegistry* registry = FComponentRegistry::instance();
	if (!registry)
		return false;
	if (FObject* existing = FComponentRegistry::createObjectByID(kClassId))
	{
		existing->release();
		return true;
	}
	return registry->registerComponent(kCategory, kName, 0x7fffffff, &createEngine, kClassId.toTUID());
}

// ---- compressor ---------------------------------------------------------------------------------------

ZLibCompressor::ZLibCompressor() : buffer(kBufferSize)
{
	prepare(stream);
}

ZLibCompressor::~ZLibCompressor()
{
	if (started)
		deflateEnd(&stream);
}

int ZLibCompressor::levelForQuality(float quality)
{
	if (quality < 0.0f)
		return Z_DEFAULT_COMPRESSION;
	const float scaled = quality * 9.0f;
	if (!(scaled < 9.0f))
		return 9;
	return static_cast<int>(scaled);
}

bool ZLibCompressor::init(IBStream* target, float quality)
{
	try
	{
		if (started)
		{
			deflateEnd(&stream);
			started = false;
		}
		prepare(stream);
		output = target;
		if (deflateInit(&stream, levelForQuality(quality)) != Z_OK)
			return false;
		started = true;
		stream.next_out = buffer.data();
		stream.avail_out = kBufferSize;
		return true;
	}
	catch (...)
	{
		return false;
	}
}

bool ZLibCompressor::writeOut(uInt bytes)
{
	if (bytes == 0)
		return true;
	if (!output)
		return false;
	int32 written = 0;
	if (output->write(buffer.data(), static_cast<int32>(bytes), &written) != resultOk ||
	    written != static_cast<int32>(bytes))
		return false;
	stream.next_out = buffer.data();
	stream.avail_out = kBufferSize;
	return true;
}

bool ZLibCompressor::compress(const void* data, int32 count)
{
	if (count == 0)
		return true;
	if (!started || !data || count < 0)
		return false;
	try
	{
		stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
		stream.avail_in = static_cast<uInt>(count);
		while (stream.avail_in > 0)
		{
			if (deflate(&stream, Z_NO_FLUSH) == Z_STREAM_ERROR)
				return false;
			if (stream.avail_out == 0 && !writeOut(kBufferSize))
				return false;
		}
		return true;
	}
	catch (...)
	{
		return false;
	}
}

bool ZLibCompressor::flush()
{
	if (!started)
		return false;
	try
	{
		for (;;)
		{
			const int result = deflate(&stream, Z_SYNC_FLUSH);
			if (result != Z_OK && result != Z_BUF_ERROR)
				return false;
			const bool full = stream.avail_out == 0;
			if (!writeOut(kBufferSize - stream.avail_out))
				return false;
			if (!full)
				return true;
		}
	}
	catch (...)
	{
		return false;
	}
}

bool ZLibCompressor::finish()
{
	if (!started)
		return false;
	try
	{
		stream.next_in = Z_NULL;
		stream.avail_in = 0;
		int result = Z_OK;
		while (result != Z_STREAM_END)
		{
			result = deflate(&stream, Z_FINISH);
			if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
				return false;
			if (result == Z_BUF_ERROR && stream.avail_out != 0)
				return false;
			if (stream.avail_out == 0 && !writeOut(kBufferSize))
				return false;
		}
		const bool written = writeOut(kBufferSize - stream.avail_out);
		const bool ended = deflateEnd(&stream) == Z_OK;
		started = false;
		return written && ended;
	}
	catch (...)
	{
		return false;
	}
}

// ---- decompressor -------------------------------------------------------------------------------------

ZLibDecompressor::ZLibDecompressor() : buffer(kBufferSize)
{
	prepare(stream);
}

ZLibDecompressor::~ZLibDecompressor()
{
	if (started)
		inflateEnd(&stream);
}

bool ZLibDecompressor::refill()
{
	if (!input)
		return false;
	int32 got = 0;
	if (input->read(buffer.data(), kBufferSize, &got) != resultOk || got <= 0)
		return false;
	stream.next_in = buffer.data();
	stream.avail_in = static_cast<uInt>(got);
	return true;
}

bool ZLibDecompressor::init(IBStream* source)
{
	try
	{
		if (started)
		{
			inflateEnd(&stream);
			started = false;
		}
		prepare(stream);
		input = source;
		finished = false;
		if (!refill())
			return false;
		if (inflateInit(&stream) != Z_OK)
			return false;
		started = true;
		return true;
	}
	catch (...)
	{
		return false;
	}
}

int32 ZLibDecompressor::decompress(void* target, int32 count)
{
	if (count <= 0 || !target || !started || finished)
		return 0;
	try
	{
		stream.next_out = static_cast<Bytef*>(target);
		stream.avail_out = static_cast<uInt>(count);
		while (stream.avail_out > 0)
		{
			if (stream.avail_in == 0 && !refill())
				break;
			const int result = inflate(&stream, Z_NO_FLUSH);
			if (result == Z_STREAM_END)
			{
				finished = true;
				break;
			}
			if (result == Z_BUF_ERROR)
			{
				if (stream.avail_in == 0)
					continue;
				break;
			}
			if (result != Z_OK)
				return 0;
		}
		return count - static_cast<int32>(stream.avail_out);
	}
	catch (...)
	{
		return 0;
	}
}

bool ZLibDecompressor::end()
{
	if (!started)
		return false;
	started = false;
	return inflateEnd(&stream) == Z_OK;
}

} // namespace Morvellan::ZLib
