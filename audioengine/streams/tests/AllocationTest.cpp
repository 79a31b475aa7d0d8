// Steady block-by-block conversion allocates nothing once warmed up: every operator new of the test
// executable is counted.
#include "audioengine/streams/AudioAccessor.h"
#include "audioengine/streams/tests/TestStreams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<int64_t> allocations{0};
}

void* operator new(size_t size)
{
	allocations.fetch_add(1, std::memory_order_relaxed);
	if (void* p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace Morvellan;

TEST(Allocation, NoneAfterWarmUp)
{
	struct Case
	{
		float rate;
		int32 code;
		int32 layout;
		bool highQuality;
	};
	const Case cases[] = {{48000.0f, 5, 0, false}, {48000.0f, 5, 2, false}, {44100.0f, 5, 2, false},
	                      {44100.0f, 2, 0, true}, {44100.0f, 5, 0, true}};
	for (const Case& c : cases)
	{
		auto* stream = new Testing::TestStream(48000.0f, 24, 1, 2, 200000);
		auto* accessor = new AudioAccessor(stream, kAudioOpenRead, c.highQuality);
		accessor->setSampleRate(c.rate);
		accessor->setFormatCode(c.code);
		accessor->setFrameFormat(c.layout);
		std::vector<float> left(2048), right(2048);
		std::vector<float> interleaved(4096);
		void* planes[] = {left.data(), right.data()};
		void* data = c.layout == 2 ? static_cast<void*>(planes) : interleaved.data();
		for (int32 i = 0; i < 5; ++i)
			accessor->read(1024, data);
		const int64_t before = allocations.load();
		for (int32 i = 0; i < 50; ++i)
			ASSERT_GT(accessor->read(1000 + (i % 3) * 7, data), 0);
		EXPECT_EQ(allocations.load() - before, 0) << c.rate << " " << c.code << " " << c.layout;
		accessor->release();
		stream->release();
	}
}
