// The vocabulary of audio data: sample formats, format codes, frame layouts, and the small record of
// rate, sample size and channel count.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class TranslatedText;

enum AudioSampleFormat : int32
{
	kSampleUnsigned = 0,
	kSampleSigned = 1,
	kSampleFloat = 2
};

enum AudioFrameFormat : int32
{
	kFrameInterleaved = 0,
	kFrameChannelBlocks = 1,
	kFrameChannelBuffers = 2
};

// One row of the sample-format table; code 0 (all fields 0) is "no such format".
struct SampleFormatInfo
{
	int32 code;
	const char8* name;
	TranslatedText* displayText;
	int32 sampleFormat;
	int32 sampleSize;

	// The display text in the user's language; empty for "no such format".
	const char16* getDisplayText() const;

	static const SampleFormatInfo& byCode(int32 code);
	static const SampleFormatInfo& byFormat(int32 sampleFormat, int32 sampleSize);
	static const SampleFormatInfo& byName(const char8* name);
};

class AudioFormat : public CmObject
{
public:
	AudioFormat() = default;
	AudioFormat(const AudioFormat& other)
		: CmObject(), rate(other.rate), sampleSize(other.sampleSize), channels(other.channels)
	{
	}
	AudioFormat& operator=(const AudioFormat& other)
	{
		rate = other.rate;
		sampleSize = other.sampleSize;
		channels = other.channels;
		return *this;
	}

	MORV_TYPE_TEST(AudioFormat, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;
	CmObject* clone() const override { return new AudioFormat(*this); }

	float rate = 0.0f;
	int16 sampleSize = 0;
	int16 channels = 0;

	void applyDefaults();
	// 2 for exactly 32 bits, 1 above 8 bits, 0 otherwise.
	int32 getSampleFormat() const;
	// The binary form: the rate as a 32-bit float, then sample size and channels as 16-bit integers,
	// little-endian. read answers false when fewer than 8 bytes are given.
	void writeBytes(uint8 out[8]) const;
	bool readBytes(const uint8* data, int32 size);
};

} // namespace Morvellan
