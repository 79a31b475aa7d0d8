#include "audioengine/streams/AudioFormat.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/components/TranslatedText.h"

#include <cstring>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(AudioFormat, CmObject, 0)

namespace {
const char8* const kTextContext = "audioengine\\streams\\AudioFormat";
TranslatedText uint8Text(u"8 bit", kTextContext);
TranslatedText int8Text(u"8 bit signed", kTextContext);
TranslatedText int16Text(u"16 bit", kTextContext);
TranslatedText int24Text(u"24 bit", kTextContext);
TranslatedText int32Text(u"32 bit", kTextContext);
TranslatedText float32Text(u"32 bit float", kTextContext);
TranslatedText float64Text(u"64 bit float", kTextContext);

const SampleFormatInfo kNone = {0, "", nullptr, 0, 0};
const SampleFormatInfo kRows[] = {
	{1, "uint8", &uint8Text, 0, 8},     {7, "int8", &int8Text, 1, 8},   {2, "int16", &int16Text, 1, 16},
	{3, "int24", &int24Text, 1, 24},    {4, "int32", &int32Text, 1, 32}, {5, "float32", &float32Text, 2, 32},
	{6, "float64", &float64Text, 2, 64},
};
} // namespace

const char16* SampleFormatInfo::getDisplayText() const { return displayText ? displayText->get() : u""; }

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
