// Plug-in audio streams: the format checked at open, the plug-in's results checked, and the host's creator.
#include "audioengine/streams/APluginAudioStream.h"
#include "audioengine/streams/AudioAccessor.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/components/FComponentRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvellan;

namespace {

struct Format
{
	int32 frameFormat = 0;
	int32 frameSize = 4;
	int32 byteOrder = 0;
	int32 channels = 2;
	float rate = 48000.0f;
	int64 frames = 1000;
	int32 sampleFormat = 1;
	int32 sampleSize = 16;
};

// A plug-in's access object over interleaved Int16 frames counting up from 0; extra makes it claim more
// frames than asked.
class FakeAccess final : public IPlugAudioAccessStream
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++refs; }
	uint32 release() override
	{
		if (--refs == 0)
		{
			delete this;
			return 0;
		}
		return refs;
	}
	int32 read(int32 frames, void* data) override
	{
		auto* out = static_cast<int16*>(data);
		for (int32 i = 0; i < frames * 2; ++i)
			out[i] = static_cast<int16>(position * 2 + i);
		position += frames;
		return frames + extra;
	}
	int32 write(int32 frames, void*) override
	{
		written += frames;
		return frames + extra;
	}
	int64 seek(int64 to) override { return position = to; }
	int64 getPosition() override { return position; }
	tresult finish() override { return finishResult; }

	uint32 refs = 1;
	int64 position = 0;
	int64 written = 0;
	int32 extra = 0;
	tresult finishResult = resultOk;
};

class FakePlugStream : public IPlugAudioStream, public IAudioStream
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		*obj = nullptr;
		if (iidEqual(id, IPlugAudioStream::iid.toTUID()))
			*obj = static_cast<IPlugAudioStream*>(this);
		else if (describes && iidEqual(id, IAudioStream::iid.toTUID()))
			*obj = static_cast<IAudioStream*>(this);
		if (!*obj)
			return resultNoInterface;
		++refs;
		return resultOk;
	}
	uint32 addRef() override { return ++refs; }
	uint32 release() override { return --refs; } // lives on the test's stack
	IPlugAudioAccessStream* openAccessStream(bool write) override
	{
		lastWrite = write;
		++opens;
		if (!canOpen)
			return nullptr;
		access = new FakeAccess;
		access->extra = extra;
		access->finishResult = finishResult;
		return access;
	}
	int32 getFrameFormat() override { return format.frameFormat; }
	int32 getFrameSize() override { return format.frameSize; }
	int32 getByteOrder() override { return format.byteOrder; }
	int32 getChannelCount() override { return format.channels; }
	float getSampleRate() override { return format.rate; }
	int64 getFrameCount() override { return format.frames; }
	int32 getSampleFormat() override { return format.sampleFormat; }
	int32 getSampleSize() override { return format.sampleSize; }

	Format format;
	uint32 refs = 1;
	bool describes = true;
	bool canOpen = true;
	bool lastWrite = false;
	int32 opens = 0;
	int32 extra = 0;
	tresult finishResult = resultOk;
	FakeAccess* access = nullptr;
};

} // namespace

TEST(APluginAudioStream, WithoutAPlugInStreamAnswersTheDefaultsAndOpensNothing)
{
	auto* stream = new APluginAudioStream;
	EXPECT_EQ(stream->getChannelCount(), 1);
	EXPECT_EQ(stream->getSampleRate(), 1.0f);
	EXPECT_EQ(stream->getSampleSize(), 16);
	EXPECT_EQ(stream->getFrameSize(), 2);
	EXPECT_EQ(stream->getFrameCount(), 0);
	EXPECT_EQ(stream->openAccessStream(kAudioOpenRead), nullptr);
	EXPECT_TRUE(stream->isTypeOf("AudioStream", true));
	stream->release();
}

TEST(APluginAudioStream, AsksThePlugInForItsFormatAndOpensByMode)
{
	FakePlugStream plug;
	plug.format.channels = 6;
	plug.format.frameSize = 12;
	auto* stream = new APluginAudioStream(&plug);
	EXPECT_EQ(stream->getChannelCount(), 6);
	EXPECT_EQ(stream->getSampleRate(), 48000.0f);
	EXPECT_EQ(stream->getFrameCount(), 1000);
	EXPECT_EQ(stream->getFormatCode(), 2);
	for (const auto& [mode, write] : std::vector<std::pair<int32, bool>>{
	         {5, false}, {0x25, false}, {0x27, true}, {2, true}, {8, true}, {10, true}})
	{
		AudioAccessStream* access = stream->openAccessStream(mode);
		ASSERT_NE(access, nullptr) << mode;
		EXPECT_EQ(plug.lastWrite, write) << mode;
		access->release();
	}
	plug.describes = false;
	EXPECT_EQ(stream->getChannelCount(), 1);
	EXPECT_EQ(stream->getSampleRate(), 1.0f);
	plug.describes = true;
	plug.canOpen = false;
	EXPECT_EQ(stream->openAccessStream(kAudioOpenRead), nullptr);
	stream->release();
	EXPECT_EQ(plug.refs, 0u);
}

TEST(APluginAudioStream, KeepsTheFormatItOpenedWithAndRefusesAChangeUnderAnOpenStream)
{
	FakePlugStream plug;
	auto* stream = new APluginAudioStream(&plug);
	AudioAccessStream* access = stream->openAccessStream(kAudioOpenRead);
	ASSERT_NE(access, nullptr);
	plug.format.channels = 8;
	plug.format.frameSize = 16;
	// The accessor's buffers are sized by the answers while the access stream is open.
	EXPECT_EQ(stream->getChannelCount(), 2);
	EXPECT_EQ(stream->getFrameSize(), 4);
	EXPECT_EQ(stream->openAccessStream(kAudioOpenRead), nullptr);
	access->release();
	EXPECT_EQ(stream->getChannelCount(), 8);
	stream->release();
}

TEST(APluginAudioStream, RefusesToOpenWithAFormatThatCannotBeAddressed)
{
	struct Case
	{
		const char* what;
		void (*change)(Format&);
	};
	const Case cases[] = {
	    {"no channels", [](Format& f) { f.channels = 0; }},
	    {"negative channels", [](Format& f) { f.channels = -2; }},
	    {"frame size too small", [](Format& f) { f.frameSize = 2; }},
	    {"frame size too large", [](Format& f) { f.frameSize = 400; }},
	    {"unknown sample size", [](Format& f) { f.sampleSize = 12; }},
	    {"unknown sample format", [](Format& f) { f.sampleFormat = 7; }},
	    {"unknown frame format", [](Format& f) { f.frameFormat = 3; }},
	    {"unknown byte order", [](Format& f) { f.byteOrder = 5; }},
	    {"zero rate", [](Format& f) { f.rate = 0.0f; }},
	    {"negative rate", [](Format& f) { f.rate = -48000.0f; }},
	    {"rate not a number", [](Format& f) { f.rate = std::nanf(""); }},
	    {"infinite rate", [](Format& f) { f.rate = INFINITY; }},
	};
	for (const Case& c : cases)
	{
		FakePlugStream plug;
		c.change(plug.format);
		auto* stream = new APluginAudioStream(&plug);
		EXPECT_EQ(stream->openAccessStream(kAudioOpenRead), nullptr) << c.what;
		EXPECT_EQ(plug.opens, 0) << c.what;
		AudioAccessor* accessor = stream->createAccessor();
		EXPECT_FALSE(accessor->hasStream()) << c.what;
		accessor->release();
		stream->release();
	}
}

TEST(APluginAudioStream, ReadsThroughAConvertingAccessorAndFailsAResultAboveTheFramesAsked)
{
	FakePlugStream plug;
	auto* stream = new APluginAudioStream(&plug);
	AudioAccessor* accessor = stream->createAccessor();
	ASSERT_TRUE(accessor->hasStream());
	accessor->setSampleFormat(2);
	accessor->setSampleSize(32);
	accessor->setFrameSize(8);
	std::vector<float> out(200, 9.0f);
	EXPECT_EQ(accessor->read(100, out.data()), 100);
	EXPECT_FLOAT_EQ(out[3], 3.0f / 32768.0f);
	EXPECT_FLOAT_EQ(out[199], 199.0f / 32768.0f);
	EXPECT_EQ(accessor->seek(500), 500);
	EXPECT_EQ(accessor->read(1, out.data()), 1);
	EXPECT_FLOAT_EQ(out[0], 1000.0f / 32768.0f);
	accessor->release();
	stream->release();

	FakePlugStream liar;
	liar.extra = 1;
	auto* lying = new APluginAudioStream(&liar);
	AudioAccessStream* access = lying->openAccessStream(kAudioOpenRead);
	std::vector<int16> frames(400);
	EXPECT_EQ(access->read(100, frames.data()), kAudioResultFailed);
	EXPECT_EQ(access->write(100, frames.data()), kAudioResultFailed);
	liar.access->extra = 0;
	EXPECT_EQ(access->read(100, frames.data()), 100);
	// Negative results pass through unchanged.
	liar.access->extra = -101;
	EXPECT_EQ(access->read(100, frames.data()), -1);
	access->release();
	lying->release();
}

TEST(APluginAudioStream, FinishAnswersTheOutcomeAndCloneTakesItsOwnReference)
{
	FakePlugStream plug;
	plug.finishResult = resultFalse;
	auto* stream = new APluginAudioStream(&plug);
	AudioAccessStream* access = stream->openAccessStream(kAudioOpenWrite);
	EXPECT_FALSE(access->finish());
	access->release();
	auto* copy = static_cast<APluginAudioStream*>(stream->clone());
	EXPECT_EQ(plug.refs, 2u);
	EXPECT_EQ(copy->getPlugStream(), &plug);
	copy->release();
	stream->release();
	EXPECT_EQ(plug.refs, 0u);
}

TEST(APluginAudioStream, CreatorFromTheClassRegistryGivesAPlugInAnAccessor)
{
	FUnknown* made = ClassFactory::instance()->createInstance(IPlugAudioStreamCreator::iid);
	ASSERT_NE(made, nullptr);
	auto* creator = static_cast<IPlugAudioStreamCreator*>(made);
	void* face = nullptr;
	ASSERT_EQ(creator->queryInterface(IPlugAudioStreamCreator::iid.toTUID(), &face), resultOk);
	EXPECT_EQ(face, creator);
	creator->release();

	FakePlugStream first;
	FakePlugStream second;
	second.format.rate = 44100.0f;
	AudioAccessor* accessor = creator->createPlugStreamAccessor(&first);
	ASSERT_TRUE(accessor->hasStream());
	EXPECT_TRUE(first.lastWrite);
	std::vector<int16> frames(20, 1);
	EXPECT_EQ(accessor->write(10, frames.data(), true), 10);
	EXPECT_EQ(first.access->written, 10);
	accessor->release();
	AudioAccessor* other = creator->createPlugStreamAccessor(&second);
	EXPECT_EQ(first.refs, 0u);
	EXPECT_EQ(other->getSampleRate(), 44100.0f);
	other->release();
	creator->release();
	EXPECT_EQ(second.refs, 0u);
}

TEST(APluginAudioStream, WrapsOnlyObjectsThatAreStreams)
{
	ASSERT_TRUE(OneTimeProcedure::runInitProcedures(50));
	FComponentRegistry* registry = FComponentRegistry::instance();
	FakePlugStream plug;
	FUnknown* wrapped = registry->createWrapped(static_cast<IPlugAudioStream*>(&plug));
	ASSERT_NE(wrapped, nullptr);
	auto* stream = static_cast<APluginAudioStream*>(static_cast<CmObject*>(wrapped));
	EXPECT_TRUE(stream->isTypeOf("AudioStream", true));
	EXPECT_EQ(stream->getPlugStream(), &plug);
	stream->release();
	EXPECT_EQ(plug.refs, 1u);

	FakeAccess notAStream;
	EXPECT_EQ(registry->createWrapped(&notAStream), nullptr);
}
