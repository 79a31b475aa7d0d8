#include "devices/audio/linux/AlsaDriver.h"

#include <alsa/asoundlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <time.h>

namespace Morvellan::Vurod {

namespace {

constexpr int32 kPeriodFrames = 256;
constexpr unsigned kMaxChannels = 512;

std::u16string widen(const std::string& text)
{
	return std::u16string(text.begin(), text.end());
}

std::vector<std::string> channelNames(const char8* prefix, unsigned count)
{
	std::vector<std::string> names;
	for (unsigned i = 1; i <= count; ++i)
		names.push_back(std::string(prefix) + " " + std::to_string(i));
	return names;
}

int64 nowNs()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return int64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sets up one stream: interleaved float (else 32-bit integer) samples, the rate and the period.
bool configure(snd_pcm_t* pcm, unsigned& channels, unsigned& rate, bool& floatSamples, std::string* error)
{
	snd_pcm_hw_params_t* hw = nullptr;
	snd_pcm_hw_params_alloca(&hw);
	if (snd_pcm_hw_params_any(pcm, hw) < 0 || snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
	{
		if (error)
			*error = "The audio driver refuses interleaved access.";
		return false;
	}
	floatSamples = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_FLOAT_LE) == 0;
	if (!floatSamples && snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S32_LE) < 0)
	{
		if (error)
			*error = "The audio driver offers no usable sample format.";
		return false;
	}
	unsigned maxChannels = 0;
	snd_pcm_hw_params_get_channels_max(hw, &maxChannels);
	// A plugin without a channel limit (such as null) runs as a stereo device.
	unsigned wanted = maxChannels > kMaxChannels ? 2 : maxChannels;
	if (channels)
		wanted = channels;
	if (snd_pcm_hw_params_set_channels_near(pcm, hw, &wanted) < 0 || wanted == 0 || wanted > kMaxChannels)
	{
		if (error)
			*error = "The audio driver offers no usable channel count.";
		return false;
	}
	channels = wanted;
	snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr);
	snd_pcm_uframes_t periodFrames = kPeriodFrames;
	snd_pcm_hw_params_set_period_size_near(pcm, hw, &periodFrames, nullptr);
	snd_pcm_uframes_t bufferFrames = periodFrames * 4;
	snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &bufferFrames);
	if (snd_pcm_hw_params(pcm, hw) < 0)
	{
		if (error)
			*error = "The audio driver refuses the stream setup.";
		return false;
	}
	return true;
}

} // namespace

AlsaDriver::AlsaDriver(std::string pcmName, std::u16string displayName)
: pcm(std::move(pcmName)), id("alsa:" + pcm), name(std::move(displayName))
{
}

void AlsaDriver::listDrivers(VurodComponent& component)
{
	std::vector<std::string> seen;
	auto add = [&](const std::string& pcm, const std::string& label) {
		if (pcm.empty() || std::find(seen.begin(), seen.end(), pcm) != seen.end())
			return;
		seen.push_back(pcm);
		component.addDriver(std::make_unique<AlsaDriver>(pcm, widen(label.empty() ? pcm : label)));
	};
	int card = -1;
	while (snd_card_next(&card) == 0 && card >= 0)
	{
		char* cardName = nullptr;
		std::string label;
		if (snd_card_get_name(card, &cardName) == 0 && cardName)
		{
			label = cardName;
			free(cardName);
		}
		add("hw:" + std::to_string(card), label);
	}
	void** hints = nullptr;
	if (snd_device_name_hint(-1, "pcm", &hints) == 0 && hints)
	{
		for (void** hint = hints; *hint; ++hint)
		{
			char* pcmName = snd_device_name_get_hint(*hint, "NAME");
			char* description = snd_device_name_get_hint(*hint, "DESC");
			if (pcmName && std::strcmp(pcmName, "null") != 0)
			{
				std::string label = description ? description : "";
				if (size_t line = label.find('\n'); line != std::string::npos)
					label.resize(line);
				add(pcmName, label);
			}
			free(pcmName);
			free(description);
		}
		snd_device_name_free_hint(hints);
	}
}

bool AlsaDriver::openBackend(std::vector<std::string>& outputs, std::vector<std::string>& inputs,
                             std::unique_ptr<DriverBackend>& backend, std::string* error)
{
	snd_pcm_t* capture = nullptr;
	snd_pcm_t* playback = nullptr;
	snd_pcm_open(&capture, pcm.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
	snd_pcm_open(&playback, pcm.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
	unsigned rate = 48000;
	unsigned captureChannels = 0, playbackChannels = 0;
	bool captureFloat = true, playbackFloat = true;
	std::string detail;
	if (capture && !configure(capture, captureChannels, rate, captureFloat, &detail))
	{
		snd_pcm_close(capture);
		capture = nullptr;
	}
	if (playback && !configure(playback, playbackChannels, rate, playbackFloat, &detail))
	{
		snd_pcm_close(playback);
		playback = nullptr;
	}
	// Both directions share one sample form.
	if (capture && playback && captureFloat != playbackFloat)
	{
		snd_pcm_close(capture);
		capture = nullptr;
		captureChannels = 0;
	}
	if (!capture && !playback)
	{
		if (error)
			*error = detail.empty() ? "The audio driver could not be opened." : detail;
		return false;
	}
	outputs = channelNames("Out", playback ? playbackChannels : 0);
	inputs = channelNames("In", capture ? captureChannels : 0);
	backend = std::make_unique<AlsaBackend>(capture, playback, captureChannels, playbackChannels, rate, kPeriodFrames,
	                                        capture ? captureFloat : playbackFloat);
	return true;
}

AlsaBackend::AlsaBackend(snd_pcm_t* c, snd_pcm_t* p, unsigned cc, unsigned pc, double r, int32 frames, bool f)
: capture(c), playback(p), captureChannels(cc), playbackChannels(pc), rate(r), period(frames), floatSamples(f)
{
	captureBuffer.assign(static_cast<size_t>(period) * captureChannels * 4, 0);
	playbackBuffer.assign(static_cast<size_t>(period) * playbackChannels * 4, 0);
}

AlsaBackend::~AlsaBackend()
{
	stop();
	if (capture)
		snd_pcm_close(capture);
	if (playback)
		snd_pcm_close(playback);
}

bool AlsaBackend::start(ComponentDevice& target, std::string* error)
{
	stop();
	device = &target;
	wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	if (wakeFd < 0)
	{
		if (error)
			*error = "No wake-up descriptor for the audio thread.";
		return false;
	}
	if (capture)
	{
		snd_pcm_prepare(capture);
		snd_pcm_start(capture);
	}
	if (playback)
		snd_pcm_prepare(playback);
	quit.store(false);
	running.store(true);
	thread = std::thread([this] { run(); });
	return true;
}

void AlsaBackend::stop()
{
	quit.store(true);
	if (wakeFd >= 0)
	{
		uint64 one = 1;
		[[maybe_unused]] ssize_t written = write(wakeFd, &one, sizeof(one));
	}
	if (thread.joinable())
		thread.join();
	if (running.load())
	{
		if (capture)
			snd_pcm_drop(capture);
		if (playback)
			snd_pcm_drop(playback);
	}
	if (wakeFd >= 0)
		close(wakeFd);
	wakeFd = -1;
	running.store(false);
}

bool AlsaBackend::recover(snd_pcm_t* pcm, int error)
{
	xruns.fetch_add(1, std::memory_order_relaxed);
	if (snd_pcm_recover(pcm, error, 1) < 0)
		return false;
	if (pcm == capture)
		snd_pcm_start(capture);
	return true;
}

bool AlsaBackend::readCapture()
{
	snd_pcm_uframes_t done = 0;
	while (done < static_cast<snd_pcm_uframes_t>(period))
	{
		if (quit.load(std::memory_order_relaxed))
			return false;
		snd_pcm_sframes_t got = snd_pcm_readi(capture, captureBuffer.data() + done * captureChannels * 4, period - done);
		if (got == -EAGAIN)
		{
			snd_pcm_wait(capture, 100);
			continue;
		}
		if (got < 0)
		{
			if (!recover(capture, static_cast<int>(got)))
				return false;
			continue;
		}
		done += static_cast<snd_pcm_uframes_t>(got);
	}
	const bool wide = device->getSampleSize() == 8;
	for (unsigned c = 0; c < captureChannels; ++c)
	{
		void* out = device->inputBuffer(static_cast<int32>(c));
		for (int32 i = 0; i < period; ++i)
		{
			size_t at = (static_cast<size_t>(i) * captureChannels + c) * 4;
			double value;
			if (floatSamples)
			{
				float sample;
				std::memcpy(&sample, &captureBuffer[at], 4);
				value = sample;
			}
			else
			{
				int32 sample;
				std::memcpy(&sample, &captureBuffer[at], 4);
				value = sample / 2147483648.0;
			}
			if (wide)
				static_cast<double*>(out)[i] = value;
			else
				static_cast<float*>(out)[i] = static_cast<float>(value);
		}
	}
	return true;
}

bool AlsaBackend::writePlayback()
{
	const bool wide = device->getSampleSize() == 8;
	for (unsigned c = 0; c < playbackChannels; ++c)
	{
		const void* in = device->outputBuffer(static_cast<int32>(c));
		for (int32 i = 0; i < period; ++i)
		{
			double value = wide ? static_cast<const double*>(in)[i] : static_cast<const float*>(in)[i];
			size_t at = (static_cast<size_t>(i) * playbackChannels + c) * 4;
			if (floatSamples)
			{
				float sample = static_cast<float>(value);
				std::memcpy(&playbackBuffer[at], &sample, 4);
			}
			else
			{
				double clipped = value > 1.0 ? 1.0 : value < -1.0 ? -1.0 : value;
				int32 sample = static_cast<int32>(clipped * 2147483647.0);
				std::memcpy(&playbackBuffer[at], &sample, 4);
			}
		}
	}
	snd_pcm_uframes_t done = 0;
	while (done < static_cast<snd_pcm_uframes_t>(period))
	{
		if (quit.load(std::memory_order_relaxed))
			return false;
		snd_pcm_sframes_t put = snd_pcm_writei(playback, playbackBuffer.data() + done * playbackChannels * 4, period - done);
		if (put == -EAGAIN)
		{
			snd_pcm_wait(playback, 100);
			continue;
		}
		if (put < 0)
		{
			if (!recover(playback, static_cast<int>(put)))
				return false;
			continue;
		}
		done += static_cast<snd_pcm_uframes_t>(put);
	}
	return true;
}

void AlsaBackend::run()
{
	sched_param param{};
	param.sched_priority = std::max(1, sched_get_priority_max(SCHED_FIFO) - 10);
	pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
	snd_pcm_t* clock = capture ? capture : playback;
	int count = snd_pcm_poll_descriptors_count(clock);
	std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 0) + 1);
	fds[0] = pollfd{wakeFd, POLLIN, 0};
	if (count > 0)
		snd_pcm_poll_descriptors(clock, fds.data() + 1, static_cast<unsigned>(count));
	while (!quit.load(std::memory_order_acquire))
	{
		// The clock stream says when the next period is due; the wake descriptor ends the wait.
		if (poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR)
			break;
		if (quit.load(std::memory_order_acquire))
			break;
		unsigned short events = 0;
		if (count > 0)
			snd_pcm_poll_descriptors_revents(clock, fds.data() + 1, static_cast<unsigned>(count), &events);
		if (!(events & (POLLIN | POLLOUT | POLLERR)))
			continue;
		snd_pcm_sframes_t available = snd_pcm_avail_update(clock);
		if (available < 0)
		{
			if (!recover(clock, static_cast<int>(available)))
				break;
			continue;
		}
		if (available < period)
			continue;
		if (capture && !readCapture())
			break;
		device->runCycle(nowNs());
		if (playback && !writePlayback())
			break;
	}
}

} // namespace Morvellan::Vurod
