// A module bundle for the registry tests: a version-3 factory of three classes (an effect, a service
// and a service whose start fails), built twice with different class ids.
#include "foundation/components/PluginInterfaces.h"

#include <atomic>
#include <cstring>

using namespace Morvellan;

#ifndef TEST_MODULE_VARIANT
#define TEST_MODULE_VARIANT 1
#endif

namespace {

std::atomic<int> loadCount{0};
std::atomic<int> liveObjects{0};
std::atomic<int> hostContextCalls{0};
FUnknown* hostContext = nullptr;

constexpr uint32 kVariant = TEST_MODULE_VARIANT;
const FUID kEffectId{0x11111111, 0x22222222, 0x33333333, 0x44444400 + kVariant};
const FUID kServiceId{0x55555555, 0x66666666, 0x77777777, 0x88888800 + kVariant};
const FUID kFailingId{0x99999999, 0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCC00 + kVariant};

class PluginObject : public IPluginBase
{
public:
	explicit PluginObject(bool failing) : failing(failing) { ++liveObjects; }
	virtual ~PluginObject() { --liveObjects; }

	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IPluginBase::iid.toTUID()))
		{
			addRef();
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override
	{
		uint32 left = --references;
		if (left == 0)
			delete this;
		return left;
	}
	tresult initialize(FUnknown* context) override { return failing || !context ? resultFalse : resultOk; }
	tresult terminate() override { return resultOk; }

private:
	std::atomic<uint32> references{1};
	bool failing;
};

void fillNarrow(char8* field, std::size_t size, const char* text)
{
	std::memset(field, 0, size);
	std::strncpy(field, text, size - 1);
}

void fillWide(char16* field, std::size_t count, const char* text)
{
	std::memset(field, 0, count * sizeof(char16));
	for (std::size_t i = 0; i + 1 < count && text[i]; ++i)
		field[i] = static_cast<char16>(text[i]);
}

struct ClassEntry
{
	const FUID* id;
	const char* category;
	const char* name;
};

const ClassEntry kClasses[] = {
    {&kEffectId, "Audio Module Class", TEST_MODULE_VARIANT == 1 ? "Test Effect" : "Second Effect"},
    {&kServiceId, "Service", TEST_MODULE_VARIANT == 1 ? "Test Service" : "Second Service"},
    {&kFailingId, "Service", TEST_MODULE_VARIANT == 1 ? "Failing Service" : "Second Failing Service"},
};

class Factory : public IPluginFactory3
{
public:
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, FUnknown::iid.toTUID()) || iidEqual(id, IPluginFactory::iid.toTUID()) ||
		    iidEqual(id, IPluginFactory2::iid.toTUID()) || iidEqual(id, IPluginFactory3::iid.toTUID()))
		{
			addRef();
			*obj = this;
			return resultOk;
		}
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override { return --references; }

	tresult getFactoryInfo(PFactoryInfo* info) override
	{
		std::memset(info, 0, sizeof *info);
		fillNarrow(info->vendor, sizeof info->vendor, "Test Vendor");
		fillNarrow(info->url, sizeof info->url, "https://example.invalid");
		fillNarrow(info->email, sizeof info->email, "test@example.invalid");
		info->flags = PFactoryInfo::kUnicode;
		return resultOk;
	}
	int32 countClasses() override { return 3; }
	tresult getClassInfo(int32 index, PClassInfo* info) override
	{
		if (index < 0 || index >= 3)
			return resultInvalidArgument;
		std::memset(info, 0, sizeof *info);
		std::memcpy(info->cid, kClasses[index].id->toTUID(), 16);
		info->cardinality = 0x7FFFFFFF;
		fillNarrow(info->category, sizeof info->category, kClasses[index].category);
		fillNarrow(info->name, sizeof info->name, kClasses[index].name);
		return resultOk;
	}
	tresult createInstance(FIDString cid, FIDString iid, void** obj) override
	{
		for (int i = 0; i < 3; ++i)
			if (iidEqual(cid, kClasses[i].id->toTUID()))
			{
				auto* object = new PluginObject(i == 2);
				tresult result = object->queryInterface(iid, obj);
				object->release();
				return result;
			}
		*obj = nullptr;
		return resultFalse;
	}
	tresult getClassInfo2(int32 index, PClassInfo2* info) override
	{
		std::memset(info, 0, sizeof *info);
		return getClassInfo(index, reinterpret_cast<PClassInfo*>(info));
	}
	tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override
	{
		if (index < 0 || index >= 3)
			return resultInvalidArgument;
		std::memset(info, 0, sizeof *info);
		std::memcpy(info->cid, kClasses[index].id->toTUID(), 16);
		info->cardinality = 0x7FFFFFFF;
		fillNarrow(info->category, sizeof info->category, kClasses[index].category);
		fillWide(info->name, 64, kClasses[index].name);
		fillWide(info->version, 64, "1.0.0");
		fillWide(info->sdkVersion, 64, "VST 3.7.0");
		return resultOk;
	}
	tresult setHostContext(FUnknown* context) override
	{
		++hostContextCalls;
		hostContext = context;
		return resultOk;
	}

	std::atomic<uint32> references{0};
};

Factory factory;

} // namespace

extern "C" {

__attribute__((visibility("default"))) bool bundleEntry(void*)
{
	++loadCount;
	return true;
}

__attribute__((visibility("default"))) bool bundleExit()
{
	return true;
}

__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory()
{
	factory.addRef();
	return &factory;
}

// Probes for the tests.
__attribute__((visibility("default"))) int testModuleLoadCount()
{
	return loadCount;
}

__attribute__((visibility("default"))) int testModuleLiveObjects()
{
	return liveObjects;
}

__attribute__((visibility("default"))) int testModuleHostContextCalls()
{
	return hostContextCalls;
}

__attribute__((visibility("default"))) int testModuleFactoryReferences()
{
	return static_cast<int>(factory.references.load());
}

__attribute__((visibility("default"))) FUnknown* testModuleHostContext()
{
	return hostContext;
}
}
