// The run-time binding of libsoxr and one libsoxr stream that hands out exactly the frames asked for,
// preceded by a fixed stretch of silence that covers the library's start-up delay.
#pragma once

#include "foundation/base/objects/BaseTypes.h"
#include "foundation/base/system/FDynLibrary.h"

#include <cstddef>

namespace Morvellan::Resampler {

// The libsoxr 0.1.3 records and entry points, as its interface defines them.
namespace Soxr {
using Handle = struct soxr*;
using Error = const char*;
struct IoSpec
{
	int itype;
	int otype;
	double scale;
	void* e;
	unsigned long flags;
};
struct QualitySpec
{
	double precision;
	double phaseResponse;
	double passbandEnd;
	double stopbandBegin;
	void* e;
	unsigned long flags;
};
struct RuntimeSpec
{
	unsigned log2MinDftSize;
	unsigned log2LargeDftSize;
	unsigned coefSizeKbytes;
	unsigned numThreads;
	void* e;
	unsigned long flags;
};
using IoSpecFn = IoSpec (*)(int itype, int otype);
using CreateFn = Handle (*)(double inputRate, double outputRate, unsigned channels, Error* error, const IoSpec*,
                            const QualitySpec*, const RuntimeSpec*);
using DeleteFn = void (*)(Handle);
using RuntimeSpecFn = RuntimeSpec (*)(unsigned threads);
using QualitySpecFn = QualitySpec (*)(unsigned long recipe, unsigned long flags);
using ProcessFn = Error (*)(Handle, const void* in, size_t inLength, size_t* inDone, void* out, size_t outLength,
                            size_t* outDone);
} // namespace Soxr

class SOXRDynLibrary : public FDynLibrary
{
public:
	~SOXRDynLibrary() override;

	static SOXRDynLibrary& instance();
	// Loads the library on the first call; later calls only answer.
	bool isAvailable();

	// Only the system's soname is loaded: never a folder a user can write to, nor the working folder.
	static constexpr const char8* kSoname = "libsoxr.so.0";

	// Tests hide or restore the library: the next isAvailable loads again with this soname.
	static void reloadForTesting(const char8* soname);

	Soxr::IoSpecFn soxr_io_spec = nullptr;
	Soxr::CreateFn soxr_create = nullptr;
	Soxr::DeleteFn soxr_delete = nullptr;
	Soxr::RuntimeSpecFn soxr_runtime_spec = nullptr;
	Soxr::QualitySpecFn soxr_quality_spec = nullptr;
	Soxr::ProcessFn soxr_process = nullptr;

private:
	void load(const char8* soname);
	bool loadAttempted = false;
	bool available = false;
};

class ISOXRWrapper
{
public:
	virtual ~ISOXRWrapper() = default;
	virtual void setSampleRates(double input, double output) = 0;
	virtual void setDataType(int32 type) = 0;
	virtual void setNumChannels(int32 channels) = 0;
	virtual void setMaxInputFrames(int32 frames) = 0;
	virtual void setVeryHighQuality(bool state) = 0;
	virtual void setSteepFilter(bool state) = 0;
	virtual int32 getBufferFrames() = 0;
	virtual bool open() = 0;
	virtual void close() = 0;
	virtual int32 reset() = 0;
	virtual bool isOpen() = 0;
	virtual void processFloat32(const void* input, void* output, size_t inputFrames, size_t outputFrames) = 0;
	virtual void processFloat64(const void* input, void* output, size_t inputFrames, size_t outputFrames) = 0;
	virtual void processInt32(const void* input, void* output, size_t inputFrames, size_t outputFrames) = 0;
	virtual void processInt16(const void* input, void* output, size_t inputFrames, size_t outputFrames) = 0;
	virtual uint32 getPendingInputFrames() = 0;
};

class SOXRWrapper : public ISOXRWrapper
{
public:
	enum DataType : int32
	{
		kFloat32 = 0,
		kFloat64 = 1,
		kInt16 = 2,
		kInt32 = 3
	};

	static SOXRWrapper* create();
	~SOXRWrapper() override;

	void setSampleRates(double input, double output) override;
	void setDataType(int32 type) override { dataType = type; }
	void setNumChannels(int32 count) override { channels = count; }
	void setMaxInputFrames(int32 frames) override { maxInputFrames = frames; }
	void setVeryHighQuality(bool state) override { veryHighQuality = state; }
	void setSteepFilter(bool state) override { steepFilter = state; }
	int32 getBufferFrames() override { return bufferFrames; }
	bool open() override;
	void close() override;
	int32 reset() override;
	bool isOpen() override { return isOpenFlag; }
	void processFloat32(const void* input, void* output, size_t inputFrames, size_t outputFrames) override;
	void processFloat64(const void* input, void* output, size_t inputFrames, size_t outputFrames) override;
	void processInt32(const void* input, void* output, size_t inputFrames, size_t outputFrames) override;
	void processInt16(const void* input, void* output, size_t inputFrames, size_t outputFrames) override;
	uint32 getPendingInputFrames() override { return pendingInput; }

	uint32 getOutputCapacity() const { return outputCapacity; }
	// Calls that were cut to the queues' room or handed out zeros for frames not yet produced.
	uint32 getShortfalls() const { return shortfalls; }

private:
	SOXRWrapper() = default;
	void computeBufferFrames();
	void process(const void* input, void* output, size_t inputFrames, size_t outputFrames);
	size_t frameBytes() const;

	bool isOpenFlag = false;
	bool veryHighQuality = true;
	bool steepFilter = false;
	int32 dataType = 0;
	double inputRate = 44100.0;
	double outputRate = 48000.0;
	int32 channels = 1;
	int32 maxInputFrames = 0;
	int32 bufferFrames = 4096;
	Soxr::Handle stream = nullptr;
	uint8* inputQueue = nullptr;
	uint8* outputQueue = nullptr;
	uint32 inputCapacity = 0;
	uint32 outputCapacity = 0;
	uint32 inputFill = 0;
	uint32 outputConsumed = 0;
	uint32 inputConsumed = 0;
	uint32 outputFill = 0;
	uint32 pendingInput = 0;
	uint32 shortfalls = 0;
	bool shortfallLogged = false;
};

} // namespace Morvellan::Resampler
