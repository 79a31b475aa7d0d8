// Code-page conversions on glibc iconv and Unicode normalisation on ICU.
#include "foundation/base/text/TextCodec.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/base/text/Utf8Codec.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace Morvellan::TextCodec {

namespace {

constexpr const char* kHostUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* iconvName(uint32 encoding)
{
	switch (encoding)
	{
		case kTextEncodingMacRoman: return "MACINTOSH";
		case kTextEncodingMacCentralEurRoman: return "MAC-CENTRALEUROPE";
		case kTextEncodingWindowsLatin1: return "CP1252";
		case kTextEncodingASCII: return "ASCII";
		case kTextEncodingShiftJIS_X0213: return "SHIFT_JISX0213";
		case kTextEncodingUTF8: return "UTF-8";
		default: return nullptr;
	}
}

// Opening a descriptor costs far more than a conversion of a short name, so each thread keeps the
// ones it used; a descriptor is never shared between threads.
class DescriptorCache
{
public:
	~DescriptorCache()
	{
		for (auto& entry : entries)
			iconv_close(entry.cd);
		entries.clear();
	}

	iconv_t get(uint32 encoding, bool toUnicode)
	{
		for (auto& entry : entries)
			if (entry.encoding == encoding && entry.toUnicode == toUnicode)
			{
				iconv(entry.cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
				return entry.cd;
			}
		iconv_t cd = open(encoding, toUnicode);
		if (cd != invalid())
			entries.push_back({encoding, toUnicode, cd});
		return cd;
	}

	static iconv_t open(uint32 encoding, bool toUnicode)
	{
		const char* name = iconvName(encoding);
		if (!name)
			return invalid();
		return toUnicode ? iconv_open(kHostUtf16, name) : iconv_open(name, kHostUtf16);
	}

	static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

private:
	struct Entry
	{
		uint32 encoding;
		bool toUnicode;
		iconv_t cd;
	};
	std::vector<Entry> entries;
};

// Trivially destructible, so it still reads true while static destructors run after the
// thread's cache is gone; conversions made then open a descriptor of their own.
thread_local bool cacheGone = false;

struct CacheHolder
{
	DescriptorCache cache;
	~CacheHolder() { cacheGone = true; }
};

thread_local CacheHolder holder;

// A descriptor for one conversion call: the thread's cached one, or a private one when the
// thread is shutting down.
class Descriptor
{
public:
	Descriptor(uint32 encoding, bool toUnicode)
	: owned(cacheGone), cd(owned ? DescriptorCache::open(encoding, toUnicode) : holder.cache.get(encoding, toUnicode))
	{
	}
	~Descriptor()
	{
		if (owned && valid())
			iconv_close(cd);
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	bool valid() const { return cd != DescriptorCache::invalid(); }
	operator iconv_t() const { return cd; }

private:
	bool owned;
	iconv_t cd;
};

bool isHighSurrogate(char16 u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16 u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

bool decode(const char8* bytes, std::size_t count, uint32 encoding, std::u16string& out)
{
	if (encoding == kTextEncodingUnicode)
	{
		if (count % 2)
			return false;
		std::u16string units(count / 2, u'\0');
		std::memcpy(units.data(), bytes, count);
		out = std::move(units);
		return true;
	}
	if (encoding == kTextEncodingUTF8)
	{
		std::u16string units(count, u'\0');
		const std::ptrdiff_t written = Utf8Codec::decode(bytes, count, units.data());
		if (written < 0)
			return false;
		units.resize(static_cast<std::size_t>(written));
		out = std::move(units);
		return true;
	}
	Descriptor cd(encoding, true);
	if (!cd.valid())
		return false;

	// No supported encoding makes more than one UTF-16 unit per input byte... except that a
	// 2-byte Shift-JIS X0213 sequence may stand for a base character plus a combining mark, and a
	// 4-byte UTF-8 sequence for a surrogate pair; 2 units per byte covers every case.
	std::u16string units(count * 2 + 2, u'\0');
	char* in = const_cast<char*>(bytes);
	std::size_t inLeft = count;
	char* outStart = reinterpret_cast<char*>(units.data());
	char* outPtr = outStart;
	std::size_t outLeft = units.size() * sizeof(char16);
	if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
		return false; // EILSEQ: invalid bytes; EINVAL: a sequence cut off at the end
	if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
		return false;
	units.resize(static_cast<std::size_t>(outPtr - outStart) / sizeof(char16));
	out = std::move(units);
	return true;
}

EncodeResult encode(const char16* units, std::size_t count, uint32 encoding, char8* dest, std::size_t capacity,
					char8 substitute)
{
	EncodeResult result;
	if (encoding == kTextEncodingUnicode)
	{
		std::size_t n = std::min(count, capacity / sizeof(char16));
		if (n > 0 && n < count && isHighSurrogate(units[n - 1]))
			--n; // never split a pair
		std::memcpy(dest, units, n * sizeof(char16));
		result.ok = true;
		result.written = n * sizeof(char16);
		result.complete = n == count;
		return result;
	}
	if (encoding == kTextEncodingUTF8)
		return Utf8Codec::encode(units, count, dest, capacity, substitute);
	Descriptor cd(encoding, false);
	if (!cd.valid())
		return result;

	const char16* end = units + count;
	const char16* next = units;
	char* outPtr = dest;
	std::size_t outLeft = capacity;
	bool roomLeft = true;
	while (next < end)
	{
		char* in = reinterpret_cast<char*>(const_cast<char16*>(next));
		std::size_t inLeft = static_cast<std::size_t>(end - next) * sizeof(char16);
		std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
		next = reinterpret_cast<const char16*>(in);
		if (rc != static_cast<std::size_t>(-1))
			break;
		if (errno == E2BIG)
		{
			roomLeft = false;
			break;
		}
		// EILSEQ: a character the encoding lacks or an unpaired surrogate; EINVAL: a high
		// surrogate cut off at the end. Either way one character cannot be represented.
		if (!substitute)
			return result;
		// Stateful encoders (Shift-JIS X0213 holds back a character that may combine) must emit
		// what they hold before the substitute, or the order of the text would change.
		if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || outLeft < 1)
		{
			roomLeft = false;
			break;
		}
		*outPtr++ = substitute;
		--outLeft;
		++result.substituted;
		next += (isHighSurrogate(next[0]) && next + 1 < end && isLowSurrogate(next[1])) ? 2 : 1;
	}
	if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
		roomLeft = false;
	result.ok = true;
	result.written = static_cast<std::size_t>(outPtr - dest);
	result.complete = roomLeft && next >= end;
	return result;
}

namespace {
const icu::Normalizer2* normalizerFor(int32 form)
{
	UErrorCode status = U_ZERO_ERROR;
	const icu::Normalizer2* normalizer = nullptr;
	switch (form)
	{
		case 0: normalizer = icu::Normalizer2::getNFCInstance(status); break;
		case 2: normalizer = icu::Normalizer2::getNFKCInstance(status); break;
		case 3: normalizer = icu::Normalizer2::getNFKDInstance(status); break;
		default: normalizer = icu::Normalizer2::getNFDInstance(status); break;
	}
	return U_FAILURE(status) ? nullptr : normalizer;
}
} // namespace

bool normalize(std::u16string& text, int32 form)
{
	const icu::Normalizer2* normalizer = normalizerFor(form);
	if (!normalizer)
		return false;
	UErrorCode status = U_ZERO_ERROR;
	icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size())); // read-only alias
	icu::UnicodeString normalized = normalizer->normalize(source, status);
	if (U_FAILURE(status))
		return false;
	text.assign(normalized.getBuffer(), static_cast<std::size_t>(normalized.length()));
	return true;
}

bool isNormalized(const char16* text, std::size_t count, int32 form)
{
	const icu::Normalizer2* normalizer = normalizerFor(form);
	if (!normalizer)
		return false;
	UErrorCode status = U_ZERO_ERROR;
	icu::UnicodeString source(false, text, static_cast<int32_t>(count));
	UBool result = normalizer->isNormalized(source, status);
	return U_SUCCESS(status) && result;
}

} // namespace Morvellan::TextCodec
