// Memory and overlay streams, and the pull-up and pull-down table.
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioMemoryStream.h"
#include "audioengine/streams/PullUpDown.h"
#include "audioengine/streams/tests/TestStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Morvellan;

namespace {
struct Released
{
	void operator()(FObject* object) const { object->release(); }
};
template <class T>
using Ref = std::unique_ptr<T, Released>;
} // namespace

TEST(AudioMemoryStream, ReadsPadWithSilenceAndWritesFromTheStart)
{
	Ref<AudioMemoryStream> stream(new AudioMemoryStream());
	stream->setChannelCount(2);
	std::vector<int16> data(2000, 5);
	AudioAccessStream* access = stream->openAccessStream(kAudioOpenRead);
	EXPECT_EQ(access->write(1000, data.data()), 1000);
	std::vector<int16> out(3000, 9);
	EXPECT_EQ(access->read(1500, out.data()), 1500);
	EXPECT_EQ(out[1999], 5);
	EXPECT_EQ(out[2000], 0);
	EXPECT_EQ(out[2999], 0);
	std::vector<int16> other(200, 7);
	access->write(100, other.data());
	EXPECT_EQ(stream->getFrameCount(), 1000);
	access->read(1000, out.data());
	EXPECT_EQ(out[199], 7);
	EXPECT_EQ(out[200], 5);

	stream->setSampleSize(32);
	EXPECT_EQ(stream->getFormatCode(), 5);
	stream->setSampleSize(8);
	EXPECT_EQ(stream->getFormatCode(), 0);
	stream->setSampleSize(16);

	Ref<AudioMemoryStream> copy(static_cast<AudioMemoryStream*>(stream->clone()));
	EXPECT_EQ(copy->getFrameCount(), 1000);
	EXPECT_EQ(copy->getChannelCount(), 2);
	EXPECT_NE(copy->getData(), stream->getData());
}

TEST(AudioMemoryStream, ChannelChangesRebuildPlanarBlocks)
{
	Ref<AudioMemoryStream> stream(new AudioMemoryStream());
	stream->setFrameFormat(kFrameChannelBuffers);
	stream->setChannelCount(2);
	std::vector<int16> a(10, 1), b(10, 2), c(10, 3);
	void* two[] = {a.data(), b.data()};
	AudioAccessStream* access = stream->openAccessStream(kAudioOpenRead);
	ASSERT_EQ(access->write(10, two), 10);
	stream->setChannelCount(3);
	void* three[] = {a.data(), b.data(), c.data()};
	ASSERT_EQ(access->write(10, three), 10);
	std::vector<int16> x(10), y(10), z(10);
	void* back[] = {x.data(), y.data(), z.data()};
	access->read(10, back);
	EXPECT_EQ(z[9], 3);

}

TEST(AudioManipStream, OverlayReadsAndExtends)
{
	Ref<Testing::TestStream> source(new Testing::TestStream(48000.0f, 16, 1, 1, 400));
	for (int32 f = 0; f < 400; ++f)
	{
		const int16 v = static_cast<int16>(f);
		std::memcpy(source->sample(0, f), &v, 2);
	}
	Ref<AudioManipStream> manip(new AudioManipStream(source.get()));
	AudioAccessStream* access = manip->openAccessStream(kAudioOpenRead);
	ASSERT_NE(access, nullptr);
	std::vector<int16> patch(100, -1);
	access->seek(100);
	EXPECT_EQ(access->write(100, patch.data()), 100);
	std::vector<int16> out(300);
	access->seek(0);
	EXPECT_EQ(access->read(300, out.data()), 300);
	EXPECT_EQ(out[99], 99);
	EXPECT_EQ(out[100], -1);
	EXPECT_EQ(out[199], -1);
	EXPECT_EQ(out[200], 200);
	access->seek(95);
	access->write(10, patch.data());
	EXPECT_EQ(manip->getFirst(), 95);
	EXPECT_EQ(manip->getLast(), 199);
	access->finish();
}

TEST(PullUpDown, FactorsAndLabels)
{
	EXPECT_EQ(PullUpDown::getFactor(4), 1.0);
	EXPECT_EQ(PullUpDown::getFactor(9), 0.0);
	EXPECT_EQ(PullUpDown::findFactor(1.0416670), 1);
	EXPECT_EQ(PullUpDown::findFactor(1.0417), -1);
	EXPECT_EQ(PullUpDown::findFactor(0.96096), 6);
	String label;
	PullUpDown::getLabel(12, label);
	EXPECT_EQ(std::u16string(label.wideText()), u"+4.1667% +0.1%");
	PullUpDown::getLabelForFactor(label, 1.0);
	EXPECT_EQ(std::u16string(label.wideText()), u"Off");
	EXPECT_EQ(PullUpDown::getLabels()[9], nullptr);
}
