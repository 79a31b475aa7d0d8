// The classes of module factories as components: registering loaded and cached modules, modules the
// plug-in scanner describes, factories on request, and version comparison of duplicate class ids.
#include "foundation/components/FComponentRegistry.h"

#include "foundation/components/FModule.h"
#include "foundation/defaults/FDefaultPool.h"
#include "foundation/defaults/FDefaults.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/path/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Morvellan {

namespace {

constexpr const char8* kVendor = "Vendor";
constexpr const char8* kUrl = "Url";
constexpr const char8* kEmail = "Email";
constexpr const char8* kFlags = "Flags";
constexpr const char8* kNumClasses = "NumClasses";
constexpr const char8* kArchi = "Archi";

std::string classKey(int32 index, const char8* entry)
{
	char8 buffer[64];
	std::snprintf(buffer, sizeof buffer, "Class %02i - %s", index, entry);
	return buffer;
}

// Copies at most capacity - 1 bytes and terminates; the rest of the field stays zero.
void copyNarrow(char8* field, std::size_t capacity, const char8* text)
{
	std::memset(field, 0, capacity);
	if (!text)
		return;
	std::size_t length = 0;
	while (length + 1 < capacity && text[length])
		++length;
	std::memcpy(field, text, length);
}

void copyWide(char16* field, std::size_t capacity, const char16* text)
{
	std::memset(field, 0, capacity * sizeof(char16));
	if (!text)
		return;
	std::size_t length = 0;
	while (length + 1 < capacity && text[length])
		++length;
	std::memcpy(field, text, length * sizeof(char16));
}

void copyWideFromUtf8(char16* field, std::size_t capacity, const char8* text)
{
	std::u16string wide = utf16FromUtf8(text);
	copyWide(field, capacity, wide.c_str());
}

bool isNullId(const char8* cid)
{
	FUID id;
	id.copyFrom(cid);
	return !id.isValid();
}

bool parseClassId(const char8* text, FUID& id)
{
	return text && std::strlen(text) == 32 && id.fromString(text);
}

void parseVersion(const char16* text, uint32 version[4])
{
	std::string narrow = text ? utf8FromUtf16(text) : std::string();
	parseVersionText(narrow.c_str(), static_cast<int32>(narrow.size()), version);
}

int32 compareVersions(const uint32 a[4], const uint32 b[4])
{
	for (int i = 0; i < 4; ++i)
		if (a[i] != b[i])
			return a[i] < b[i] ? -1 : 1;
	return 0;
}

template <class Interface>
Interface* queryFace(FUnknown* object)
{
	void* face = nullptr;
	if (!object || object->queryInterface(Interface::iid.toTUID(), &face) != resultOk)
		return nullptr;
	return static_cast<Interface*>(face);
}

} // namespace

void parseVersionText(const char8* text, int32 length, uint32 version[4])
{
	version[0] = version[1] = version[2] = version[3] = 0;
	if (!text || length <= 0)
		return;
	int32 end = length;
	while (end > 0 && !(text[end - 1] >= '0' && text[end - 1] <= '9'))
		--end;
	if (end == 0)
		return;
	int32 start = end;
	while (start > 0 && std::strchr("0123456789.-", text[start - 1]) && text[start - 1] != 0)
		--start;
	int part = 0;
	int32 i = start;
	while (i < end && part < 4)
	{
		if (text[i] == '.' || text[i] == '-')
		{
			++i;
			continue;
		}
		uint64 value = 0;
		while (i < end && text[i] >= '0' && text[i] <= '9')
		{
			value = std::min<uint64>(value * 10 + static_cast<uint64>(text[i] - '0'), 0xFFFFFFFFu);
			++i;
		}
		version[part++] = static_cast<uint32>(value);
	}
}

void FComponentRegistry::addAcceptedCategory(const char8* category)
{
	acceptedCategories.emplace_back(category ? category : "");
}

void FComponentRegistry::addUncachedClassName(const char16* name)
{
	uncachedClassNames.emplace_back(name ? name : u"");
}

bool FComponentRegistry::isUncachedName(const char16* name) const
{
	return std::find(uncachedClassNames.begin(), uncachedClassNames.end(), std::u16string(name)) !=
	       uncachedClassNames.end();
}

bool FComponentRegistry::isFailedModule(const FPath* path) const
{
	for (FPath* failed : failedModules)
		if (path && failed->isEqual(const_cast<FPath*>(path)))
			return true;
	return false;
}

FModule* FComponentRegistry::createModule(const FPath& path)
{
	for (Listener* listener : std::vector<Listener*>(listeners))
		if (!listener->acceptModule(path))
			return nullptr;
	return new FModule(&path);
}

bool FComponentRegistry::isFactoryAccepted(IPluginFactory* factory) const
{
	if (!factory)
		return false;
	const int32 count = factory->countClasses();
	if (count <= 0)
		return true;
	if (acceptedCategories.empty())
		return false;
	for (int32 i = 0; i < count; ++i)
	{
		PClassInfo info{};
		factory->getClassInfo(i, &info);
		std::string category(info.category, strnlen(info.category, sizeof info.category));
		if (std::find(acceptedCategories.begin(), acceptedCategories.end(), category) == acceptedCategories.end())
			return false;
	}
	return true;
}

int32 FComponentRegistry::compareRegisteredVersion(const FUID& classId, const char8* category,
                                                   const char16* newSdkVersion, const char16* newVersion) const
{
	FComponentDescription* registered = findComponent(classId, category ? category : "");
	if (!registered)
		return 2;
	if (!newSdkVersion && !newVersion)
		return 0;
	if (!registered->getSdkVersion().empty())
	{
		uint32 old[4], fresh[4];
		parseVersion(registered->getSdkVersion().c_str(), old);
		parseVersion(newSdkVersion, fresh);
		if (compareVersions(fresh, old) > 0)
			return 0;
	}
	if (!registered->getVersion().empty())
	{
		uint32 old[4], fresh[4];
		parseVersion(registered->getVersion().c_str(), old);
		parseVersion(newVersion, fresh);
		return compareVersions(fresh, old) > 0 ? 0 : 1;
	}
	return 0;
}

void FComponentRegistry::convertClassInfo(PClassInfoW& output, const PClassInfo2& input)
{
	std::memset(&output, 0, sizeof output);
	std::memcpy(output.cid, input.cid, sizeof output.cid);
	output.cardinality = input.cardinality;
	output.classFlags = input.classFlags;
	std::memcpy(output.category, input.category, strnlen(input.category, sizeof input.category));
	std::memcpy(output.subCategories, input.subCategories, strnlen(input.subCategories, sizeof input.subCategories));
	// Each byte widens as a signed char: 0x80..0xFF become 0xFF80..0xFFFF.
	auto widen = [](char16* field, const char8* text, std::size_t capacity) {
		std::size_t i = 0;
		for (; i < 63 && i < capacity && text[i]; ++i)
			field[i] = static_cast<char16>(static_cast<int16>(static_cast<signed char>(text[i])));
		field[i] = 0;
	};
	widen(output.name, input.name, sizeof input.name);
	widen(output.vendor, input.vendor, sizeof input.vendor);
	widen(output.version, input.version, sizeof input.version);
	widen(output.sdkVersion, input.sdkVersion, sizeof input.sdkVersion);
}

bool FComponentRegistry::readClassInfo(IPluginFactory* factory, IPluginFactory2* factory2, IPluginFactory3* factory3,
                                       int32 index, PClassInfoW& info) const
{
	std::memset(&info, 0, sizeof info);
	if (factory3)
		return factory3->getClassInfoUnicode(index, &info) == resultOk;
	PClassInfo2 info2{};
	tresult result;
	if (factory2)
		result = factory2->getClassInfo2(index, &info2);
	else
		result = factory->getClassInfo(index, reinterpret_cast<PClassInfo*>(&info2));
	convertClassInfo(info, info2);
	return result == resultOk;
}

FPath* FComponentRegistry::getSnapshotFolder(const FPath& modulePath)
{
	std::string text = modulePath.getFullPathUtf8();
	while (text.size() > 1 && text.back() == '/')
		text.pop_back();
	struct stat info;
	if (::stat(text.c_str(), &info) == 0 && S_ISREG(info.st_mode))
	{
		text.erase(text.rfind('/'));
		if (text.size() >= 11 && text.compare(text.size() - 11, 11, "/x86_64-win") == 0)
		{
			text.erase(text.rfind('/'));
			text.erase(text.rfind('/'));
		}
	}
	text += "/Contents/Resources/Snapshots";
	if (::stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
		return nullptr;
	return new FNPath(text);
}

std::u16string FComponentRegistry::getSnapshotPath(const FUID& classId, const FPath* folder)
{
	if (!folder)
		return {};
	std::string text = folder->getFullPathUtf8();
	while (text.size() > 1 && text.back() == '/')
		text.pop_back();
	text += "/" + classIdText(classId) + "_snapshot.png";
	struct stat info;
	if (::stat(text.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
		return {};
	return utf16FromUtf8(text.c_str());
}

bool FComponentRegistry::restoreModule(FDefaults& group, FModule* module)
{
	if (!module || !module->isTypeOf("FModule", true))
		return false;
	PFactoryInfo factoryInfo{};
	copyNarrow(factoryInfo.vendor, sizeof factoryInfo.vendor, group.getString8(kVendor));
	copyNarrow(factoryInfo.url, sizeof factoryInfo.url, group.getString8(kUrl));
	copyNarrow(factoryInfo.email, sizeof factoryInfo.email, group.getString8(kEmail));
	int32 flags = 0;
	group.getInt(kFlags, &flags);
	factoryInfo.flags = flags;
	module->setFactoryInfo(factoryInfo);
	if (flags & PFactoryInfo::kClassesDiscardable)
		return false;

	int32 architectures = 0;
	if (!group.getInt(kArchi, &architectures))
	{
		uint32 mask = 0;
		if (module->getArchitectures(mask))
		{
			architectures = static_cast<int32>(mask);
			group.setInt(kArchi, architectures);
			markCacheChanged();
		}
	}

	if (!(flags & PFactoryInfo::kUnicode))
	{
		IPluginFactory* factory = module->getFactory(true);
		if (!factory)
		{
			module->releaseUse();
			return false;
		}
		const bool accepted = isFactoryAccepted(factory);
		module->releaseUse();
		if (!accepted)
			return false;
	}

	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->moduleRestored(module);

	int32 numClasses = 0;
	if (!group.getInt(kNumClasses, &numClasses) || numClasses <= 0)
		return false;
	// A damaged cache must not make us loop over millions of absent classes.
	const int32 entries = group.getValues().getArray() ? group.getValues().getArray()->total() : 0;
	numClasses = std::min(numClasses, entries);

	std::vector<PClassInfoW> classes;
	for (int32 index = 0; index < numClasses; ++index)
	{
		PClassInfoW info{};
		FUID id;
		if (!parseClassId(group.getString8(classKey(index, "CID").c_str()), id))
			return false;
		if (!id.isValid())
			continue;
		std::memcpy(info.cid, id.toTUID(), sizeof info.cid);
		int32 cardinality = 0;
		if (!group.getInt(classKey(index, "Cardinality").c_str(), &cardinality))
			return false;
		info.cardinality = cardinality;
		const char8* category = group.getString8(classKey(index, "Category").c_str());
		if (!category)
			return false;
		copyNarrow(info.category, sizeof info.category, category);
		const char16* name = group.getString16(classKey(index, "Name").c_str());
		if (!name || isUncachedName(name))
			return false;
		copyWide(info.name, 64, name);
		int32 classFlags = 0;
		group.getInt(classKey(index, "ClassFlags").c_str(), &classFlags);
		info.classFlags = static_cast<uint32>(classFlags);
		copyNarrow(info.subCategories, sizeof info.subCategories, group.getString8(classKey(index, "SubCategories").c_str()));
		copyWide(info.vendor, 64, group.getString16(classKey(index, "Vendor").c_str()));
		copyWide(info.version, 64, group.getString16(classKey(index, "Version").c_str()));
		copyWide(info.sdkVersion, 64, group.getString16(classKey(index, "SdkVersion").c_str()));
		classes.push_back(info);
	}

	FPath* snapshots = module->getPath() && module->getPath()->isTypeOf("FNPath", true)
	                       ? getSnapshotFolder(*module->getPath())
	                       : nullptr;
	std::u16string subFolder;
	getRelativePath(module->getPath(), subFolder);
	for (const PClassInfoW& info : classes)
	{
		FUID id;
		id.copyFrom(info.cid);
		int32 verdict = compareRegisteredVersion(id, info.category, info.sdkVersion, info.version);
		if (verdict == 1)
			continue;
		if (verdict == 0)
			unregisterComponent(id);
		std::u16string snapshot = getSnapshotPath(id, snapshots);
		auto* component = new FPluginComponent(module, info, nullptr, static_cast<uint32>(architectures),
		                                       snapshot.c_str(), nullptr);
		component->setSubFolder(subFolder);
		registerDescription(component);
		for (InitHook* hook : std::vector<InitHook*>(initHooks))
			hook->initFromCache(module, info, group);
	}
	if (snapshots)
		snapshots->release();
	return true;
}

bool FComponentRegistry::registerModule(FDefaults& group, FModule* module)
{
	if (!module || !module->isTypeOf("FModule", true))
		return false;
	if (isFailedModule(module->getPath()))
		return false;
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->moduleLoading(module);

	int32 registered = 0;
	IPluginFactory* factory = module->getFactory(true);
	if (factory && factory->countClasses() > 0)
	{
		PFactoryInfo factoryInfo{};
		factory->getFactoryInfo(&factoryInfo);
		module->setFactoryInfo(factoryInfo);
		const bool discardable = (factoryInfo.flags & PFactoryInfo::kClassesDiscardable) != 0;
		group.setString8(kVendor, std::string(factoryInfo.vendor, strnlen(factoryInfo.vendor, 64)).c_str());
		group.setString8(kUrl, std::string(factoryInfo.url, strnlen(factoryInfo.url, 256)).c_str());
		group.setString8(kEmail, std::string(factoryInfo.email, strnlen(factoryInfo.email, 128)).c_str());
		group.setInt(kFlags, factoryInfo.flags);
		uint32 mask = 0;
		const bool haveArchitectures = module->getArchitectures(mask);
		if (haveArchitectures)
			group.setInt(kArchi, static_cast<int32>(mask));

		if (!(factoryInfo.flags & PFactoryInfo::kUnicode) && !isFactoryAccepted(factory))
		{
			module->releaseUse();
			return false;
		}

		IPluginFactory2* factory2 = queryFace<IPluginFactory2>(factory);
		IPluginFactory3* factory3 = queryFace<IPluginFactory3>(factory);
		FPath* snapshots = module->getPath() ? getSnapshotFolder(*module->getPath()) : nullptr;
		std::u16string subFolder;
		getRelativePath(module->getPath(), subFolder);
		const int32 count = factory->countClasses();
		// Entries are written consecutively for every class with an id, so that the count written matches
		// the entries and a later restore finds each of them.
		int32 stored = 0;
		for (int32 index = 0; index < count; ++index)
		{
			PClassInfoW info;
			readClassInfo(factory, factory2, factory3, index, info);
			if (isNullId(info.cid))
				continue;
			FUID id;
			id.copyFrom(info.cid);
			if (!discardable)
			{
				group.setString8(classKey(stored, "CID").c_str(), classIdText(id).c_str());
				group.setInt(classKey(stored, "Cardinality").c_str(), info.cardinality);
				group.setString8(classKey(stored, "Category").c_str(),
				                 std::string(info.category, strnlen(info.category, sizeof info.category)).c_str());
				group.setString16(classKey(stored, "Name").c_str(), std::u16string(info.name, std::char_traits<char16>::length(info.name) > 63 ? 63 : std::char_traits<char16>::length(info.name)).c_str());
				group.setInt(classKey(stored, "ClassFlags").c_str(), static_cast<int32>(info.classFlags));
				group.setString8(classKey(stored, "SubCategories").c_str(),
				                 std::string(info.subCategories, strnlen(info.subCategories, sizeof info.subCategories)).c_str());
				info.vendor[63] = info.version[63] = info.sdkVersion[63] = info.name[63] = 0;
				group.setString16(classKey(stored, "Vendor").c_str(), info.vendor);
				group.setString16(classKey(stored, "Version").c_str(), info.version);
				group.setString16(classKey(stored, "SdkVersion").c_str(), info.sdkVersion);
				++stored;
			}
			int32 verdict = compareRegisteredVersion(id, info.category, info.sdkVersion, info.version);
			if (verdict == 1)
				continue;
			if (verdict == 0)
				unregisterComponent(id);
			std::u16string snapshot = getSnapshotPath(id, snapshots);
			auto* component = new FPluginComponent(module, info, nullptr, haveArchitectures ? mask : 0, snapshot.c_str(),
			                                       nullptr);
			component->setSubFolder(subFolder);
			registerDescription(component);
			++registered;
			for (Listener* listener : std::vector<Listener*>(listeners))
				listener->classLoaded(module, component);
			for (InitHook* hook : std::vector<InitHook*>(initHooks))
				hook->initFromModule(module, info, group);
		}
		group.setInt(kNumClasses, discardable ? -1 : stored);
		if (snapshots)
			snapshots->release();
		if (factory2)
			factory2->release();
		if (factory3)
			factory3->release();
	}
	module->releaseUse();
	if (registered > 0)
		return true;
	if (module->getPath())
		failedModules.push_back(static_cast<FPath*>(module->getPath()->clone()));
	return false;
}

bool FComponentRegistry::registerScannedModule(const ComponentRegistry::ScannedFactory& description)
{
	if (!description.modulePath)
		return false;
	FNPath path{std::string(description.modulePath)};
	for (Listener* listener : std::vector<Listener*>(listeners))
		if (!listener->acceptModule(path))
			return false;
	auto* module = new FModule(&path);
	if (isListed(module))
	{
		module->release();
		return false;
	}
	PFactoryInfo factoryInfo{};
	copyNarrow(factoryInfo.vendor, sizeof factoryInfo.vendor, description.vendor);
	copyNarrow(factoryInfo.url, sizeof factoryInfo.url, description.url);
	copyNarrow(factoryInfo.email, sizeof factoryInfo.email, description.email);
	factoryInfo.flags = description.flags;
	module->setFactoryInfo(factoryInfo);
	if (!(description.flags & PFactoryInfo::kUnicode))
	{
		IPluginFactory* factory = module->getFactory(true);
		const bool accepted = factory && isFactoryAccepted(factory);
		module->releaseUse();
		if (!accepted)
		{
			module->release();
			return false;
		}
	}
	for (Listener* listener : std::vector<Listener*>(listeners))
		listener->moduleRestored(module);
	if (description.classes.empty())
	{
		module->release();
		return false;
	}
	struct Kept
	{
		PClassInfoW info;
		std::u16string snapshot;
		std::vector<FUID> compatible;
	};
	std::vector<Kept> kept;
	for (const ComponentRegistry::ScannedClass& scanned : description.classes)
	{
		Kept entry{};
		FUID id;
		bool ok = parseClassId(scanned.classId, id) && scanned.category && scanned.name;
		std::u16string name = ok ? utf16FromUtf8(scanned.name) : std::u16string();
		if (ok && isUncachedName(name.c_str()))
			ok = false;
		if (!ok)
		{
			module->release();
			return false;
		}
		if (!id.isValid())
			continue;
		std::memcpy(entry.info.cid, id.toTUID(), 16);
		entry.info.cardinality = scanned.cardinality;
		copyNarrow(entry.info.category, sizeof entry.info.category, scanned.category);
		copyWide(entry.info.name, 64, name.c_str());
		entry.info.classFlags = scanned.classFlags;
		copyNarrow(entry.info.subCategories, sizeof entry.info.subCategories, scanned.subCategories);
		copyWideFromUtf8(entry.info.vendor, 64, scanned.vendor);
		copyWideFromUtf8(entry.info.version, 64, scanned.version);
		copyWideFromUtf8(entry.info.sdkVersion, 64, scanned.sdkVersion);
		entry.snapshot = utf16FromUtf8(scanned.snapshotPath);
		for (const char8* text : scanned.compatibleIds)
		{
			FUID compatible;
			if (parseClassId(text, compatible))
				entry.compatible.push_back(compatible);
		}
		kept.push_back(std::move(entry));
	}
	FDefaults* group = getCacheEntry(path);
	std::u16string subFolder;
	getRelativePath(&path, subFolder);
	for (Kept& entry : kept)
	{
		FUID id;
		id.copyFrom(entry.info.cid);
		int32 verdict = compareRegisteredVersion(id, entry.info.category, entry.info.sdkVersion, entry.info.version);
		if (verdict == 1)
			continue;
		if (verdict == 0)
			unregisterComponent(id);
		auto* component = new FPluginComponent(module, entry.info, nullptr, description.architectures,
		                                       entry.snapshot.c_str(), &entry.compatible);
		component->setSubFolder(subFolder);
		registerDescription(component);
		if (group)
			for (InitHook* hook : std::vector<InitHook*>(initHooks))
				hook->initFromCache(module, entry.info, *group);
	}
	appendModule(module);
	return true;
}

tresult FComponentRegistry::registerFactory(IPluginFactory* factory, FUnknown* context)
{
	if (modules.empty() || !factory)
		return resultInvalidArgument;
	FModule* owner = nullptr;
	for (FModule* module : modules)
		if (module->getFactory(false) == factory)
		{
			owner = module;
			break;
		}
	if (!owner)
		return resultInvalidArgument;
	uint32 mask = 0;
	owner->getArchitectures(mask);
	IPluginFactory2* factory2 = queryFace<IPluginFactory2>(factory);
	IPluginFactory3* factory3 = queryFace<IPluginFactory3>(factory);
	IClassPathProvider* provider = queryFace<IClassPathProvider>(context);
	const int32 count = factory->countClasses();
	for (int32 index = 0; index < count; ++index)
	{
		PClassInfoW info;
		readClassInfo(factory, factory2, factory3, index, info);
		if (isNullId(info.cid))
			continue;
		FUID id;
		id.copyFrom(info.cid);
		int32 verdict = compareRegisteredVersion(id, info.category, info.sdkVersion, info.version);
		if (verdict == 1)
			continue;
		if (verdict == 0)
			unregisterComponent(id);
		char16 modulePath[1024] = {};
		char16 subFolder[1024] = {};
		bool havePath = provider && provider->getClassModulePath(&info, modulePath, 1024) == resultOk;
		bool haveFolder = provider && provider->getClassSubFolder(&info, subFolder, 1024) == resultOk;
		modulePath[1023] = subFolder[1023] = 0;
		auto* component = new FPluginComponent(owner, info, havePath ? modulePath : nullptr, mask, nullptr, nullptr);
		component->setSubFolder(haveFolder ? std::u16string(subFolder) : std::u16string());
		registerDescription(component);
	}
	if (provider)
		provider->release();
	if (factory2)
		factory2->release();
	if (factory3)
		factory3->release();
	return resultOk;
}

std::vector<std::string> FComponentRegistry::sharedComponentFolders()
{
	std::vector<std::string> folders{"/usr/local/share/Morvellan/Components"};
	const char* dataHome = std::getenv("XDG_DATA_HOME");
	std::string user;
	if (dataHome && dataHome[0] == '/')
		user = dataHome;
	else if (const char* home = std::getenv("HOME"))
		user = std::string(home) + "/.local/share";
	if (!user.empty())
		folders.push_back(user + "/Morvellan/Components");
	return folders;
}

int32 FComponentRegistry::findSharedModules()
{
	int32 count = 0;
	for (const std::string& folder : sharedComponentFolders())
	{
		struct stat info;
		if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
		{
			FNPath path(folder);
			count += scanFolder(path, nullptr);
		}
	}
	return count;
}

} // namespace Morvellan
