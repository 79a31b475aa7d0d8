// The classic object containers against the standard ones: appending pointers to a CmArray, and
// adding then finding keyed objects in a CmBTree.
#include "foundation/bench/fbBench.h"

#include "foundation/base/containers/CmArray.h"
#include "foundation/base/containers/CmBTree.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Morvellan;

namespace
{

class BenchKey : public CmObject
{
public:
	explicit BenchKey(int32 value = 0) : value(value) {}
	int32 compare(CmObject* other) const override
	{
		const int32 o = static_cast<BenchKey*>(other)->value;
		return value < o ? -1 : (value > o ? 1 : 0);
	}
	bool isEqual(CmObject* other) const override { return compare(other) == 0; }
	int32 value;
};

constexpr int kArrayAdds = 1000000;
constexpr int kTreeKeys = 200000;

const std::vector<std::unique_ptr<BenchKey>>& treeKeys()
{
	static const std::vector<std::unique_ptr<BenchKey>> keys = [] {
		std::vector<std::unique_ptr<BenchKey>> k;
		std::mt19937 rng(11);
		for (int i = 0; i < kTreeKeys; ++i)
			k.push_back(std::make_unique<BenchKey>(static_cast<int32>(rng() % (kTreeKeys * 4))));
		return k;
	}();
	return keys;
}

void treeRow(int32 order)
{
	const std::string name = "CmBTree add+find (order " + std::to_string(order) + ")";
	fbRow({name, "200k random", "std::multimap<int32,obj*>", 1.5, 2.0},
		  [order](benchmark::State& state) {
			  const auto& keys = treeKeys();
			  for (auto _ : state)
			  {
				  CmBTree tree(order);
				  for (const auto& k : keys)
					  tree.add(k.get());
				  int found = 0;
				  for (const auto& k : keys)
					  found += tree.find(k.get()) != nullptr;
				  if (found != kTreeKeys)
					  state.SkipWithError("missing keys");
				  state.PauseTiming();
				  tree.removeAll();
				  state.ResumeTiming();
			  }
		  },
		  [](benchmark::State& state) {
			  const auto& keys = treeKeys();
			  for (auto _ : state)
			  {
				  std::multimap<int32, BenchKey*> tree;
				  for (const auto& k : keys)
					  tree.emplace(k->value, k.get());
				  int found = 0;
				  for (const auto& k : keys)
					  found += tree.find(k->value) != tree.end();
				  benchmark::DoNotOptimize(found);
				  state.PauseTiming();
				  tree.clear();
				  state.ResumeTiming();
			  }
		  });
}

} // namespace

void fbRegisterContainerBenchmarks()
{
	fbRow({"CmArray add", "1M pointers", "std::vector<void*>", 1.5, 3.0},
		  [](benchmark::State& state) {
			  static BenchKey objects[16];
			  for (auto _ : state)
			  {
				  CmArray array;
				  for (int i = 0; i < kArrayAdds; ++i)
					  array.add(&objects[i & 15]);
				  if (array.total() != kArrayAdds)
					  state.SkipWithError("wrong count");
				  benchmark::DoNotOptimize(array.at(0));
			  }
		  },
		  [](benchmark::State& state) {
			  static BenchKey objects[16];
			  for (auto _ : state)
			  {
				  std::vector<void*> array;
				  for (int i = 0; i < kArrayAdds; ++i)
					  array.push_back(&objects[i & 15]);
				  benchmark::DoNotOptimize(array.data());
			  }
		  });
	treeRow(3);
	treeRow(64);
}
