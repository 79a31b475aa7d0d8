// Appending, searching and comparing UTF-16 strings against std::u16string.
#include "foundation/bench/fbBench.h"

#include "foundation/base/text/String.h"

#include <random>
#include <string>

using namespace Morvellan;

namespace
{

std::u16string randomLetters(std::size_t n, uint32_t seed)
{
	std::mt19937 rng(seed);
	std::u16string s(n, u'a');
	for (auto& c : s)
		c = static_cast<char16_t>(u'a' + rng() % 26);
	return s;
}

constexpr int kAppends = 1000;

} // namespace

void fbRegisterStringBenchmarks()
{
	static const std::u16string source = randomLetters(256 * 1024, 1);
	static const FString sourceString(source.c_str(), static_cast<int32>(source.size()));
	static const std::u16string slice = randomLetters(16, 2);

	fbRow({"FString appendWide slice", "1000x16 of 256k", "std::u16string::append", 1.5, 3.0},
		  [](benchmark::State& state) {
			  const char16* text = sourceString.wideText();
			  for (auto _ : state)
			  {
				  FString s;
				  for (int i = 0; i < kAppends; ++i)
					  s.appendWide(text + (i * 251) % (256 * 1024 - 16), 16);
				  benchmark::DoNotOptimize(s.rawText());
				  if (s.length() != kAppends * 16)
					  state.SkipWithError("wrong length");
			  }
		  },
		  [](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  std::u16string s;
				  for (int i = 0; i < kAppends; ++i)
					  s.append(source.data() + (i * 251) % (256 * 1024 - 16), 16);
				  benchmark::DoNotOptimize(s.data());
			  }
		  });

	fbRow({"FString append", "1000x16 units", "std::u16string::append", 1.5, 3.0},
		  [](benchmark::State& state) {
			  const FString piece(slice.c_str());
			  for (auto _ : state)
			  {
				  FString s;
				  for (int i = 0; i < kAppends; ++i)
					  s.append(piece);
				  benchmark::DoNotOptimize(s.rawText());
			  }
		  },
		  [](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  std::u16string s;
				  for (int i = 0; i < kAppends; ++i)
					  s.append(slice);
				  benchmark::DoNotOptimize(s.data());
			  }
		  });

	// Random letters, the pattern once at the very end.
	static std::u16string haystack = [] {
		std::u16string h = randomLetters(1 << 20, 3);
		const std::u16string pattern = randomLetters(8, 4);
		h.replace(h.size() - 8, 8, pattern);
		return h;
	}();
	static const std::u16string needle = haystack.substr(haystack.size() - 8);
	fbRow({"ConstString::findNext", "8 in 1M units", "std::u16string::find", 1.5, 3.0},
		  [](benchmark::State& state) {
			  const ConstString text(haystack.c_str(), static_cast<int32>(haystack.size()));
			  const ConstString pattern(needle.c_str(), static_cast<int32>(needle.size()));
			  for (auto _ : state)
			  {
				  int32 at = text.findNext(0, pattern, -1, 0, -1);
				  benchmark::DoNotOptimize(at);
				  if (static_cast<std::size_t>(text.findNext(0, pattern, -1, 0, -1)) != haystack.find(needle))
					  state.SkipWithError("different match");
			  }
		  },
		  [](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  std::size_t at = haystack.find(needle);
				  benchmark::DoNotOptimize(at);
				  at = haystack.find(needle);
				  benchmark::DoNotOptimize(at);
			  }
		  });

	static const std::u16string left = randomLetters(1000, 5);
	static const std::u16string right = left.substr(0, 999) + u'~';
	fbRow({"ConstString::compare", "1000 units", "std::u16string::compare", 1.5, 3.0},
		  [](benchmark::State& state) {
			  const FString a(left.c_str()), b(right.c_str());
			  for (auto _ : state)
			  {
				  int32 r = a.compare(b, 0);
				  benchmark::DoNotOptimize(r);
				  if (r >= 0)
					  state.SkipWithError("wrong order");
			  }
		  },
		  [](benchmark::State& state) {
			  for (auto _ : state)
			  {
				  int r = left.compare(right);
				  benchmark::DoNotOptimize(r);
			  }
		  });
}
