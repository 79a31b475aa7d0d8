// The virtual interface at 512 inputs and 512 outputs in 64-frame blocks at 48 kHz: the cost of one
// cycle (generators, clearing, processor call, capture) against a memcpy of the same buffers, and
// the lateness of cycle starts on the wall clock.
#include "devices/audio/VirtualInterface.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace Morvellan;
using namespace Morvellan::Vurod;

namespace {

constexpr int32 kChannels = 512;
constexpr int32 kFrames = 64;

class NullProcessor : public IProcessor
{
public:
	explicit NullProcessor(int64 wanted) : wanted(wanted) {}
	void process(const ProcessData&) override
	{
		if (++cycles == wanted)
		{
			std::lock_guard<std::mutex> guard(lock);
			done.notify_all();
		}
	}
	void wait()
	{
		std::unique_lock<std::mutex> guard(lock);
		done.wait(guard, [this] { return cycles.load() >= wanted; });
	}
	int64 wanted;
	std::atomic<int64> cycles{0};
	std::mutex lock;
	std::condition_variable done;
};

double runCycles(VurodComponent& component, const char8* id, NullProcessor& processor)
{
	component.setProcessor(&processor);
	IAudioDevice* device = component.openDevice(id, nullptr);
	if (!device)
		return -1;
	auto begin = std::chrono::steady_clock::now();
	component.start();
	processor.wait();
	component.stop(true);
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
	component.closeDevice(device);
	return seconds;
}

} // namespace

int main()
{
	VirtualInterface::Setup setup;
	setup.id = "bench";
	setup.inputs = kChannels;
	setup.outputs = kChannels;
	setup.blockSize = kFrames;
	setup.sampleRate = 48000;
	setup.generator = VirtualInterface::kSilence;
	setup.speed = 0;

	// Back-to-back cycles: the per-cycle cost.
	const int64 cycles = 20000;
	VurodComponent fast(4);
	fast.addDriver(std::make_unique<VirtualInterface>(setup));
	NullProcessor counting(cycles);
	double seconds = runCycles(fast, "bench", counting);
	double perCycle = seconds / static_cast<double>(cycles) * 1e9;

	std::vector<float> source(static_cast<size_t>(2 * kChannels * kFrames), 0.5f), target(source.size());
	auto begin = std::chrono::steady_clock::now();
	for (int64 i = 0; i < cycles; ++i)
	{
		std::memcpy(target.data(), source.data(), source.size() * sizeof(float));
		source[static_cast<size_t>(i % kFrames)] = static_cast<float>(target[0]);
	}
	double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
	              static_cast<double>(cycles) * 1e9;
	std::printf("virtual interface 512x512, 64 frames: %.0f ns per cycle, memcpy of the buffers %.0f ns, ratio %.2f "
	            "(goal <= 1.5, bar <= 3)\n",
	            perCycle, copy, perCycle / copy);

	// Wall-clock cycles: lateness of the starts.
	setup.speed = 1;
	VurodComponent timed(4);
	timed.addDriver(std::make_unique<VirtualInterface>(setup));
	NullProcessor ticking(48000 / kFrames * 2);
	timed.setProcessor(&ticking);
	IAudioDevice* device = timed.openDevice("bench", nullptr);
	timed.start();
	ticking.wait();
	std::vector<int64> late;
	if (VirtualBackend* backend = VirtualBackend::findRunning("bench"))
		late = backend->getLatenessRecord();
	timed.stop(true);
	timed.closeDevice(device);
	if (!late.empty())
	{
		std::sort(late.begin(), late.end());
		std::printf("cycle-start lateness over %zu cycles: p50 %.1f us, p99 %.1f us, max %.1f us\n", late.size(),
		            late[late.size() / 2] / 1e3, late[late.size() * 99 / 100] / 1e3, late.back() / 1e3);
	}
	return 0;
}
