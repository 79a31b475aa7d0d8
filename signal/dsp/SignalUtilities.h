// Free signal helpers of the DSP library: cross-fade laws, pink noise, a band weighting,
// searches, byte order, mixing, mid/side, block sums and peaks, a silence test, block sizes by
// rate and a copy of a text into a UTF-16 buffer. Float forms compute in float, double forms
// in double.
#pragma once

#include <cstdint>

namespace Morvellan {
class String;
}

namespace Morvellan::DSP {

void crossfadeFullCenter(float* a, float* b, float x);
void crossfadeFullCenter(double* a, double* b, double x);
void crossfadeFullCenterScaled(float* a, float* b, float x);
void crossfadeLinear(float* a, float* b, float x);
void crossfadeLinear(double* a, double* b, double x);
void crossfadeAdd(float* a, float* b, float x);

// Fills channel 0 with pink noise from the C library's rand() and copies it to the others.
void generatePinkNoise(float** channels, int32_t numChannels, int32_t n);
void generatePinkNoise(double** channels, int32_t numChannels, int32_t n);
// One-pole low-pass near 8.9 kHz minus a two-pole low-pass near 755 Hz.
void bandFilter(const float* src, float* dst, int32_t n, float sampleRate);
void bandFilter(const double* src, double* dst, int32_t n, float sampleRate);

bool findNearest(const float* values, int32_t count, float* value, int32_t* index, float target);
// Reverses the bytes of each whole 32-bit word within byteCount.
void swapBytes32(uint32_t* data, int32_t byteCount);
void mixdown(float* dst, float** src, int32_t n, int32_t numSrc, bool average);
void mixdown(double* dst, double** src, int32_t n, int32_t numSrc, bool average);
void encodeMidSide(float* const* in, float* const* out, int32_t n);
void encodeMidSide(double* const* in, double* const* out, int32_t n);
void decodeMidSide(float* const* in, float* const* out, int32_t n);
void decodeMidSide(double* const* in, double* const* out, int32_t n);
// 0 for n <= 0.
float sumFloat(const float* src, const int32_t* n);
double sumDouble(const double* src, const int32_t* n);
float peakWithSign(const float* src, int32_t n);
void lineThroughPoints(double* slope, double* intercept, double x1, double y1, double x2, double y2);
bool isBelowLevel(float** channels, const int32_t* length, const int32_t* numChannels, const float* threshold,
				  const int32_t* step);
int32_t blockSizeForRate(int32_t rate);
// Copies min(length, capacity) UTF-16 units and a terminator; dst holds capacity + 1 units.
void copyStringUtf16(const Morvellan::String& text, uint16_t* dst, int32_t capacity);

} // namespace Morvellan::DSP
