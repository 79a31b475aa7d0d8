// Cluster edits, the cluster access stream and reading a cluster through an accessor.
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/AudioCluster.h"
#include "audioengine/streams/AudioClusterAccessStream.h"
#include "audioengine/streams/tests/TestStreams.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/archive/FXmlArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace Morvellan;
using Morvellan::Testing::TestStream;

namespace {

struct Released
{
	void operator()(FObject* object) const { object->release(); }
};
template <class T>
using Ref = std::unique_ptr<T, Released>;

using Layout = std::vector<std::tuple<AudioStream*, int64, int64, int64>>;

Layout layoutOf(const AudioCluster& cluster)
{
	Layout result;
	for (const AClusterSegment* s : cluster.getSegments())
		result.emplace_back(s->stream, s->offset, s->length, s->start);
	return result;
}

// A 16-bit mono stream whose sample f holds base + f.
TestStream* ramp(int64 frames, int16 base, float rate = 48000.0f)
{
	auto* stream = new TestStream(rate, 16, 1, 1, frames);
	for (int64 f = 0; f < frames; ++f)
	{
		const int16 value = static_cast<int16>(base + f);
		std::memcpy(stream->sample(0, f), &value, 2);
	}
	return stream;
}

} // namespace

TEST(AudioCluster, RemoveAndInsert)
{
	Ref<TestStream> file(ramp(1000, 0));
	Ref<AudioCluster> cluster(new AudioCluster(file.get()));
	cluster->removeRange(200, 300);
	EXPECT_EQ(layoutOf(*cluster), (Layout{{file.get(), 0, 200, 0}, {file.get(), 500, 500, 200}}));
	EXPECT_EQ(cluster->getFrameCount(), 700);
	EXPECT_TRUE(cluster->isWriteProtected());

	ASSERT_TRUE(cluster->insertRange(200, 300, file.get()));
	EXPECT_EQ(layoutOf(*cluster),
	          (Layout{{file.get(), 0, 200, 0}, {file.get(), 0, 300, 200}, {file.get(), 500, 500, 500}}));
	EXPECT_FALSE(cluster->insertRange(0, 5000, file.get()));

	Ref<AudioCluster> whole(new AudioCluster(file.get()));
	whole->removeRange(0, 5000);
	EXPECT_EQ(layoutOf(*whole), (Layout{{nullptr, 0, 0, 0}}));
	EXPECT_EQ(whole->getFrameCount(), 0);

	Ref<AudioCluster> gap(new AudioCluster(file.get()));
	ASSERT_TRUE(gap->insertRange(1500, 100, nullptr));
	EXPECT_EQ(layoutOf(*gap), (Layout{{file.get(), 0, 1000, 0}, {nullptr, 0, 600, 1000}}));
}

TEST(AudioCluster, CopySilenceVerifyAndDefaults)
{
	Ref<TestStream> file(ramp(1000, 0));
	Ref<AudioCluster> cluster(new AudioCluster(file.get()));
	Ref<AudioCluster> silenced(cluster->silenceRange(100, 50));
	ASSERT_TRUE(silenced);
	EXPECT_EQ(cluster->getFrameCount(), 1000);
	EXPECT_EQ(layoutOf(*silenced), (Layout{{file.get(), 100, 50, 0}}));
	EXPECT_EQ(layoutOf(*cluster),
	          (Layout{{file.get(), 0, 100, 0}, {nullptr, 0, 50, 100}, {file.get(), 150, 850, 150}}));

	Ref<AudioCluster> copy(cluster->copyRange(-10, 20));
	EXPECT_EQ(layoutOf(*copy), (Layout{{nullptr, 0, 10, 0}, {file.get(), 0, 10, 10}}));
	EXPECT_EQ(cluster->copyRange(0, 0), nullptr);

	Ref<AudioCluster> single(new AudioCluster(file.get()));
	file->planes[0].resize(1600); // the file shrank to 800 frames
	EXPECT_TRUE(single->verify());
	EXPECT_EQ(single->getFrameCount(), 800);
	EXPECT_FALSE(cluster->verify());

	Ref<AudioCluster> empty(new AudioCluster());
	EXPECT_EQ(empty->getSampleRate(), 44100.0f);
	EXPECT_EQ(empty->getChannelCount(), 1);
	EXPECT_EQ(empty->getFrameSize(), 2);
	EXPECT_EQ(empty->getSampleFormat(), 1);
	EXPECT_EQ(empty->getSampleSize(), 16);
	EXPECT_EQ(empty->getFormatCode(), 2);
	EXPECT_TRUE(cluster->isEqual(cluster.get()));
	Ref<AudioCluster> same(new AudioCluster(*cluster));
	EXPECT_TRUE(cluster->isEqual(same.get()));
}

TEST(AudioCluster, ReadsBeforeAcrossAndAfter)
{
	Ref<TestStream> a(ramp(100, 1000));
	Ref<TestStream> b(ramp(100, 5000));
	Ref<AudioCluster> cluster(new AudioCluster(a.get()));
	ASSERT_TRUE(cluster->insertRange(100, 100, b.get()));
	AudioClusterAccessStream* access = static_cast<AudioClusterAccessStream*>(cluster->openAccessStream(kAudioOpenRead));
	ASSERT_NE(access, nullptr);

	std::vector<int16> out(400, 7);
	access->seek(-30);
	EXPECT_EQ(access->read(100, out.data()), 100);
	EXPECT_EQ(out[29], 0);
	EXPECT_EQ(out[30], 1000);
	EXPECT_EQ(out[99], 1069);
	EXPECT_EQ(access->getPosition(), 70);

	access->seek(-300);
	EXPECT_EQ(access->read(100, out.data()), 100);
	EXPECT_EQ(access->getPosition(), -200);

	access->seek(90);
	EXPECT_EQ(access->read(20, out.data()), 20);
	EXPECT_EQ(out[9], 1099);
	EXPECT_EQ(out[10], 5000);

	access->seek(190);
	std::fill(out.begin(), out.end(), 7);
	EXPECT_EQ(access->read(40, out.data()), 40);
	EXPECT_EQ(out[9], 5099);
	EXPECT_EQ(out[10], 0);
	EXPECT_EQ(out[39], 0);
	access->finish();
	access->release();

	// The last file turned out shorter than its segment: the copy is cut, the cluster stays.
	b->planes[0].resize(180);
	access = static_cast<AudioClusterAccessStream*>(cluster->openAccessStream(kAudioOpenRead));
	access->seek(150);
	EXPECT_EQ(access->read(100, out.data()), 40);
	EXPECT_EQ(access->getSegmentCopy().back().length, 90);
	EXPECT_EQ(cluster->getFrameCount(), 200);
	access->release();

	Ref<TestStream> bytes(new TestStream(48000.0f, 8, 0, 1, 10));
	Ref<AudioCluster> unsignedCluster(new AudioCluster(bytes.get()));
	access = static_cast<AudioClusterAccessStream*>(unsignedCluster->openAccessStream(kAudioOpenRead));
	uint8 silence[4];
	access->seek(-4);
	access->read(4, silence);
	EXPECT_EQ(silence[3], 0x80);
	access->release();
}

TEST(AudioCluster, WritesGrowAndStartSegments)
{
	Ref<TestStream> file(new TestStream(48000.0f, 16, 1, 1, 0));
	Ref<AudioCluster> cluster(new AudioCluster(file.get()));
	AudioAccessStream* access = cluster->createAccessStream(kAudioOpenWrite | 0x25);
	ASSERT_NE(access, nullptr);
	std::vector<int16> data(100, 3);
	EXPECT_EQ(access->write(100, data.data()), 100);
	EXPECT_EQ(access->write(50, nullptr), 50);
	EXPECT_EQ(layoutOf(*cluster), (Layout{{file.get(), 0, 100, 0}, {nullptr, 0, 50, 100}}));
	EXPECT_EQ(file->getFrameCount(), 100);
	EXPECT_EQ(access->seek(10), 150); // several segments: a writer stays where it is
	EXPECT_EQ(access->write(20, data.data()), 20);
	EXPECT_EQ(layoutOf(*cluster), (Layout{{file.get(), 0, 100, 0}, {nullptr, 0, 50, 100}, {file.get(), 100, 20, 150}}));
	access->finish();
	access->release();
}

TEST(AudioCluster, RestoredSegmentsNeverDangle)
{
	Ref<TestStream> stored(ramp(100, 0));
	Ref<TestStream> stray(ramp(100, 0));
	Ref<AudioCluster> original(new AudioCluster(stored.get()));
	ASSERT_TRUE(original->insertRange(100, 100, stray.get()));

	Ref<FAttributes> attributes(new FAttributes());
	ASSERT_TRUE(original->storeAttributes(*attributes));
	// Damage: a segment whose stream is not listed, and one with a negative length.
	attributes->remove("Substreams");
	attributes->addObject("Substreams", stored.get(), false);
	Ref<FAttributes> bad(new FAttributes());
	bad->setInt("Offset", 0);
	bad->setInt("Length", -5);
	attributes->addAttributes("Segments", bad.get());
	bad->addRef();

	Ref<AudioCluster> restored(new AudioCluster());
	ASSERT_TRUE(restored->restoreAttributes(*attributes));
	ASSERT_EQ(restored->getSegments().size(), 2u);
	AudioStream* second = restored->getSegments()[1]->stream;
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(std::count(restored->getSubstreams().begin(), restored->getSubstreams().end(), second), 1);
	original.reset();
	stray.reset();
	EXPECT_EQ(second->getFrameCount(), 100); // still held by the restored cluster
}

TEST(AudioCluster, ReadThroughAnAccessorAtAnotherRate)
{
	// Two 44.1 kHz Int24 stereo streams read as 48 kHz float planar in changing blocks.
	auto make = [](int64 frames, int64 first) {
		auto* stream = new TestStream(44100.0f, 24, 1, 2, frames);
		for (int64 f = 0; f < frames; ++f)
			for (int32 c = 0; c < 2; ++c)
			{
				const int32 v = static_cast<int32>(4000000.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(f + first) / 44100.0));
				uint8* p = stream->sample(c, f);
				p[0] = static_cast<uint8>(v);
				p[1] = static_cast<uint8>(v >> 8);
				p[2] = static_cast<uint8>(v >> 16);
			}
		return stream;
	};
	Ref<TestStream> first(make(30000, 0));
	Ref<TestStream> second(make(20000, 30000));
	Ref<AudioCluster> cluster(new AudioCluster(first.get()));
	ASSERT_TRUE(cluster->insertRange(30000, 20000, second.get()));
	Ref<AudioAccessor> accessor(cluster->createAccessor());
	accessor->setSampleRate(48000.0f);
	accessor->setFormatCode(5);
	accessor->setFrameFormat(kFrameChannelBuffers);
	EXPECT_EQ(accessor->getFrameCount(), static_cast<int64>(50000.0 * 48000.0 / 44100.0));

	std::vector<float> left(5000), right(5000);
	void* planes[] = {left.data(), right.data()};
	const int32 blocks[] = {4096, 333, 1024, 2000, 77};
	int64 total = 0;
	double worst = 0.0;
	for (int32 i = 0; total < 54000; ++i)
	{
		const int32 n = accessor->read(blocks[i % 5], planes);
		ASSERT_GE(n, 0);
		ASSERT_LE(n, blocks[i % 5]);
		for (int32 f = 0; f < n; ++f)
		{
			EXPECT_EQ(left[static_cast<size_t>(f)], right[static_cast<size_t>(f)]);
			// Time-aligned with the exact tone, away from the start and the cluster's end.
			const int64 at = total + f;
			if (at < 200 || at > 53000)
				continue;
			const double exact = 4000000.0 / 8388608.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(at) / 48000.0);
			worst = std::max(worst, std::abs(static_cast<double>(left[static_cast<size_t>(f)]) - exact));
		}
		total += n;
		if (n == 0)
			break;
	}
	EXPECT_GE(total, 54000);
	EXPECT_LT(worst, 0.003);
}

TEST(AudioCluster, XmlRoundTripOfSilentSegments)
{
	// What the fuzz target feeds: a stored cluster restored from its attribute archive.
	Ref<AudioCluster> cluster(new AudioCluster());
	ASSERT_TRUE(cluster->insertRange(0, 100, nullptr));
	FMemoryStream* stream = new FMemoryStream();
	ASSERT_TRUE(FXmlArchive::writeObjectToStream(stream, "AudioCluster", cluster.get()));
	stream->seek(0, 0);
	Ref<AudioCluster> restored(new AudioCluster());
	EXPECT_TRUE(FXmlArchive::restoreObject(stream, "AudioCluster", restored.get()));
	EXPECT_EQ(restored->getFrameCount(), 100);
	stream->release();
}
