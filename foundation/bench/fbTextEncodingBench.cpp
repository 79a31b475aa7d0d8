// UTF-8 to UTF-16 and back against ICU, for many short texts and for one long one. The texts mix
// ASCII with two- and three-byte characters and surrogate pairs, as names and lyrics do.
#include "foundation/bench/fbBench.h"

#include "foundation/base/text/String.h"
#include "foundation/base/text/TextEncoding.h"

#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

using namespace Morvellan;

namespace
{

std::string mixedUtf8(std::size_t bytes, uint32_t seed)
{
	static const char* const pieces[] = {"Take ", "vocal ", "Bass", " ", "Gr\xC3\xBC\xC3\x9F" "e", "caf\xC3\xA9",
										 "\xE6\x9D\xB1\xE4\xBA\xAC", "Mix-2", "\xF0\x9F\x8E\xB8", "\xC3\x85ngstr\xC3\xB6m",
										 "drums", "_01", "\xD0\x9C\xD0\xB8\xD1\x80"};
	std::mt19937 rng(seed);
	std::string s;
	while (s.size() < bytes)
		s += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
	// Cut back to the last whole piece boundary below the size.
	while (s.size() > bytes)
	{
		std::size_t cut = s.size() - 1;
		while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
			--cut;
		s.resize(cut);
	}
	return s;
}

struct ShortTexts
{
	std::vector<std::string> utf8;
	std::vector<std::u16string> utf16;
};

const ShortTexts& shortTexts()
{
	static const ShortTexts texts = [] {
		ShortTexts t;
		for (uint32_t i = 0; i < 10000; ++i)
		{
			t.utf8.push_back(mixedUtf8(14 + i % 13, i + 7));
			t.utf16.push_back(toUtf16String(t.utf8.back().data(), t.utf8.back().size()));
		}
		return t;
	}();
	return texts;
}

const std::string& longUtf8()
{
	static const std::string text = mixedUtf8(1 << 20, 99);
	return text;
}

const std::u16string& longUtf16()
{
	static const std::u16string text = toUtf16String(longUtf8().data(), longUtf8().size());
	return text;
}

} // namespace

void fbRegisterTextEncodingBenchmarks()
{
	fbRow({"String::fromUTF8", "10000 x ~20 B", "ICU u_strFromUTF8", 1.5, 2.0},
		  [](benchmark::State& state) {
			  const ShortTexts& t = shortTexts();
			  FString s;
			  for (auto _ : state)
				  for (std::size_t i = 0; i < t.utf8.size(); ++i)
				  {
					  s.fromUTF8(t.utf8[i].c_str());
					  benchmark::DoNotOptimize(s.rawText());
				  }
			  s.fromUTF8(t.utf8.back().c_str());
			  if (std::u16string(s.wideText()) != t.utf16.back())
				  state.SkipWithError("different text");
		  },
		  [](benchmark::State& state) {
			  const ShortTexts& t = shortTexts();
			  std::vector<UChar> buffer(256);
			  for (auto _ : state)
				  for (std::size_t i = 0; i < t.utf8.size(); ++i)
				  {
					  UErrorCode status = U_ZERO_ERROR;
					  int32_t length = 0;
					  u_strFromUTF8(buffer.data(), 256, &length, t.utf8[i].c_str(), -1, &status);
					  benchmark::DoNotOptimize(buffer.data());
				  }
		  });

	fbRow({"String::fromUTF8", "1 MB", "ICU u_strFromUTF8", 1.2, 2.0},
		  [](benchmark::State& state) {
			  FString s;
			  for (auto _ : state)
			  {
				  s.fromUTF8(longUtf8().c_str());
				  benchmark::DoNotOptimize(s.rawText());
			  }
			  if (s.length() != static_cast<int32>(longUtf16().size()))
				  state.SkipWithError("different length");
		  },
		  [](benchmark::State& state) {
			  std::vector<UChar> buffer(longUtf8().size() + 1);
			  for (auto _ : state)
			  {
				  UErrorCode status = U_ZERO_ERROR;
				  int32_t length = 0;
				  u_strFromUTF8(buffer.data(), static_cast<int32_t>(buffer.size()), &length, longUtf8().c_str(), -1, &status);
				  benchmark::DoNotOptimize(buffer.data());
			  }
		  });

	fbRow({"wideStringToMultiByte UTF-8", "10000 x ~20 B", "ICU u_strToUTF8", 1.5, 2.0},
		  [](benchmark::State& state) {
			  const ShortTexts& t = shortTexts();
			  std::vector<char8> buffer(256);
			  for (auto _ : state)
				  for (std::size_t i = 0; i < t.utf16.size(); ++i)
				  {
					  int32 n = ConstString::wideStringToMultiByte(buffer.data(), t.utf16[i].c_str(), 255, kCodePageUTF8);
					  benchmark::DoNotOptimize(n);
				  }
			  ConstString::wideStringToMultiByte(buffer.data(), t.utf16.back().c_str(), 255, kCodePageUTF8);
			  if (std::string(buffer.data()) != t.utf8.back())
				  state.SkipWithError("different bytes");
		  },
		  [](benchmark::State& state) {
			  const ShortTexts& t = shortTexts();
			  std::vector<char> buffer(256);
			  for (auto _ : state)
				  for (std::size_t i = 0; i < t.utf16.size(); ++i)
				  {
					  UErrorCode status = U_ZERO_ERROR;
					  int32_t length = 0;
					  u_strToUTF8(buffer.data(), 255, &length, t.utf16[i].c_str(), -1, &status);
					  benchmark::DoNotOptimize(length);
				  }
		  });

	fbRow({"wideStringToMultiByte UTF-8", "1 MB", "ICU u_strToUTF8", 1.2, 2.0},
		  [](benchmark::State& state) {
			  std::vector<char8> buffer(longUtf16().size() * 3 + 1);
			  for (auto _ : state)
			  {
				  int32 n = ConstString::wideStringToMultiByte(buffer.data(), longUtf16().c_str(),
															   static_cast<int32>(buffer.size() - 1), kCodePageUTF8);
				  benchmark::DoNotOptimize(n);
			  }
			  if (std::string(buffer.data()) != longUtf8())
				  state.SkipWithError("different bytes");
		  },
		  [](benchmark::State& state) {
			  std::vector<char> buffer(longUtf16().size() * 3 + 1);
			  for (auto _ : state)
			  {
				  UErrorCode status = U_ZERO_ERROR;
				  int32_t length = 0;
				  u_strToUTF8(buffer.data(), static_cast<int32_t>(buffer.size() - 1), &length, longUtf16().c_str(), -1,
							  &status);
				  benchmark::DoNotOptimize(length);
			  }
		  });
}
