// Timings of the hash table against the standard library's map and of wildcard matching against
// fnmatch(3), as ratios measured in one run.
#include "foundation/base/containers/CmHashTable.h"
#include "foundation/base/text/CmRegularExpression.h"
#include "foundation/base/text/CmString.h"

#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Morvellan;

namespace {

using Clock = std::chrono::steady_clock;

template <class Work>
double bestSeconds(int runs, Work work)
{
	double best = 1e30;
	for (int i = 0; i < runs; ++i)
	{
		const auto start = Clock::now();
		work();
		best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
	}
	return best;
}

std::string nameOf(int i)
{
	static const char* const stems[] = {"take", "Kick", "snare", "vox", "Take", "guitar", "bass", "room"};
	std::string name = stems[i % 8];
	name += ' ';
	name += std::to_string(i);
	name += (i % 3 == 0) ? ".wav" : (i % 3 == 1 ? ".aif" : ".wav2");
	return name;
}

const char* verdict(double ratio, double goal, double bar)
{
	return ratio <= goal ? "goal met" : (ratio <= bar ? "within bar" : "OVER BAR");
}

} // namespace

int main()
{
	constexpr int kCount = 100000;
	std::vector<std::u16string> texts;
	texts.reserve(kCount);
	for (int i = 0; i < kCount; ++i)
	{
		const std::string name = nameOf(i);
		texts.emplace_back(name.begin(), name.end());
	}

	// Hash table: add and find 100,000 strings in a table sized for them (a prime bucket count, as the
	// standard map picks too); the tenfold growth from ten buckets is shown beside it. The strings'
	// hash (h * 64 + c modulo the count, character by character) spreads keys over a power-of-ten
	// count poorly, since the low bits then depend on the last characters only.
	int64 found = 0;
	auto addAndFind = [&](int32 buckets, bool grow) {
		CmHashTable hashTable(buckets);
		hashTable.autoGrow = grow;
		hashTable.setOwnership(CmContainer::kOwned);
		for (const auto& text : texts)
			hashTable.add(new CmString(text.c_str(), static_cast<int32>(text.size())));
		for (const auto& text : texts)
		{
			CmString probe(text.c_str(), static_cast<int32>(text.size()));
			found += hashTable.find(&probe) != nullptr;
		}
	};
	const double table = bestSeconds(5, [&] { addAndFind(100003, false); });
	const double grown = bestSeconds(5, [&] { addAndFind(10, true); });
	const double map = bestSeconds(5, [&] {
		std::unordered_map<std::u16string, int> standard;
		for (const auto& text : texts)
			standard.emplace(text, 1);
		for (const auto& text : texts)
			found += standard.find(text) != standard.end();
	});
	const double hashRatio = table / map;
	std::printf("CmHashTable add+find 100000 CmStrings: %.2f ms, unordered_map<u16string>: %.2f ms, ratio %.2f (%s)\n",
	            table * 1e3, map * 1e3, hashRatio, verdict(hashRatio, 2.0, 4.0));
	std::printf("  the same growing tenfold from 10 buckets: %.2f ms, ratio %.2f\n", grown * 1e3, grown / map);

	// Wildcards over 100,000 names.
	std::vector<std::string> narrowNames;
	for (int i = 0; i < kCount; ++i)
		narrowNames.push_back(nameOf(i));
	for (const char* pattern : {"*.wav", "take*"})
	{
		const std::string p8(pattern);
		const std::u16string p16(p8.begin(), p8.end());
		CmRegularExpression expression(p16.c_str());
		int64 ours = 0, theirs = 0;
		const double wildcard = bestSeconds(5, [&] {
			for (const auto& text : texts)
				ours += expression.match(text.c_str());
		});
		const double reference = bestSeconds(5, [&] {
			for (const auto& name : narrowNames)
				theirs += fnmatch(pattern, name.c_str(), 0) == 0;
		});
		const double ratio = wildcard / reference;
		std::printf("wildcard \"%s\" over 100000 names: %.2f ms, fnmatch: %.2f ms, ratio %.2f (%s)%s\n", pattern,
		            wildcard * 1e3, reference * 1e3, ratio, verdict(ratio, 1.5, 3.0), ours == theirs ? "" : " MISMATCH");
	}

	// A pattern that backtracking matchers take exponential time for.
	const std::u16string as(4096, u'a');
	CmRegularExpression stars(u"*a*a*a*a*a*b");
	bool matched = true;
	const double starTime = bestSeconds(5, [&] { matched = stars.match(as.c_str()); });
	std::printf("\"*a*a*a*a*a*b\" over 4096 'a': %.3f ms (%s)%s\n", starTime * 1e3, starTime < 1e-3 ? "under 1 ms" : "OVER BAR",
	            matched ? " WRONG ANSWER" : "");
	return found > 0 ? 0 : 1;
}
