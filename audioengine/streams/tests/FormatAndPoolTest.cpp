// Format vocabulary, stream defaults and the sample-buffer pool.
#include "audioengine/streams/ASampleBuffer.h"
#include "audioengine/streams/AudioFormat.h"
#include "audioengine/streams/AudioStream.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include "foundation/components/ITranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include <cstring>

using namespace Morvellan;

namespace {

class DefaultStream : public AudioStream
{
public:
	CmObject* clone() const override { return nullptr; }
	AudioAccessStream* createAccessStream(int32) override { return nullptr; }
	AudioAccessStream* openAccessStream(int32) override { return nullptr; }
	int32 getChannelCount() const override { return channels; }
	int32 channels = 1;
};

// Translates one display text; every other text stays as it is.
class GermanBits : public ITranslator2
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult parseTranslations(const void*, int32, int32*) override { return resultOk; }
	tresult notImplemented() override { return 3; }
	tresult getLanguage(char8* buffer) override
	{
		std::strcpy(buffer, "de");
		return resultOk;
	}
	tresult translateToBuffer(const char16*, char16*, int32) override { return resultFalse; }
	const char16* translateText(const char16* text) override
	{
		return text && std::u16string_view(text) == u"24 bit" ? u"24 Bit" : text;
	}
	tresult loadTranslationResource(void*, const char16*, const char8*) override { return resultOk; }
};

} // namespace

TEST(AudioFormatTable, DisplayTextsAreTranslated)
{
	static GermanBits translator;
	EXPECT_EQ(std::u16string_view(SampleFormatInfo::byCode(5).getDisplayText()), u"32 bit float");
	EXPECT_EQ(std::u16string_view(SampleFormatInfo::byCode(0).getDisplayText()), u"");
	if (!getGlobalTranslator())
		installGlobalTranslator(&translator);
	if (getGlobalTranslator() != &translator)
		GTEST_SKIP() << "another translator is installed";
	EXPECT_EQ(std::u16string_view(SampleFormatInfo::byName("int24").getDisplayText()), u"24 Bit");
	EXPECT_EQ(std::u16string_view(SampleFormatInfo::byCode(7).getDisplayText()), u"8 bit signed");
}

TEST(AudioFormatTable, CodesAndBinaryForm)
{
	EXPECT_EQ(SampleFormatInfo::byFormat(1, 8).code, 7);
	EXPECT_EQ(SampleFormatInfo::byFormat(0, 8).code, 1);
	EXPECT_EQ(SampleFormatInfo::byFormat(2, 16).code, 0);
	EXPECT_EQ(SampleFormatInfo::byCode(99).sampleSize, 0);
	EXPECT_EQ(SampleFormatInfo::byName("float64").code, 6);

	AudioFormat format;
	format.applyDefaults();
	EXPECT_EQ(format.rate, 44100.0f);
	EXPECT_EQ(format.sampleSize, 16);
	EXPECT_EQ(format.channels, 2);
	for (auto [size, expected] : {std::pair{32, 2}, {24, 1}, {16, 1}, {8, 0}})
	{
		format.sampleSize = static_cast<int16>(size);
		EXPECT_EQ(format.getSampleFormat(), expected);
	}

	AudioFormat record;
	record.rate = 48000.0f;
	record.sampleSize = 24;
	record.channels = 2;
	uint8 bytes[8];
	record.writeBytes(bytes);
	const float rate = 48000.0f;
	EXPECT_EQ(std::memcmp(bytes, &rate, 4), 0);
	EXPECT_EQ(bytes[4], 24);
	EXPECT_EQ(bytes[6], 2);
	AudioFormat back;
	EXPECT_FALSE(back.readBytes(bytes, 7));
	EXPECT_TRUE(back.readBytes(bytes, 8));
	EXPECT_EQ(back.sampleSize, 24);

	FMemoryStream* stream = new FMemoryStream();
	{
		FNewArchive archive(stream, FArchive::kModeWrite);
		EXPECT_TRUE(record.writeBinary(archive));
	}
	int64 size = 0;
	stream->getStreamSize(size);
	EXPECT_EQ(size, 8);
	stream->seek(0, 0);
	AudioFormat read;
	{
		FNewArchive archive(stream, FArchive::kModeRead);
		EXPECT_TRUE(read.readBinary(archive));
	}
	EXPECT_EQ(read.rate, 48000.0f);
	EXPECT_EQ(read.channels, 2);
	stream->release();

	FAttributes* attributes = new FAttributes();
	AudioFormat fresh;
	fresh.storeAttributes(*attributes);
	EXPECT_EQ(attributes->getIntValue("sampleSize"), 0);
	record.storeAttributes(*attributes);
	AudioFormat restored;
	restored.restoreAttributes(*attributes);
	EXPECT_EQ(restored.rate, 48000.0f);
	EXPECT_EQ(restored.sampleSize, 24);
	attributes->release();
}

TEST(AudioStreamBase, Defaults)
{
	auto* stream = new DefaultStream;
	EXPECT_EQ(stream->getSampleSize(), 16);
	EXPECT_EQ(stream->getFormatCode(), 2);
	EXPECT_FLOAT_EQ(stream->getBitRate(), 705600.0f);
	stream->channels = 0;
	EXPECT_EQ(stream->getSampleSize(), 0);
	EXPECT_EQ(stream->getFormatCode(), 0);

	ASpeakerProperty::fillTable();
	ASpeakerArrangementValue layout;
	stream->channels = 8;
	stream->getSpeakerArrangement(layout);
	EXPECT_EQ(layout.getType(), 26);
	stream->channels = 3;
	stream->getSpeakerArrangement(layout);
	EXPECT_EQ(layout.getSpeakers(), (std::vector<int32>{-1, -2, -3}));
	stream->setWriteProtected(true);
	EXPECT_TRUE(stream->isWriteProtected());
	stream->setStreamFlag(true);
	EXPECT_TRUE(stream->getStreamFlag());
	auto* other = new DefaultStream;
	EXPECT_FALSE(stream->isEqual(other)); // no paths: never equal
	EXPECT_EQ(stream->compare(other), 0);
	EXPECT_EQ(stream->getFileType(), nullptr);
	other->release();
	stream->release();
}

TEST(SampleBufferPool, ReuseLimitAndGrowth)
{
	ASampleBufferPool pool(15);
	ASampleBuffer buffer;
	pool.acquire(buffer, 1000);
	ASSERT_NE(buffer.data, nullptr);
	EXPECT_EQ(buffer.length, 1000u);
	void* block = buffer.data;
	pool.release(buffer);
	EXPECT_EQ(buffer.data, nullptr);
	EXPECT_EQ(pool.getCount(), 1);
	pool.acquire(buffer, 800);
	EXPECT_EQ(buffer.data, block);
	EXPECT_EQ(buffer.length, 1000u);
	EXPECT_EQ(pool.getCount(), 0);
	pool.release(buffer);
	pool.clear();

	for (int32 i = 1; i <= 16; ++i)
	{
		ASampleBuffer returned;
		returned.allocate(static_cast<uint32>(i * 100));
		pool.release(returned);
	}
	EXPECT_EQ(pool.getCount(), 15);
	ASampleBuffer small;
	pool.acquire(small, 1);
	EXPECT_EQ(small.length, 1600u); // most recently returned first; the 100-byte block is gone
	pool.release(small);
	pool.trim(0);
	EXPECT_EQ(pool.getCount(), 0);

	ASampleBuffer held;
	held.allocate(500);
	void* memory = held.data;
	pool.acquire(held, 400);
	EXPECT_EQ(held.data, memory);
	pool.acquire(held, 600);
	EXPECT_EQ(held.length, 600u);

	ASampleBuffer growing;
	growing.allocate(1000);
	std::memset(growing.data, 7, 1000);
	growing.grow(5000);
	EXPECT_EQ(growing.length, 8192u);
	EXPECT_EQ(static_cast<uint8*>(growing.data)[999], 7);
	EXPECT_EQ(static_cast<uint8*>(growing.data)[1000], 0);
}
