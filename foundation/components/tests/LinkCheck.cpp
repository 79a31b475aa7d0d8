// A program that names none of the units whose records it checks: it proves that class records and
// one-time procedures survive the link, and runs the registry's start-up path against two test bundles.
// Run twice over the same settings folder; the second run must restore both bundles from the cache.
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/FModule.h"
#include "foundation/components/FServiceManager.h"
#include "foundation/components/Scripting.h"
#include "foundation/util/FWorkerThread.h"
#include "foundation/path/FNPath.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <string>

using namespace Morvellan;

namespace {

std::set<std::string> proceduresSeen;
int failures = 0;

void check(bool condition, const char* what)
{
	if (!condition)
	{
		std::fprintf(stderr, "link check failed: %s\n", what);
		++failures;
	}
}

bool recordProcedure(const OneTimeProcedure& record)
{
	proceduresSeen.insert(record.name ? record.name : "");
	return true;
}

struct Counter : ComponentRegistry::IListener
{
	void componentAdded(FComponentDescription*) override {}
	void componentRemoved(FComponentDescription*) override {}
	void moduleRestored(FModule*) override { ++restored; }
	void moduleLoading(FModule*) override { ++loading; }
	void classLoaded(FModule*, FComponentDescription*) override {}
	bool acceptModule(const FPath&) override { return true; }
	int restored = 0, loading = 0;
};

bool isMapped(const std::string& folder, const char* name)
{
	const std::string code = folder + "/" + name + ".bundle/Contents/x86_64-linux/" + name + ".so";
	void* handle = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
	if (handle)
		dlclose(handle);
	return handle != nullptr;
}

class Job : public FWorkClass
{
public:
	int64 doWork(int64 value) override { return value; }
	void done() override
	{
		std::lock_guard lock(mutex);
		finished = true;
		changed.notify_all();
	}
	std::mutex mutex;
	std::condition_variable changed;
	bool finished = false;
};

// A script engine that compiles any text to handle 1.
class FakeContext final : public IScriptEngineContext
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override
	{
		const uint32 left = --references;
		if (!left)
			delete this;
		return left;
	}
	tresult setScriptContext(FUnknown*) override { return resultOk; }
	tresult slot2() override { return resultOk; }
	tresult setErrorHook(IScriptErrorHook*) override { return resultOk; }
	tresult slot4() override { return resultOk; }
	tresult slot5() override { return resultOk; }
	tresult slot6() override { return resultOk; }
	tresult slot7() override { return resultOk; }
	tresult slot8() override { return resultOk; }
	tresult slot9() override { return resultOk; }
	tresult compile(int64* handle, const char8*, int32, int32, void*) override
	{
		*handle = 1;
		return resultOk;
	}
	tresult run(int64, FVariant*) override { return resultOk; }
	tresult releaseScript(int64) override { return resultOk; }
	uint32 references = 1;
};

class FakeEngine : public FObject, public IScriptEngine
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IScriptEngine::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IScriptEngine*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	tresult setHostContext(FUnknown*) override { return resultOk; }
	tresult slot2() override { return resultOk; }
	tresult createContext(IScriptEngineContext** context, int32) override
	{
		*context = new FakeContext;
		return resultOk;
	}
};

FUnknown* makeEngine(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new FakeEngine);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3)
	{
		std::fprintf(stderr, "usage: %s <module folder> first|second\n", argv[0]);
		return 2;
	}
	const std::string folder = argv[1];
	const bool secondRun = std::strcmp(argv[2], "second") == 0;

	OneTimeProcedure::setFilter(&recordProcedure);
	OneTimeProcedure::runInitProcedures(UINT32_MAX);
	check(proceduresSeen.count("FXmlParser") == 1, "the one-time procedure FXmlParser ran");
	check(proceduresSeen.count("FComponentRegistry") == 1, "the one-time procedure FComponentRegistry ran");

	ClassFactory* factory = ClassFactory::instance();
	check(factory->findClassByName("FAttributes") != nullptr, "class record FAttributes");
	check(factory->findClassByName("FModule") != nullptr, "class record FModule");
	check(factory->findClassByName("UHostList") != nullptr, "class record UHostList");
	check(factory->findClassByName("FNode") != nullptr, "class record FNode");
	for (FUID id : {FUID(0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109), FUID(0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3),
	                FUID(0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3), FUID(0x77A13DE6, 0x5D2A4653, 0x9C0E58C1, 0xE1102A6A),
	                FUID(0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37), FUID(0xC8544E2E, 0xC30F344E, 0xBD74EF94, 0x4DE4F676)})
		check(factory->findClassById(reinterpret_cast<const char8*>(id.toTUID())) != nullptr, "host class id");

	FComponentRegistry* registry = FComponentRegistry::instance();
	registry->setModuleFolder(folder);
	registry->setCacheName("Orvessa Module Cache");
	Counter counter;
	registry->addListener(&counter);
	check(registry->countComponents("Service") == 4, "four services from two bundles");
	registry->removeListener(&counter);
	check(registry->countModules() == 2, "two modules listed");
	if (secondRun)
	{
		check(counter.restored == 2 && counter.loading == 0, "both modules restored from the cache");
		check(!isMapped(folder, "TestModule") && !isMapped(folder, "SecondModule"), "no module loaded by the scan");
	}
	else
		check(counter.loading == 2, "both modules loaded on the first run");

	FServiceManager::createGlobal(true);
	check(gServiceManager->startAll() == 2, "two services started, two failed");

	FComponentRegistry::registerWrapper("Audio Module Class",
	                                    [](CmDelegatingUnknown* wrapper, FPluginComponent*, FUnknown*) -> FUnknown* {
		                                    return static_cast<CmObject*>(wrapper);
	                                    });
	FUnknown* effect = registry->createInstance(nullptr, "Audio Module Class", "Second Effect");
	check(effect != nullptr, "a wrapped effect instance");
	if (effect)
		effect->release();

	registry->registerComponent("ScriptEngine", "Fake Engine", 1, &makeEngine, nullptr);
	{
		CmLinkedList engines;
		engines.setOwnership(CmContainer::kOwned);
		auto* scripts = new FScriptContext(FLoadedEngine::createContext(engines));
		check(scripts->compileScript("return 1", -1, nullptr) != 0, "a script compiled on the script engine");
		scripts->release();
	}

	auto* worker = new FWorkerThread;
	Job job;
	worker->addJob(&job, 7);
	{
		std::unique_lock lock(job.mutex);
		job.changed.wait(lock, [&] { return job.finished; });
	}
	worker->terminate();

	gServiceManager->stopAll();
	FServiceManager::releaseGlobal();
	FModuleBase::markShutdown();
	registry->removeAllModules();
	if (failures == 0)
		std::printf("link check passed (%s run)\n", secondRun ? "second" : "first");
	return failures == 0 ? 0 : 1;
}
