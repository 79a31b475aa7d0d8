#include "foundation/stream/FCompressionStream.h"

#include "foundation/base/objects/ComponentFactory.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/stream/FStreamCounter.h"
#include "foundation/stream/ProgressHook.h"

#include <algorithm>

namespace Morvellan {

namespace {

constexpr int32 kBlockSize = 65536;
// A hint read from a file reserves no more than this up front; the buffer grows with the data.
constexpr int64 kMaxReservation = int64(64) << 20;

FCompressionEngine* asEngine(FObject* object)
{
	if (object && object->isTypeOf("FCompressionEngine", true))
		return static_cast<FCompressionEngine*>(object);
	if (object)
		object->release();
	return nullptr;
}

bool aborted(ProgressHook* hook)
{
	return hook && (hook->isCanceled() || hook->isCancelFlagSet());
}

void report(ProgressHook* hook, int64 total)
{
	if (!hook)
		return;
	const int32 scale = hook->getScale() > 0 ? hook->getScale() : 1;
	hook->setProgress(static_cast<int32>(total / scale));
}

} // namespace

FCompressionStream::FCompressionStream(IBStream* base, FCompressionEngine* engine) : base(base), engine(engine)
{
	if (base)
		base->addRef();
	if (engine)
		engine->addRef();
	else
		this->engine = getDefaultEngine();
}

FCompressionStream::FCompressionStream(IBStream* base, const FUID& engineClassId) : base(base)
{
	if (base)
		base->addRef();
	engine = asEngine(ComponentFactory::createObjectByID(engineClassId));
}

FCompressionStream::~FCompressionStream()
{
	finish();
	if (decompressor)
		decompressor->end();
	decompressor.reset();
	if (engine)
		engine->release();
	if (base)
		base->release();
}

tresult FCompressionStream::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, ISizeableStream::iid.toTUID()))
	{
		*obj = static_cast<ISizeableStream*>(this);
		addRef();
		return resultOk;
	}
	return FStream::queryInterface(id, obj);
}

bool FCompressionStream::openForWrite(float quality)
{
	if (!engine || !base)
		return false;
	compressor.reset(engine->createCompressor());
	finished = false;
	position = 0;
	return compressor && compressor->init(base, quality);
}

bool FCompressionStream::openForRead(int64 uncompressedSize)
{
	sizeHint = uncompressedSize;
	if (!engine || !base)
		return false;
	decompressor.reset(engine->createDecompressor());
	position = 0;
	return decompressor && decompressor->init(base);
}

bool FCompressionStream::finish()
{
	if (!compressor || finished)
		return compressor != nullptr;
	finished = true;
	const bool ok = compressor->finish();
	compressor.reset();
	return ok;
}

int64 FCompressionStream::readRaw(void* buffer, int64 count)
{
	if (!decompressor || count <= 0)
		return 0;
	int64 total = 0;
	auto* bytes = static_cast<uint8*>(buffer);
	while (total < count)
	{
		const int32 piece = static_cast<int32>(std::min<int64>(count - total, 0x40000000));
		const int32 got = decompressor->decompress(bytes + total, piece);
		if (got <= 0)
			break;
		total += got;
		if (got < piece)
			break;
	}
	position += total;
	return total;
}

int64 FCompressionStream::writeRaw(const void* buffer, int64 count)
{
	if (!compressor || finished || count <= 0)
		return 0;
	const auto* bytes = static_cast<const uint8*>(buffer);
	for (int64 done = 0; done < count;)
	{
		const int32 piece = static_cast<int32>(std::min<int64>(count - done, 0x40000000));
		if (!compressor->compress(bytes + done, piece))
			return 0;
		done += piece;
	}
	position += count;
	return count;
}

int64 FCompressionStream::seek(int64 offset, int32 mode)
{
	if (decompressor && decompressor->canSeek(offset, mode))
	{
		const int64 moved = decompressor->seek(offset, mode);
		if (moved >= 0)
			position = moved;
		return position;
	}
	int64 target = position;
	switch (mode)
	{
	case 0:
		target = offset;
		break;
	case 1:
		target = position + offset;
		break;
	case 2:
	{
		int64 size = 0;
		if (getStreamSize(size) != resultOk)
			return position;
		target = size - offset;
		break;
	}
	default:
		return position;
	}
	if (target < position)
		rewind();
	uint8 discard[4096];
	while (position < target)
	{
		const int64 want = std::min<int64>(target - position, sizeof discard);
		if (readRaw(discard, want) < want)
			break;
	}
	return position;
}

void FCompressionStream::rewind()
{
	if (position == 0)
		return;
	if (decompressor && !(decompressor->canSeek(0, 0) && decompressor->seek(0, 0) == 0))
	{
		decompressor->end();
		int64 ignored = 0;
		base->seek(0, 0, &ignored);
		decompressor->init(base);
	}
	position = 0;
}

bool FCompressionStream::flush()
{
	return compressor && !finished ? compressor->flush() : true;
}

tresult FCompressionStream::getStreamSize(int64& size)
{
	if (!engine || !decompressor)
		return 4;
	size = sizeHint;
	return resultOk;
}

FCompressionEngine* FCompressionStream::getDefaultEngine()
{
	const int32 count = ComponentFactory::countComponents(FCompressionEngine::kCategory);
	for (int32 i = 0; i < count; ++i)
	{
		FCompressionEngine* engine = asEngine(ComponentFactory::createObjectAt(FCompressionEngine::kCategory, i));
		if (engine && engine->getEngineType() == 1)
			return engine;
		if (engine)
			engine->release();
	}
	return nullptr;
}

bool FCompressionStream::hasClassId(FCompressionEngine* engine, const FUID& classId)
{
	if (!engine)
		return false;
	FUID id;
	engine->getClassId(id);
	return id == classId;
}

bool FCompressionStream::compressStream(IBStream* source, IBStream* target, FCompressionEngine* engine,
                                        ProgressHook* hook, float quality)
{
	if (!source || !target)
		return false;
	auto* stream = new FCompressionStream(target, engine);
	if (!stream->openForWrite(quality))
	{
		stream->release();
		return false;
	}
	std::vector<uint8> block(kBlockSize);
	int64 total = 0;
	bool whole = true;
	bool stop = false;
	for (;;)
	{
		int32 got = 0;
		if (source->read(block.data(), kBlockSize, &got) != resultOk || got < 0)
			got = 0;
		whole = stream->writeRaw(block.data(), got) == got;
		total += got;
		report(hook, total);
		stop = aborted(hook);
		if (!whole || stop || got == 0)
			break;
	}
	const bool finished = stream->finish();
	stream->release();
	return whole && !stop && finished;
}

bool FCompressionStream::decompressStream(IBStream* source, IBStream* target, FCompressionEngine* engine,
                                          ProgressHook* hook, int32 bufferSize)
{
	if (!source || !target)
		return false;
	auto* stream = new FCompressionStream(source, engine);
	if (!stream->openForRead(-1))
	{
		stream->release();
		return false;
	}
	const int32 size = bufferSize > 0 ? bufferSize : kBlockSize;
	std::vector<uint8> block(static_cast<std::size_t>(size));
	int64 total = 0;
	bool whole = true;
	bool stop = false;
	for (;;)
	{
		const int32 got = static_cast<int32>(stream->readRaw(block.data(), size));
		int32 written = 0;
		if (target->write(block.data(), std::max(got, 0), &written) != resultOk)
			written = 0;
		whole = written >= got;
		total += std::max(got, 0);
		report(hook, total);
		stop = aborted(hook);
		if (got < 1 || !whole || stop)
			break;
	}
	stream->release();
	return whole && !stop;
}

float FCompressionStream::estimateRatio(IBStream* source, FCompressionEngine* engine, float quality)
{
	if (!source)
		return 1.0f;
	auto* counter = new FStreamCounter;
	auto* stream = new FCompressionStream(static_cast<IBStream*>(counter), engine);
	int64 read = 0;
	bool ok = stream->openForWrite(quality);
	std::vector<uint8> block(8192);
	while (ok && read < 8192)
	{
		int32 got = 0;
		if (source->read(block.data(), 8192, &got) != resultOk || got <= 0)
			break;
		read += got;
		ok = stream->writeRaw(block.data(), got) == got;
	}
	ok = stream->finish() && ok;
	stream->release();
	const int64 compressed = counter->getSize();
	counter->release();
	if (!ok || read == 0)
		return 1.0f;
	return static_cast<float>(compressed) / static_cast<float>(read);
}

bool FCompressionStream::readAll(std::vector<uint8>& out)
{
	out.clear();
	out.reserve(static_cast<std::size_t>(std::clamp<int64>(sizeHint, 0, kMaxReservation)));
	uint8 block[kBlockSize];
	while (static_cast<int64>(out.size()) < sizeHint)
	{
		const int64 want = std::min<int64>(sizeHint - static_cast<int64>(out.size()), kBlockSize);
		const int64 got = readRaw(block, want);
		if (got <= 0)
			break;
		out.insert(out.end(), block, block + got);
	}
	return static_cast<int64>(out.size()) >= sizeHint;
}

IBStream* FCompressionStream::openDecompressed(IBStream* stream)
{
	if (!stream)
		return nullptr;
	FObject* object = FObject::objectFromUnknown(stream);
	if (!object || !object->isTypeOf("FCompressionStream", true))
	{
		stream->addRef();
		return stream;
	}
	auto* compressed = static_cast<FCompressionStream*>(object);
	std::vector<uint8> bytes;
	if (!compressed->readAll(bytes))
		return nullptr;
	auto* memory = new FMemoryStream;
	if (!bytes.empty() && memory->writeRaw(bytes.data(), static_cast<int64>(bytes.size())) != static_cast<int64>(bytes.size()))
	{
		memory->release();
		return nullptr;
	}
	memory->rewind();
	return static_cast<IBStream*>(memory);
}

FCompressionStream::DecompressedView::DecompressedView(IBStream* stream) : given(stream)
{
	FObject* object = stream ? FObject::objectFromUnknown(stream) : nullptr;
	if (!object || !object->isTypeOf("FCompressionStream", true))
		return;
	auto* compressed = static_cast<FCompressionStream*>(object);
	if (compressed->getSizeHint() <= 0)
		return;
	given = nullptr;
	if (!compressed->readAll(bytes))
		return;
	view = static_cast<IBStream*>(new FMemoryStream(bytes.data(), static_cast<int64>(bytes.size())));
}

FCompressionStream::DecompressedView::~DecompressedView()
{
	if (view)
		view->release();
}

} // namespace Morvellan
