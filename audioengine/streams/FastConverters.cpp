#include "audioengine/streams/FastConverters.h"

#include "audioengine/kernels/ConversionKernels.h"

namespace Morvellan {

namespace {

namespace K = Kernels;

enum OtherType
{
	kUInt8,
	kInt8,
	kInt16,
	kInt16Swapped,
	kInt24,
	kInt24Swapped,
	kInt32,
	kInt32Swapped,
	kFloat,
	kFloatSwapped,
	kDouble,
	kTypeCount,
	kNoType = -1
};

int32 typeOf(const ASampleConverter::StreamFormat& f)
{
	const bool swapped = f.byteOrder != 0;
	switch (f.sampleSize)
	{
	case 8: return f.sampleFormat == 0 ? kUInt8 : f.sampleFormat == 1 ? kInt8 : kNoType;
	case 16: return f.sampleFormat == 1 ? (swapped ? kInt16Swapped : kInt16) : kNoType;
	case 24: return f.sampleFormat == 1 ? (swapped ? kInt24Swapped : kInt24) : kNoType;
	case 32:
		if (f.sampleFormat == 1)
			return swapped ? kInt32Swapped : kInt32;
		return f.sampleFormat == 2 ? (swapped ? kFloatSwapped : kFloat) : kNoType;
	case 64: return f.sampleFormat == 2 && !swapped ? kDouble : kNoType;
	default: return kNoType;
	}
}

using ToRun = void (*)(const void* source, void* target, int32 count, float gain);
using ToSplit = void (*)(const void* source, void* left, void* right, int32 frames, float gain);
using FromRun = void (*)(const void* source, void* target, int32 count, float gain);
using FromInterleave = void (*)(const void* left, const void* right, void* target, int32 frames, float gain);

template <class E>
struct Table
{
	ToRun toRun[kTypeCount];
	ToSplit toSplit[kTypeCount];
	FromRun fromRun[kTypeCount];
	FromInterleave fromInterleave[kTypeCount];
};

#define TO_RUN(fn, E) [](const void* s, void* t, int32 n, float g) { K::fn(s, static_cast<E*>(t), n, g); }
#define TO_RUN_SHIFT(fn, E) [](const void* s, void* t, int32 n, float g) { K::fn(s, static_cast<E*>(t), n, 0, g); }
#define TO_SPLIT(fn, E) \
	[](const void* s, void* l, void* r, int32 n, float g) { K::fn(s, static_cast<E*>(l), static_cast<E*>(r), n, g, g); }
#define FROM_RUN(fn, E) \
	[](const void* s, void* t, int32 n, float g) { K::fn(static_cast<const E*>(s), t, n, g); }
#define FROM_RUN_CLEAR(fn, E) \
	[](const void* s, void* t, int32 n, float g) { K::fn(const_cast<E*>(static_cast<const E*>(s)), t, n, false, g); }
#define FROM_RUN_SHIFT(fn, E) \
	[](const void* s, void* t, int32 n, float g) { K::fn(const_cast<E*>(static_cast<const E*>(s)), t, n, false, 0, g); }
#define FROM_INTERLEAVE(fn, E) \
	[](const void* l, const void* r, void* t, int32 n, float g) { \
		K::fn(static_cast<const E*>(l), static_cast<const E*>(r), t, n, g, g); \
	}

const Table<float> kFloatTable = {
	{TO_RUN(convertUInt8ToFloat, float), TO_RUN(convertInt8ToFloat, float), TO_RUN(convertInt16ToFloat, float),
	 TO_RUN(convertInt16SwappedToFloat, float), TO_RUN(convertInt24ToFloat, float),
	 TO_RUN(convertInt24SwappedToFloat, float), TO_RUN_SHIFT(convertInt32ToFloat, float),
	 TO_RUN_SHIFT(convertInt32SwappedToFloat, float), TO_RUN(convertFloatToFloat, float),
	 TO_RUN(convertFloatSwappedToFloat, float), nullptr},
	{TO_SPLIT(splitStereoUInt8ToFloat, float), TO_SPLIT(splitStereoInt8ToFloat, float),
	 TO_SPLIT(splitStereoInt16ToFloat, float), TO_SPLIT(splitStereoInt16SwappedToFloat, float),
	 TO_SPLIT(splitStereoInt24ToFloat, float), TO_SPLIT(splitStereoInt24SwappedToFloat, float),
	 TO_SPLIT(splitStereoInt32ToFloat, float), TO_SPLIT(splitStereoInt32SwappedToFloat, float),
	 TO_SPLIT(splitStereoFloatToFloat, float), TO_SPLIT(splitStereoFloatSwappedToFloat, float), nullptr},
	{FROM_RUN(convertFloatToUInt8, float), FROM_RUN(convertFloatToInt8, float),
	 FROM_RUN_CLEAR(convertFloatToInt16, float), FROM_RUN_CLEAR(convertFloatToInt16Swapped, float),
	 FROM_RUN_CLEAR(convertFloatToInt24, float), FROM_RUN_CLEAR(convertFloatToInt24Swapped, float),
	 FROM_RUN_SHIFT(convertFloatToInt32, float), FROM_RUN_SHIFT(convertFloatToInt32Swapped, float), nullptr,
	 FROM_RUN(convertFloatToFloatSwapped, float),
	 [](const void* s, void* t, int32 n, float g) { K::convertFloatToDouble(s, static_cast<double*>(t), n, g); }},
	{FROM_INTERLEAVE(interleaveStereoFloatToUInt8, float), FROM_INTERLEAVE(interleaveStereoFloatToInt8, float),
	 FROM_INTERLEAVE(interleaveStereoFloatToInt16, float), FROM_INTERLEAVE(interleaveStereoFloatToInt16Swapped, float),
	 FROM_INTERLEAVE(interleaveStereoFloatToInt24, float), FROM_INTERLEAVE(interleaveStereoFloatToInt24Swapped, float),
	 nullptr, nullptr, nullptr, FROM_INTERLEAVE(interleaveStereoFloatToFloatSwapped, float), nullptr},
};

const Table<double> kDoubleTable = {
	{TO_RUN(convertUInt8ToDouble, double), TO_RUN(convertInt8ToDouble, double), TO_RUN(convertInt16ToDouble, double),
	 TO_RUN(convertInt16SwappedToDouble, double), TO_RUN(convertInt24ToDouble, double),
	 TO_RUN(convertInt24SwappedToDouble, double), TO_RUN_SHIFT(convertInt32ToDouble, double),
	 TO_RUN_SHIFT(convertInt32SwappedToDouble, double), TO_RUN(convertFloatToDouble, double),
	 TO_RUN(convertFloatSwappedToDouble, double), nullptr},
	{TO_SPLIT(splitStereoUInt8ToDouble, double), TO_SPLIT(splitStereoInt8ToDouble, double),
	 TO_SPLIT(splitStereoInt16ToDouble, double), TO_SPLIT(splitStereoInt16SwappedToDouble, double),
	 TO_SPLIT(splitStereoInt24ToDouble, double), TO_SPLIT(splitStereoInt24SwappedToDouble, double),
	 TO_SPLIT(splitStereoInt32ToDouble, double), TO_SPLIT(splitStereoInt32SwappedToDouble, double),
	 TO_SPLIT(splitStereoFloatToDouble, double), TO_SPLIT(splitStereoFloatSwappedToDouble, double), nullptr},
	{FROM_RUN(convertDoubleToUInt8, double), FROM_RUN(convertDoubleToInt8, double),
	 FROM_RUN_CLEAR(convertDoubleToInt16, double), FROM_RUN_CLEAR(convertDoubleToInt16Swapped, double),
	 FROM_RUN_CLEAR(convertDoubleToInt24, double), FROM_RUN_CLEAR(convertDoubleToInt24Swapped, double),
	 FROM_RUN_SHIFT(convertDoubleToInt32, double), FROM_RUN_SHIFT(convertDoubleToInt32Swapped, double), nullptr,
	 FROM_RUN(convertDoubleToFloatSwapped, double), nullptr},
	{FROM_INTERLEAVE(interleaveStereoDoubleToUInt8, double), FROM_INTERLEAVE(interleaveStereoDoubleToInt8, double),
	 FROM_INTERLEAVE(interleaveStereoDoubleToInt16, double),
	 FROM_INTERLEAVE(interleaveStereoDoubleToInt16Swapped, double),
	 FROM_INTERLEAVE(interleaveStereoDoubleToInt24, double),
	 FROM_INTERLEAVE(interleaveStereoDoubleToInt24Swapped, double), nullptr, nullptr,
	 FROM_INTERLEAVE(interleaveStereoDoubleToFloat, double),
	 FROM_INTERLEAVE(interleaveStereoDoubleToFloatSwapped, double), nullptr},
};

template <class E>
bool fastConvert(const Table<E>& table, const ASampleConverter& context, void* target, void* source, uint32 frames)
{
	const ASampleConverter::StreamFormat& src = context.getSourceFormat();
	const ASampleConverter::StreamFormat& tgt = context.getTargetFormat();
	if (!(src.sampleRate == tgt.sampleRate))
		return false;
	constexpr int32 kBits = static_cast<int32>(sizeof(E) * 8);
	auto isNative = [](const ASampleConverter::StreamFormat& f) {
		return f.sampleSize == kBits && f.sampleFormat == 2 && f.byteOrder == 0;
	};
	const bool toEngine = isNative(tgt);
	if (!toEngine && !isNative(src))
		return false;
	const ASampleConverter::StreamFormat& other = toEngine ? src : tgt;
	const int32 type = typeOf(other);
	if (type == kNoType)
		return false;
	const float gain = context.getGain();
	if (src.channels == tgt.channels && src.frameFormat == tgt.frameFormat &&
	    (src.frameFormat == 0 || src.frameFormat == 1))
	{
		const int64 count = static_cast<int64>(src.channels) * static_cast<int64>(frames);
		if (count > INT32_MAX || count < 0)
			return false;
		if (toEngine)
		{
			if (!table.toRun[type])
				return false;
			table.toRun[type](source, target, static_cast<int32>(count), gain);
		}
		else
		{
			if (!table.fromRun[type])
				return false;
			table.fromRun[type](source, target, static_cast<int32>(count), gain);
		}
		return true;
	}
	if (src.channels != 2 || tgt.channels != 2 || frames > static_cast<uint32>(INT32_MAX))
		return false;
	const int32 n = static_cast<int32>(frames);
	if (toEngine && src.frameFormat == 0 && (tgt.frameFormat == 1 || tgt.frameFormat == 2))
	{
		if (!table.toSplit[type])
			return false;
		void* left;
		void* right;
		if (tgt.frameFormat == 1)
		{
			left = target;
			right = static_cast<uint8*>(target) + static_cast<size_t>(frames) * sizeof(E);
		}
		else
		{
			left = static_cast<void**>(target)[0];
			right = static_cast<void**>(target)[1];
		}
		table.toSplit[type](source, left, right, n, gain);
		return true;
	}
	if (!toEngine && src.frameFormat == 1 && tgt.frameFormat == 0)
	{
		if (!table.fromInterleave[type])
			return false;
		const void* right = static_cast<const uint8*>(source) + static_cast<size_t>(frames) * sizeof(E);
		table.fromInterleave[type](source, right, target, n, gain);
		return true;
	}
	return false;
}

} // namespace

bool fastConvertFloat(const ASampleConverter& context, void* target, void* source, uint32& frames)
{
	return fastConvert(kFloatTable, context, target, source, frames);
}

bool fastConvertDouble(const ASampleConverter& context, void* target, void* source, uint32& frames)
{
	return fastConvert(kDoubleTable, context, target, source, frames);
}

} // namespace Morvellan
