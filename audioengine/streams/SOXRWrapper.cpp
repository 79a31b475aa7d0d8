#include "audioengine/streams/SOXRWrapper.h"

#include "foundation/base/memory/AlignedMemory.h"
#include "foundation/base/system/DynamicLoader.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/thread/Logging.h"

#include <cmath>
#include <cstring>

namespace Morvellan::Resampler {

namespace {

const Logging::LogCategory kCategory{"Morvellan::Resampler::SOXRWrapper"};

SOXRDynLibrary* libraryInstance = nullptr;
const char8* testSoname = nullptr;

bool loadAtStartUp()
{
	SOXRDynLibrary::instance().isAvailable();
	return true;
}

OneTimeProcedure startUp(true, &loadAtStartUp, "SOXResamplerHQ", 50);

int32 soxrTypeOf(int32 dataType)
{
	switch (dataType)
	{
	case SOXRWrapper::kFloat64: return 1;
	case SOXRWrapper::kInt16: return 3;
	case SOXRWrapper::kInt32: return 2;
	default: return 0;
	}
}

void* allocateQueue(size_t bytes)
{
	void* memory = nullptr;
	try
	{
		memory = alignedMalloc(bytes ? bytes : 64u, 64);
	}
	catch (...)
	{
		memory = nullptr;
	}
	return memory;
}

// Moves the occupied region to the front in pieces that never overlap their destination.
void moveToFront(uint8* queue, size_t from, size_t length)
{
	size_t done = 0;
	while (done < length)
	{
		const size_t piece = std::min(length - done, from);
		std::memcpy(queue + done, queue + from + done, piece);
		done += piece;
	}
}

} // namespace

SOXRDynLibrary::~SOXRDynLibrary() { unload(); }

SOXRDynLibrary& SOXRDynLibrary::instance()
{
	static SOXRDynLibrary* library = [] {
		libraryInstance = new SOXRDynLibrary();
		return libraryInstance;
	}();
	return *library;
}

void SOXRDynLibrary::load(const char8* soname)
{
	loadAttempted = true;
	available = false;
	unload();
	// By soname only: the loader looks in the system's library folders, never in the working folder.
	handle = DynamicLoader::loadImage(soname);
	isBundle = false;
	loaded = handle != nullptr;
	if (!loaded)
		return;
	soxr_io_spec = reinterpret_cast<Soxr::IoSpecFn>(getProcAddress("soxr_io_spec"));
	soxr_create = reinterpret_cast<Soxr::CreateFn>(getProcAddress("soxr_create"));
	soxr_delete = reinterpret_cast<Soxr::DeleteFn>(getProcAddress("soxr_delete"));
	soxr_runtime_spec = reinterpret_cast<Soxr::RuntimeSpecFn>(getProcAddress("soxr_runtime_spec"));
	soxr_quality_spec = reinterpret_cast<Soxr::QualitySpecFn>(getProcAddress("soxr_quality_spec"));
	soxr_process = reinterpret_cast<Soxr::ProcessFn>(getProcAddress("soxr_process"));
	available = soxr_io_spec && soxr_create && soxr_delete && soxr_runtime_spec && soxr_quality_spec && soxr_process;
}

bool SOXRDynLibrary::isAvailable()
{
	if (!loadAttempted)
		load(testSoname ? testSoname : kSoname);
	return available;
}

void SOXRDynLibrary::reloadForTesting(const char8* soname)
{
	testSoname = soname;
	SOXRDynLibrary& library = instance();
	library.loadAttempted = false;
	library.available = false;
}

SOXRWrapper* SOXRWrapper::create()
{
	if (!SOXRDynLibrary::instance().isAvailable())
		return nullptr;
	return new SOXRWrapper();
}

SOXRWrapper::~SOXRWrapper()
{
	if (isOpenFlag || inputQueue || outputQueue)
		close();
}

void SOXRWrapper::computeBufferFrames()
{
	if (steepFilter)
	{
		const double q = std::max(inputRate, outputRate) / std::min(inputRate, outputRate);
		bufferFrames = static_cast<int32>(std::ceil(q)) * 8192;
	}
	else
		bufferFrames = static_cast<int32>(std::ceil(outputRate / inputRate)) * 2048;
}

void SOXRWrapper::setSampleRates(double input, double output)
{
	inputRate = input;
	outputRate = output;
	computeBufferFrames();
}

size_t SOXRWrapper::frameBytes() const
{
	const size_t sample = dataType == kFloat64 ? 8u : dataType == kInt16 ? 2u : 4u;
	return sample * static_cast<size_t>(channels > 0 ? channels : 0);
}

bool SOXRWrapper::open()
{
	if (isOpenFlag || maxInputFrames <= 0 || channels <= 0)
		return false;
	SOXRDynLibrary& library = SOXRDynLibrary::instance();
	if (!library.isAvailable())
		return false;
	const int32 type = soxrTypeOf(dataType);
	const Soxr::IoSpec io = library.soxr_io_spec(type, type);
	unsigned long recipe = veryHighQuality ? 6u : 4u;
	if (steepFilter)
		recipe |= 0x40u;
	const Soxr::QualitySpec quality = library.soxr_quality_spec(recipe, 0);
	// One thread: a streaming thread must not wake a pool of spinning helpers for every block.
	const Soxr::RuntimeSpec runtime = library.soxr_runtime_spec(1);
	Soxr::Error error = nullptr;
	stream = library.soxr_create(inputRate, outputRate, static_cast<unsigned>(channels), &error, &io, &quality,
	                             &runtime);
	computeBufferFrames();
	inputCapacity = static_cast<uint32>(maxInputFrames);
	outputCapacity = static_cast<uint32>(
		std::ceil(static_cast<double>(maxInputFrames) * outputRate / inputRate + bufferFrames + 1024.0));
	outputConsumed = 0;
	outputFill = static_cast<uint32>(bufferFrames);
	inputFill = 0;
	inputConsumed = 0;
	pendingInput = 0;
	inputQueue = static_cast<uint8*>(allocateQueue(frameBytes() * inputCapacity));
	outputQueue = static_cast<uint8*>(allocateQueue(frameBytes() * outputCapacity));
	if (outputQueue)
		std::memset(outputQueue, 0, frameBytes() * outputCapacity);
	isOpenFlag = stream != nullptr;
	if (!inputQueue || !outputQueue)
	{
		close();
		return false;
	}
	return error == nullptr && isOpenFlag;
}

void SOXRWrapper::close()
{
	isOpenFlag = false;
	if (stream)
		SOXRDynLibrary::instance().soxr_delete(stream);
	stream = nullptr;
	if (inputQueue)
		alignedFree(inputQueue);
	if (outputQueue)
		alignedFree(outputQueue);
	inputQueue = nullptr;
	outputQueue = nullptr;
}

int32 SOXRWrapper::reset()
{
	if (outputQueue)
		std::memset(outputQueue, 0, frameBytes() * outputCapacity);
	pendingInput = 0;
	inputFill = 0;
	inputConsumed = 0;
	outputConsumed = 0;
	outputFill = static_cast<uint32>(bufferFrames);
	return bufferFrames;
}

void SOXRWrapper::processFloat32(const void* input, void* output, size_t i, size_t o) { process(input, output, i, o); }
void SOXRWrapper::processFloat64(const void* input, void* output, size_t i, size_t o) { process(input, output, i, o); }
void SOXRWrapper::processInt32(const void* input, void* output, size_t i, size_t o) { process(input, output, i, o); }
void SOXRWrapper::processInt16(const void* input, void* output, size_t i, size_t o) { process(input, output, i, o); }

void SOXRWrapper::process(const void* input, void* output, size_t inputFrames, size_t outputFrames)
{
	const size_t bytes = frameBytes();
	if (!isOpenFlag || !inputQueue || !outputQueue || bytes == 0)
	{
		if (output)
			std::memset(output, 0, outputFrames * bytes);
		return;
	}
	if (inputFill + inputFrames >= inputCapacity && inputConsumed > 0)
	{
		moveToFront(inputQueue, inputConsumed * bytes, (inputFill - inputConsumed) * bytes);
		inputFill -= inputConsumed;
		inputConsumed = 0;
	}
	if (outputFill + outputFrames >= outputCapacity / 2 && outputConsumed > 0)
	{
		moveToFront(outputQueue, outputConsumed * bytes, (outputFill - outputConsumed) * bytes);
		outputFill -= outputConsumed;
		outputConsumed = 0;
	}
	bool shortfall = false;
	// The queues bound what one call may bring and take.
	size_t accepted = inputFrames;
	if (input && accepted > inputCapacity - inputFill)
	{
		accepted = inputCapacity - inputFill;
		shortfall = true;
	}
	if (input && accepted > 0)
		std::memcpy(inputQueue + inputFill * bytes, input, accepted * bytes);
	const void* in = nullptr;
	size_t inLength = 0;
	if (input)
	{
		// A block without frames only pulls output; a null input would end the library's stream.
		in = inputQueue + inputConsumed * bytes;
		inLength = pendingInput + accepted;
	}
	else
	{
		pendingInput = 0;
		inLength = input ? 0 : inputFrames;
	}
	size_t taken = 0;
	size_t written = 0;
	const size_t room = outputCapacity - outputFill;
	SOXRDynLibrary::instance().soxr_process(stream, in, inLength, &taken, outputQueue + outputFill * bytes,
	                                        std::min(outputFrames, room), &written);
	pendingInput = static_cast<uint32>(pendingInput + (in ? accepted : 0) - taken);
	inputConsumed += static_cast<uint32>(taken);
	outputFill += static_cast<uint32>(written);

	const size_t queued = outputFill - outputConsumed;
	const size_t handed = std::min(outputFrames, queued);
	if (output)
	{
		std::memcpy(output, outputQueue + outputConsumed * bytes, handed * bytes);
		if (handed < outputFrames)
		{
			// Frames not produced yet are silence, never old queue memory.
			std::memset(static_cast<uint8*>(output) + handed * bytes, 0, (outputFrames - handed) * bytes);
			shortfall = true;
		}
	}
	inputFill += static_cast<uint32>(input ? accepted : 0);
	outputConsumed += static_cast<uint32>(handed);
	if (inputFill == inputConsumed)
		inputFill = inputConsumed = 0;
	if (outputConsumed == outputFill)
		outputConsumed = outputFill = 0;
	if (shortfall)
	{
		++shortfalls;
		if (!shortfallLogged)
		{
			shortfallLogged = true;
			Logging::logf<Logging::LogLevel::Warning>(Logging::getLogger(kCategory), __FILE__, __func__, __LINE__,
			                                          "a block did not fit the resampling queues\n");
		}
	}
}

} // namespace Morvellan::Resampler
