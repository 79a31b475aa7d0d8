// Change notification against the plain alternative: deferred delivery of one change for each of
// 10,000 objects per tick against a vector of pending callbacks, and immediate notification of
// 10,000 dependents against a loop over a vector of callbacks.
#include "foundation/bench/fbBench.h"

#include "foundation/base/objects/FObject.h"
#include "foundation/base/objects/IDependent.h"
#include "foundation/base/objects/UpdateHandler.h"

#include <functional>
#include <memory>
#include <vector>

using namespace Morvellan;

namespace
{

constexpr int kObjects = 10000;

class Counter : public IDependent
{
public:
	tresult queryInterface(const TUID, void**) override { return resultFalse; }
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	void update(FUnknown*, int32) override { ++count; }
	int64 count = 0;
};

} // namespace

void fbRegisterUpdateBenchmarks()
{
	fbRow({"UpdateHandler deferred delivery", "10000/tick", "vector of callbacks", 3.0, 6.0},
		  [](benchmark::State& state) {
			  UpdateHandler* handler = UpdateHandler::instance();
			  std::vector<FObject*> objects;
			  Counter counter;
			  for (int i = 0; i < kObjects; ++i)
			  {
				  objects.push_back(new FObject);
				  handler->addDependent(objects.back(), &counter);
			  }
			  for (auto _ : state)
			  {
				  for (FObject* object : objects)
					  handler->queueDeferredUpdate(object, 1);
				  handler->deliverQueuedUpdates(nullptr);
			  }
			  if (counter.count != kObjects * state.iterations())
				  state.SkipWithError("updates lost");
			  for (FObject* object : objects)
			  {
				  handler->removeDependent(object, nullptr);
				  object->release();
			  }
		  },
		  [](benchmark::State& state) {
			  std::vector<std::unique_ptr<FObject>> objects;
			  Counter counter;
			  for (int i = 0; i < kObjects; ++i)
				  objects.push_back(std::make_unique<FObject>());
			  std::vector<std::function<void()>> pending;
			  for (auto _ : state)
			  {
				  for (auto& object : objects)
				  {
					  FObject* o = object.get();
					  pending.push_back([&counter, o] { counter.update(o, 1); });
				  }
				  for (auto& callback : pending)
					  callback();
				  pending.clear();
			  }
			  benchmark::DoNotOptimize(counter.count);
		  });

	fbRow({"UpdateHandler notifyDependentsNow", "10000 dependents", "vector of callbacks", NAN, NAN},
		  [](benchmark::State& state) {
			  UpdateHandler* handler = UpdateHandler::instance();
			  FObject* object = new FObject;
			  std::vector<Counter> counters(kObjects);
			  for (Counter& c : counters)
				  handler->addDependent(object, &c);
			  for (auto _ : state)
				  handler->notifyDependentsNow(object, 1);
			  handler->removeDependent(object, nullptr);
			  object->release();
			  if (counters[0].count != state.iterations())
				  state.SkipWithError("updates lost");
		  },
		  [](benchmark::State& state) {
			  FObject object;
			  std::vector<Counter> counters(kObjects);
			  std::vector<std::function<void()>> callbacks;
			  for (Counter& c : counters)
			  {
				  Counter* p = &c;
				  callbacks.push_back([p, &object] { p->update(&object, 1); });
			  }
			  for (auto _ : state)
				  for (auto& callback : callbacks)
					  callback();
			  benchmark::DoNotOptimize(counters[0].count);
		  });
}
