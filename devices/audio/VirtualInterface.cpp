#include "devices/audio/VirtualInterface.h"

#include "foundation/defaults/FGlobalDefaultPool.h"
#include "foundation/base/text/String.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <time.h>

namespace Morvellan::Vurod {

namespace {

std::mutex backendsLock;
std::vector<VirtualBackend*>& runningBackends()
{
	static std::vector<VirtualBackend*> backends;
	return backends;
}

int64 nowNs()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return int64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

timespec toTimespec(int64 ns)
{
	timespec t{};
	t.tv_sec = static_cast<time_t>(ns / 1000000000);
	t.tv_nsec = static_cast<long>(ns % 1000000000);
	return t;
}

constexpr size_t kRingSamples = 1 << 17;

std::vector<std::string> channelNames(const char8* prefix, int32 count)
{
	std::vector<std::string> names;
	for (int32 i = 1; i <= count; ++i)
		names.push_back(std::string(prefix) + " " + std::to_string(i));
	return names;
}

} // namespace

float VirtualInterface::counterValue(int32 channel, int64 frame)
{
	// 9 bits of channel and 15 of frame: 24 bits, exact in a float, scaled below 1.
	int32 value = (channel & 0x1FF) * 32768 + static_cast<int32>(frame & 0x7FFF);
	return static_cast<float>(value) / 16777216.0f;
}

bool VirtualInterface::openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
                                   std::unique_ptr<DriverBackend>& backend, std::string* error)
{
	if (setup.inputs < 1 || setup.inputs > 512 || setup.outputs < 1 || setup.outputs > 512 || setup.blockSize < 32 ||
	    setup.blockSize > 4096 || setup.sampleRate < 44100.0 || setup.sampleRate > 96000.0)
	{
		if (error)
			*error = "The virtual interface setup is out of range.";
		return false;
	}
	outputs = channelNames("Out", setup.outputs);
	inputs = channelNames("In", setup.inputs);
	backend = std::make_unique<VirtualBackend>(setup);
	return true;
}

void VirtualInterface::listDrivers(VurodComponent& component)
{
	FGlobalDefaultPool* pool = FGlobalDefaultPool::instance();
	int32 count = 0;
	if (!pool || !pool->getInt(kDefaultsGroup, "Count", count) || count < 1)
	{
		component.addDriver(std::make_unique<VirtualInterface>(Setup{}));
		return;
	}
	for (int32 n = 1; n <= std::min(count, 16); ++n)
	{
		Setup setup;
		std::string suffix = " " + std::to_string(n);
		setup.id = "VirtualTestInterface" + std::to_string(n);
		const char8* name = pool->getString(kDefaultsGroup, ("Name" + suffix).c_str());
		if (name && *name)
		{
			std::string text = name;
			setup.name = std::u16string(text.begin(), text.end());
		}
		else
			setup.name = u"Virtual Test Interface" + std::u16string(suffix.begin(), suffix.end());
		int32 value = 0;
		if (pool->getInt(kDefaultsGroup, ("Inputs" + suffix).c_str(), value))
			setup.inputs = value;
		if (pool->getInt(kDefaultsGroup, ("Outputs" + suffix).c_str(), value))
			setup.outputs = value;
		if (pool->getInt(kDefaultsGroup, ("SampleRate" + suffix).c_str(), value))
			setup.sampleRate = value;
		if (pool->getInt(kDefaultsGroup, ("BlockSize" + suffix).c_str(), value))
			setup.blockSize = value;
		if (pool->getInt(kDefaultsGroup, ("Generator" + suffix).c_str(), value))
			setup.generator = value;
		if (pool->getInt(kDefaultsGroup, ("Speed" + suffix).c_str(), value))
			setup.speed = value;
		component.addDriver(std::make_unique<VirtualInterface>(setup));
	}
}

VirtualBackend::VirtualBackend(const VirtualInterface::Setup& s) : setup(s) {}

VirtualBackend::~VirtualBackend()
{
	stop();
}

bool VirtualBackend::setSampleRate(double rate)
{
	if (!isSampleRateSupported(rate))
		return false;
	setup.sampleRate = rate;
	return true;
}

bool VirtualBackend::start(ComponentDevice& target, std::string*)
{
	stop();
	device = &target;
	int32 inputs = target.countPorts(IAudioDevice::kInputs);
	int32 outputs = target.countPorts(IAudioDevice::kOutputs);
	noiseState.assign(static_cast<size_t>(inputs), 0);
	for (int32 i = 0; i < inputs; ++i)
		noiseState[static_cast<size_t>(i)] = 0x9E3779B9u ^ static_cast<uint32>(i + 1) * 2654435761u;
	sinePhase.assign(static_cast<size_t>(inputs), 0.0);
	rings.clear();
	for (int32 i = 0; i < outputs; ++i)
	{
		auto ring = std::make_unique<Ring>();
		ring->data.assign(kRingSamples, 0.0f);
		rings.push_back(std::move(ring));
	}
	frame = 0;
	maxLatenessNs.store(0);
	lateness.assign(1 << 16, 0);
	latenessCount.store(0);
	quit.store(false);
	running.store(true);
	{
		std::lock_guard<std::mutex> guard(backendsLock);
		runningBackends().push_back(this);
	}
	thread = std::thread([this] { run(); });
	return true;
}

void VirtualBackend::stop()
{
	{
		std::lock_guard<std::mutex> guard(backendsLock);
		auto& list = runningBackends();
		list.erase(std::remove(list.begin(), list.end(), this), list.end());
	}
	quit.store(true);
	if (thread.joinable())
		thread.join();
	running.store(false);
}

VirtualBackend* VirtualBackend::findRunning(const std::string& id)
{
	std::lock_guard<std::mutex> guard(backendsLock);
	for (VirtualBackend* backend : runningBackends())
		if (backend->setup.id == id)
			return backend;
	return nullptr;
}

void VirtualBackend::run()
{
	sched_param param{};
	param.sched_priority = std::max(1, sched_get_priority_max(SCHED_FIFO) - 10);
	// Real-time scheduling when the system grants it; ordinary scheduling otherwise.
	pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
	const int64 period = static_cast<int64>(std::llround(1e9 * setup.blockSize / setup.sampleRate));
	int64 next = nowNs();
	while (!quit.load(std::memory_order_acquire))
	{
		if (setup.speed != 0)
		{
			next += period;
			timespec wake = toTimespec(next);
			while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR)
			{
			}
			int64 late = nowNs() - next;
			if (late > maxLatenessNs.load(std::memory_order_relaxed))
				maxLatenessNs.store(late, std::memory_order_relaxed);
			size_t at = latenessCount.load(std::memory_order_relaxed);
			if (at < lateness.size())
			{
				lateness[at] = late;
				latenessCount.store(at + 1, std::memory_order_release);
			}
		}
		else
			next = nowNs();
		fillInputs();
		device->runCycle(next);
		captureOutputs();
		frame += setup.blockSize;
	}
}

void VirtualBackend::fillInputs()
{
	const int32 frames = setup.blockSize;
	const int32 inputs = static_cast<int32>(noiseState.size());
	const bool wide = device->getSampleSize() == 8;
	for (int32 c = 0; c < inputs; ++c)
	{
		void* buffer = device->inputBuffer(c);
		auto put = [&](int32 i, double value) {
			if (wide)
				static_cast<double*>(buffer)[i] = value;
			else
				static_cast<float*>(buffer)[i] = static_cast<float>(value);
		};
		switch (setup.generator)
		{
		case VirtualInterface::kSine:
		{
			double step = 2.0 * M_PI * (440.0 + 10.0 * c) / setup.sampleRate;
			double& phase = sinePhase[static_cast<size_t>(c)];
			for (int32 i = 0; i < frames; ++i)
			{
				put(i, 0.5 * std::sin(phase));
				phase += step;
				if (phase > 2.0 * M_PI)
					phase -= 2.0 * M_PI;
			}
			break;
		}
		case VirtualInterface::kCounter:
			for (int32 i = 0; i < frames; ++i)
				put(i, VirtualInterface::counterValue(c, frame + i));
			break;
		case VirtualInterface::kNoise:
		{
			uint32& state = noiseState[static_cast<size_t>(c)];
			for (int32 i = 0; i < frames; ++i)
			{
				state ^= state << 13;
				state ^= state >> 17;
				state ^= state << 5;
				put(i, static_cast<double>(static_cast<int32>(state)) / 2147483648.0);
			}
			break;
		}
		default:
			std::memset(buffer, 0, static_cast<size_t>(frames) * static_cast<size_t>(device->getSampleSize()));
			break;
		}
	}
}

void VirtualBackend::captureOutputs()
{
	const int32 frames = setup.blockSize;
	const bool wide = device->getSampleSize() == 8;
	for (size_t c = 0; c < rings.size(); ++c)
	{
		Ring& ring = *rings[c];
		uint64 w = ring.written.load(std::memory_order_relaxed);
		uint64 r = ring.read.load(std::memory_order_acquire);
		// A full ring drops the newest block rather than overwrite what the reader has not taken.
		if (w - r + static_cast<uint64>(frames) > kRingSamples)
			continue;
		const void* buffer = device->outputBuffer(static_cast<int32>(c));
		for (int32 i = 0; i < frames; ++i)
			ring.data[(w + static_cast<uint64>(i)) % kRingSamples] =
			    wide ? static_cast<float>(static_cast<const double*>(buffer)[i]) : static_cast<const float*>(buffer)[i];
		ring.written.store(w + static_cast<uint64>(frames), std::memory_order_release);
	}
}

std::vector<int64> VirtualBackend::getLatenessRecord() const
{
	size_t count = latenessCount.load(std::memory_order_acquire);
	return std::vector<int64>(lateness.begin(), lateness.begin() + static_cast<std::ptrdiff_t>(count));
}

void VirtualBackend::raiseRemoved()
{
	if (ComponentDevice* target = device)
		target->getComponent().hardwareRemoved(target);
}

void VirtualBackend::raiseReset(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
	if (ComponentDevice* target = device)
		target->getComponent().hardwareReset(target, outputs, inputs);
}

int32 VirtualBackend::readCaptured(int32 channel, float* out, int32 count)
{
	if (channel < 0 || channel >= static_cast<int32>(rings.size()) || count <= 0)
		return 0;
	Ring& ring = *rings[static_cast<size_t>(channel)];
	uint64 r = ring.read.load(std::memory_order_relaxed);
	uint64 w = ring.written.load(std::memory_order_acquire);
	int32 available = static_cast<int32>(std::min<uint64>(w - r, static_cast<uint64>(count)));
	for (int32 i = 0; i < available; ++i)
		out[i] = ring.data[(r + static_cast<uint64>(i)) % kRingSamples];
	ring.read.store(r + static_cast<uint64>(available), std::memory_order_release);
	return available;
}

} // namespace Morvellan::Vurod
