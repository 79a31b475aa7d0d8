// Quality 1: windowed-sinc interpolation over 64 input samples on each side of the output instant, from a
// table of 512 values per input sample; time-aligned with the input, 64 frames of look-ahead.
#pragma once

#include "audioengine/streams/Resampler.h"

#include <vector>

namespace Morvellan::Resampler {

class LegacyHighQuality : public IResampler
{
public:
	static constexpr int32 kTableLength = 32769;
	static constexpr int32 kWing = 64;
	static constexpr int32 kPhases = 512;

	LegacyHighQuality();

	bool setSampleRates(double source, double destination) override;
	bool setNumChannels(int32 channels) override;
	bool prepare() override;
	bool isPrepared() override { return prepared; }
	bool reset() override;
	int32 processInt16(ProcessData& data) override;
	int32 processFloat32(ProcessData& data) override;
	int32 processFloat64(ProcessData& data) override;

	// The filter value at a real table position.
	double filterAt(double position) const;

private:
	template <class T>
	int32 process(ProcessData& data);
	bool rebuildStorage();
	void buildTables(double cutoff);

	int32 capacity = 65536;
	double phase = 0.0;
	double step = 512.0;
	std::vector<double> sinc;
	std::vector<double> difference;
	std::vector<std::vector<double>> histories;
	int64 inputTotal = 0;
	int64 outputTotal = 0;
	double ratio = 1.0;
	int32 channels = 0;
	bool firstBlock = true;
	bool prepared = false;
	std::vector<double> frameScratch;
	// The tables again, phase by phase: entry [p][m] is position p + 512 m, so that the taps of one output
	// instant are read in a row.
	std::vector<double> phaseSinc;
	std::vector<double> phaseDifference;
	double coefficients[2 * kWing];
};

} // namespace Morvellan::Resampler
