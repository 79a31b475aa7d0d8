// Loading, use counting and deferred unloading of module bundles.
#include "foundation/components/FModule.h"

#include "foundation/base/system/DynamicLoader.h"
#include "foundation/base/text/String.h"
#include "foundation/base/time/MainLoop.h"
#include "foundation/components/StandardPluginContext.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/path/FNPath.h"
#include "foundation/services/FMessage.h"
#include "foundation/stream/FMemoryStream.h"
#include "foundation/xml/XmlReader.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Morvellan {

using Base::Thread::FGuard;

MORV_DEFINE_CLASS_RECORD(FModuleBase, CmObject, 0)
MORV_DEFINE_CLASS_RECORD(FModule, FModuleBase, 0)

namespace {

std::atomic<bool> deferredUnload{true};
std::atomic<bool> shutdownMarked{false};

constexpr const char8* kUnload = "Unload";
constexpr int32 kUnloadCountdown = 100;

bool isNativePath(const FPath* path)
{
	return path && path->isTypeOf("FNPath", true);
}

// The main-loop step of a deferred unload: posts the unique "Unload" and lets go of the module.
void postUnload(void* info)
{
	auto* module = static_cast<FModuleBase*>(info);
	if (FMessenger* messenger = FMessenger::instance())
		messenger->postMessage(static_cast<CmObject*>(module), new FMessage(kUnload), true, kUnloadCountdown);
	module->release();
}

// Reads "CFBundleVersion" from a property list: the text of the <string> right after that <key>.
class PlistVersionReader : public Xml::Reader::ProcessorAdapter
{
public:
	int32 startElement(std::string_view name, std::span<const Xml::Attribute>) override
	{
		text.clear();
		collecting = name == "key" || (name == "string" && afterKey);
		if (name != "string")
			afterKey = false;
		return 0;
	}
	int32 endElement(std::string_view name) override
	{
		if (name == "key")
		{
			afterKey = text == "CFBundleVersion";
			collecting = false;
			return 0;
		}
		if (name == "string" && afterKey)
		{
			version = text;
			found = true;
			return 1;
		}
		afterKey = false;
		collecting = false;
		return 0;
	}
	int32 characters(const char* data, int32 length) override
	{
		// A version is short; anything larger is not a version text.
		if (collecting && length > 0 && text.size() + static_cast<std::size_t>(length) <= 4096)
			text.append(data, static_cast<std::size_t>(length));
		return 0;
	}

	std::string text;
	std::string version;
	bool collecting = false;
	bool afterKey = false;
	bool found = false;
};

bool readSmallFile(const std::string& path, std::string& content, std::size_t limit)
{
	int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char buffer[8192];
	ssize_t got;
	while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
	{
		if (content.size() + static_cast<std::size_t>(got) > limit)
		{
			::close(fd);
			return false;
		}
		content.append(buffer, static_cast<std::size_t>(got));
	}
	::close(fd);
	return got == 0;
}

uint32 architectureOfMachine(uint16 machine)
{
	switch (machine)
	{
	case 3: return kArchX86;     // EM_386
	case 62: return kArchX64;    // EM_X86_64
	case 20: return kArchPPC;    // EM_PPC
	case 21: return kArchPPC64;  // EM_PPC64
	case 183: return kArchARM64; // EM_AARCH64
	default: return 0;
	}
}

// The machine field of an ELF file; false when the file is no ELF object.
bool readElfMachine(const std::string& file, uint16& machine)
{
	int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	unsigned char header[20];
	ssize_t got = ::read(fd, header, sizeof header);
	::close(fd);
	if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "\x7f" "ELF", 4) != 0)
		return false;
	// e_machine follows e_ident (16 bytes) and e_type; its byte order is the file's (EI_DATA).
	if (header[5] == 2)
		machine = static_cast<uint16>((header[18] << 8) | header[19]);
	else
		machine = static_cast<uint16>(header[18] | (header[19] << 8));
	return true;
}

} // namespace

// FModuleBase ---------------------------------------------------------------------------------------

FModuleBase::FModuleBase(const FPath* source)
{
	if (source)
	{
		path = static_cast<FPath*>(source->clone());
		nativePath = path->getFullPathUtf8();
		while (nativePath.size() > 1 && nativePath.back() == '/')
			nativePath.pop_back();
	}
}

FModuleBase::~FModuleBase()
{
	if (FMessenger* messenger = FMessenger::instance())
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
	if (path)
		path->release();
}

void FModuleBase::copyBaseFrom(const FModuleBase& other)
{
	flags = other.flags;
}

CmObject* FModuleBase::clone() const
{
	auto* copy = new FModuleBase(path);
	copy->copyBaseFrom(*this);
	return copy;
}

bool FModuleBase::isEqual(CmObject* other) const
{
	if (other && other->isTypeOf("FModuleBase", true))
	{
		auto* module = static_cast<FModuleBase*>(other);
		if (!path || !module->path)
			return path == module->path && this == module;
		return path->isEqual(module->path);
	}
	return other == this;
}

void FModuleBase::setNotDiscardable(bool state)
{
	FGuard guard(lock);
	if (state)
		flags |= kNotDiscardable;
	else
		flags &= static_cast<uint8>(~kNotDiscardable);
}

void FModuleBase::enableDeferredUnload(bool state)
{
	deferredUnload = state;
}

bool FModuleBase::isDeferredUnloadEnabled()
{
	return deferredUnload;
}

void FModuleBase::markShutdown()
{
	shutdownMarked = true;
}

bool FModuleBase::isShutdown()
{
	return shutdownMarked;
}

void FModuleBase::resetShutdown()
{
	shutdownMarked = false;
}

int32 FModuleBase::addUse()
{
	if (FMessenger* messenger = FMessenger::instance())
	{
		FMessage unload(kUnload);
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), &unload);
	}
	FGuard guard(lock);
	return ++useCount;
}

int32 FModuleBase::releaseUse()
{
	FGuard guard(lock);
	const int32 before = useCount--;
	if (before > 1)
		return useCount;
	if (!isNotDiscardable())
	{
		FMessenger* messenger = FMessenger::instance();
		MainLoop* loop = nullptr;
		if (deferredUnload && messenger)
			loop = &MainLoop::instance();
		addRef(); // held by the main-loop step until it has run
		if (!loop || !loop->addTimer(MainLoop::now(), 0, &postUnload, this))
		{
			release();
			unload();
		}
	}
	useCount = 0;
	return 0;
}

void FModuleBase::wrapperDestroyed(CmDelegatingUnknown*)
{
	releaseUse();
}

bool FModuleBase::notify(FMessage* message)
{
	if (message && message->isMessage(kUnload))
	{
		FGuard guard(lock);
		if (useCount <= 0)
			unload();
	}
	return CmObject::notify(message);
}

void FModuleBase::getName(String& result) const
{
	if (!path)
	{
		result = String("");
		return;
	}
	path->getNameWithoutExtension(result, false);
}

bool FModuleBase::isLoaded() const
{
	FGuard guard(lock);
	return bundle != nullptr;
}

bool FModuleBase::load()
{
	FGuard guard(lock);
	if (!isNativePath(path))
	{
		unload();
		return false;
	}
	if (!bundle)
	{
		DynamicLoader::Bundle* opened = DynamicLoader::createBundle(nativePath.c_str());
		if (opened)
		{
			if (DynamicLoader::loadBundleExecutable(opened))
			{
				bundle = opened;
				auto entry = reinterpret_cast<BundleEntryFunction>(DynamicLoader::bundleFunction(bundle, "bundleEntry"));
				if (!entry || !entry(bundle))
				{
					DynamicLoader::releaseBundle(bundle, true);
					bundle = nullptr;
				}
			}
			else
			{
				std::fprintf(stderr, "The module \"%s\" could not be loaded: %s\n", nativePath.c_str(), "its code does not load");
				DynamicLoader::releaseBundle(opened, true);
			}
		}
	}
	if (bundle && onLoaded())
		return true;
	unload();
	return false;
}

void FModuleBase::unload()
{
	FGuard guard(lock);
	if (!bundle)
		return;
	onUnload();
	if (auto exitPoint = reinterpret_cast<BundleExitFunction>(DynamicLoader::bundleFunction(bundle, "bundleExit")))
		exitPoint();
	resourceMap = 0;
	// At shutdown other code may still point into the module: its code stays mapped.
	if (!shutdownMarked)
		DynamicLoader::releaseBundle(bundle, true);
	bundle = nullptr;
	useCount = 0;
}

void* FModuleBase::getFunction(const char8* name)
{
	FGuard guard(lock);
	return bundle && name ? DynamicLoader::bundleFunction(bundle, name) : nullptr;
}

bool FModuleBase::readArchitectures(const std::string& bundlePath, uint32& mask)
{
	const std::string contents = bundlePath + "/Contents";
	DIR* dir = ::opendir(contents.c_str());
	if (!dir)
		return false;
	bool found = false;
	while (dirent* entry = ::readdir(dir))
	{
		if (entry->d_name[0] == '.')
			continue;
		const std::string sub = contents + "/" + entry->d_name;
		DIR* inner = ::opendir(sub.c_str());
		if (!inner)
			continue;
		while (dirent* file = ::readdir(inner))
		{
			const std::size_t length = std::strlen(file->d_name);
			if (length < 4 || std::strcmp(file->d_name + length - 3, ".so") != 0)
				continue;
			uint16 machine = 0;
			if (readElfMachine(sub + "/" + file->d_name, machine))
			{
				mask |= architectureOfMachine(machine);
				found = true;
			}
		}
		::closedir(inner);
	}
	::closedir(dir);
	return found;
}

bool FModuleBase::readBundleVersion(const std::string& bundlePath, std::string& version)
{
	std::string content;
	// An information file is a few kilobytes; a huge one is not read.
	if (!readSmallFile(bundlePath + "/Contents/Info.plist", content, 1 << 20))
		return false;
	FMemoryStream stream(content.data(), static_cast<int64>(content.size()));
	PlistVersionReader reader;
	Xml::Reader::read(stream, reader, 0, 0);
	if (!reader.found)
		return false;
	version = reader.version;
	return true;
}

bool FModuleBase::getArchitectures(uint32& mask) const
{
	if (!isNativePath(path))
		return false;
	return readArchitectures(nativePath, mask);
}

bool FModuleBase::isLoadable() const
{
	uint32 mask = 0;
	return getArchitectures(mask) && (mask & kArchX64) != 0;
}

// FModule -------------------------------------------------------------------------------------------

FModule::FModule(const FPath* source) : FModuleBase(source)
{
}

FModule::~FModule()
{
	unload();
}

CmObject* FModule::clone() const
{
	auto* copy = new FModule(path);
	copy->copyBaseFrom(*this);
	copy->factoryInfo = factoryInfo;
	return copy;
}

bool FModule::onLoaded()
{
	FGuard guard(lock);
	if (!bundle)
		return false;
	// A second load keeps the factory it holds: a new one would leak the old and set the context twice.
	if (factory)
		return true;
	auto getFactory = reinterpret_cast<GetFactoryFunction>(DynamicLoader::bundleFunction(bundle, "GetPluginFactory"));
	factory = getFactory ? getFactory() : nullptr;
	if (!factory)
		return false;
	void* factory3 = nullptr;
	if (factory->queryInterface(IPluginFactory3::iid.toTUID(), &factory3) == resultOk && factory3)
	{
		static_cast<IPluginFactory3*>(factory3)->setHostContext(&StandardPluginContext::getInterfaceContainer());
		static_cast<IPluginFactory3*>(factory3)->release();
	}
	return true;
}

void FModule::onUnload()
{
	FGuard guard(lock);
	if (factory)
	{
		factory->release();
		factory = nullptr;
	}
}

IPluginFactory* FModule::getFactory(bool loadIt)
{
	FGuard guard(lock);
	if (!factory && loadIt)
		load();
	return factory;
}

void FModule::setFactoryInfo(const PFactoryInfo& info)
{
	std::memcpy(&factoryInfo, &info, sizeof factoryInfo);
	if (factoryInfo.flags & PFactoryInfo::kComponentNonDiscardable)
		setNotDiscardable(true);
}

} // namespace Morvellan
