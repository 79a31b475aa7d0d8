#include "audioengine/streams/AudioFormat.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"

#include <cstring>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(AudioFormat, CmObject, 0)

namespace {
const SampleFormatInfo kNone = {0, "", u"", 0, 0};
const SampleFormatInfo kRows[] = {
	{1, "uint8", u"8 bit", 0, 8},      {7, "int8", u"8 bit signed", 1, 8}, {2, "int16", u"16 bit", 1, 16},
	{3, "int24", u"24 bit", 1, 24},    {4, "int32", u"32 bit", 1, 32},     {5, "float32", u"32 bit float", 2, 32},
	{6, "float64", u"64 bit float", 2, 64},
};
} // namespace

const SampleFormatInfo& SampleFormatInfo::byCode(int32 code)
{
	for (const SampleFormatInfo& row : kRows)
	{
		if (row.code == code)
			return row;
	}
	return kNone;
}

const SampleFormatInfo& SampleFormatInfo::byFormat(int32 sampleFormat, int32 sampleSize)
{
	for (const SampleFormatInfo& row : kRows)
	{
		if (row.sampleFormat == sampleFormat && row.sampleSize == sampleSize)
			return row;
	}
	return kNone;
}

const SampleFormatInfo& SampleFormatInfo::byName(const char8* name)
{
	for (const SampleFormatInfo& row : kRows)
	{
		if (name && std::strcmp(row.name, name) == 0)
			return row;
	}
	return kNone;
}

void AudioFormat::applyDefaults()
{
	if (rate == 0.0f)
		rate = 44100.0f;
	if (sampleSize == 0)
		sampleSize = 16;
	if (channels == 0)
		channels = 2;
}

int32 AudioFormat::getSampleFormat() const
{
	if (sampleSize == 32)
		return kSampleFloat;
	return sampleSize > 8 ? kSampleSigned : kSampleUnsigned;
}

void AudioFormat::writeBytes(uint8 out[8]) const
{
	std::memcpy(out, &rate, 4);
	std::memcpy(out + 4, &sampleSize, 2);
	std::memcpy(out + 6, &channels, 2);
}

bool AudioFormat::readBytes(const uint8* data, int32 size)
{
	if (!data || size < 8)
		return false;
	std::memcpy(&rate, data, 4);
	std::memcpy(&sampleSize, data + 4, 2);
	std::memcpy(&channels, data + 6, 2);
	return true;
}

bool AudioFormat::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	streamer.writeFloat(rate);
	streamer.writeInt16(sampleSize);
	streamer.writeInt16(channels);
	return archive.checkError() == 0;
}

bool AudioFormat::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	streamer.readFloat(rate);
	streamer.readInt16(sampleSize);
	streamer.readInt16(channels);
	return archive.checkError() == 0;
}

bool AudioFormat::storeAttributes(FAttributes& attributes)
{
	attributes.setFloat("rate", rate);
	attributes.setInt("sampleSize", sampleSize);
	attributes.setInt("channels", channels);
	return true;
}

bool AudioFormat::restoreAttributes(FAttributes& attributes)
{
	attributes.getFloat32("rate", rate);
	attributes.getInt16("sampleSize", sampleSize);
	attributes.getInt16("channels", channels);
	return true;
}

} // namespace Morvellan
