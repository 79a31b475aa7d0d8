// Binary contracts of module bundles: the plug-in factory interfaces, the plug-in base and the factory
// and class records that they fill. Guests are built separately from the host, so layouts are fixed.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <cstddef>

namespace Morvellan {

using FIDString = const char8*;

#pragma pack(push, 8)

struct PFactoryInfo
{
	enum : int32
	{
		kClassesDiscardable = 1,
		kComponentNonDiscardable = 8,
		kUnicode = 16
	};
	char8 vendor[64];
	char8 url[256];
	char8 email[128];
	int32 flags;
};

struct PClassInfo
{
	char8 cid[16];
	int32 cardinality;
	char8 category[32];
	char8 name[64];
};

struct PClassInfo2
{
	char8 cid[16];
	int32 cardinality;
	char8 category[32];
	char8 name[64];
	uint32 classFlags;
	char8 subCategories[128];
	char8 vendor[64];
	char8 version[64];
	char8 sdkVersion[64];
};

struct PClassInfoW
{
	char8 cid[16];
	int32 cardinality;
	char8 category[32];
	char16 name[64];
	uint32 classFlags;
	char8 subCategories[128];
	char16 vendor[64];
	char16 version[64];
	char16 sdkVersion[64];
};

#pragma pack(pop)

static_assert(sizeof(PFactoryInfo) == 452 && offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

class IPluginFactory : public FUnknown
{
public:
	virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
	virtual int32 countClasses() = 0;
	virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
	virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

	static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

class IPluginFactory2 : public IPluginFactory
{
public:
	virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

	static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

class IPluginFactory3 : public IPluginFactory2
{
public:
	virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
	virtual tresult setHostContext(FUnknown* context) = 0;

	static constexpr FUID iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
};

class IPluginBase : public FUnknown
{
public:
	virtual tresult initialize(FUnknown* context) = 0;
	virtual tresult terminate() = 0;

	static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

// A context object that tells where a class of a factory lives (its module path and sub-folder).
class IClassPathProvider : public FUnknown
{
public:
	virtual tresult getClassModulePath(const PClassInfoW* info, char16* buffer, int32 size) = 0;
	virtual tresult getClassSubFolder(const PClassInfoW* info, char16* buffer, int32 size) = 0;

	static constexpr FUID iid{0x3FCD4DF8, 0xC13C494C, 0xA237144D, 0x0D2DC67A};
};

// Module entry points, as the host calls them.
using BundleEntryFunction = bool (*)(void* bundle);
using BundleExitFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (*)();

} // namespace Morvellan
