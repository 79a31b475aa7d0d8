// Signals shared by the DSP tests.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstdint>
#include <random>
#include <vector>

namespace TestSignals {

constexpr double kPi = 3.14159265358979323846;

// Speech-like: voiced syllables (a gliding pulse train through two vowel formants), noisy
// fricatives and pauses of random lengths, so no steady rhythm.
inline std::vector<float> speechLike(double rate, double seconds, uint32_t seed)
{
	std::mt19937 rng(seed);
	std::normal_distribution<double> noise(0.0, 1.0);
	std::uniform_real_distribution<double> u(0.0, 1.0);
	const size_t n = size_t(seconds * rate);
	std::vector<float> out(n, 0.0f);
	const double vowels[4][2] = {{700, 1200}, {300, 2300}, {500, 900}, {400, 1900}};
	double y1[2] = {0, 0}, y2[2] = {0, 0};
	double phase = 0.0, hp = 0.0;
	size_t at = 0;
	while (at < n)
	{
		const double kind = u(rng);
		if (kind < 0.55)
		{
			const size_t len = size_t((0.08 + 0.22 * u(rng)) * rate);
			const double* f = vowels[rng() % 4];
			const double f0a = 90.0 + 80.0 * u(rng), f0b = 90.0 + 80.0 * u(rng);
			for (size_t i = 0; i < len && at < n; ++i, ++at)
			{
				const double t = double(i) / double(len);
				phase += (f0a + (f0b - f0a) * t) / rate;
				double v = 0.0;
				if (phase >= 1.0)
				{
					phase -= 1.0;
					v = std::sin(kPi * t);
				}
				double sum = 0.0;
				for (int k = 0; k < 2; ++k)
				{
					const double r = 0.97, w = 2.0 * kPi * f[k] / rate;
					const double y = v + 2.0 * r * std::cos(w) * y1[k] - r * r * y2[k];
					y2[k] = y1[k];
					y1[k] = y;
					sum += y;
				}
				out[at] = float(0.03 * sum);
			}
		}
		else if (kind < 0.75)
		{
			const size_t len = size_t((0.04 + 0.12 * u(rng)) * rate);
			for (size_t i = 0; i < len && at < n; ++i, ++at)
			{
				const double w = noise(rng);
				out[at] = float(0.05 * std::sin(kPi * double(i) / double(len)) * (w - hp));
				hp = w;
			}
		}
		else
		{
			const size_t len = size_t((0.03 + 0.25 * u(rng)) * rate);
			for (size_t i = 0; i < len && at < n; ++i, ++at)
				out[at] = float(1e-4 * noise(rng));
		}
	}
	return out;
}

// Runs ffmpeg's ebur128 filter over a float WAV; false when ffmpeg is missing or fails.
inline bool ffmpegLoudness(const std::vector<float>& interleaved, int ch, int rate, double* integrated, double* range)
{
	if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
		return false;
	char dir[] = "/tmp/loudnessXXXXXX";
	if (mkdtemp(dir) == nullptr)
		return false;
	const std::string wav = std::string(dir) + "/in.wav", log = std::string(dir) + "/out.txt";
	{
		std::ofstream f(wav, std::ios::binary);
		auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
		auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
		const uint32_t bytes = uint32_t(interleaved.size() * 4);
		f.write("RIFF", 4);
		u32(36 + bytes);
		f.write("WAVEfmt ", 8);
		u32(16);
		u16(3);
		u16(uint16_t(ch));
		u32(uint32_t(rate));
		u32(uint32_t(rate * ch * 4));
		u16(uint16_t(ch * 4));
		u16(32);
		f.write("data", 4);
		u32(bytes);
		f.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(bytes));
	}
	const std::string cmd = "ffmpeg -nostdin -hide_banner -nostats -i " + wav + " -af ebur128 -f null - 2>" + log;
	const bool ran = std::system(cmd.c_str()) == 0;
	std::ifstream in(log);
	std::string line;
	bool gotI = false, gotLra = false;
	bool summary = false;
	while (std::getline(in, line))
	{
		if (line.find("Summary:") != std::string::npos)
			summary = true;
		if (!summary)
			continue;
		const auto i = line.find("I:");
		if (i != std::string::npos && !gotI)
			gotI = std::sscanf(line.c_str() + i + 2, "%lf", integrated) == 1;
		const auto l = line.find("LRA:");
		if (l != std::string::npos && !gotLra)
			gotLra = std::sscanf(line.c_str() + l + 4, "%lf", range) == 1;
	}
	std::filesystem::remove_all(dir);
	return ran && gotI && gotLra;
}


} // namespace TestSignals
