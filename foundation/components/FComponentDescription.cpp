// Component descriptions of the program's own components and of compiled-in components.
#include "foundation/components/FComponentDescription.h"

#include "foundation/base/text/ConstString.h"
#include "foundation/base/text/TextEncoding.h"
#include "foundation/components/PluginInterfaces.h"
#include "foundation/path/FNPath.h"
#include "foundation/system/ProgramInfo.h"

#include <cstring>

namespace Morvellan {

namespace {

// Handed out from the main thread only, as the registry is.
int32 uniqueCounter = 0;

constexpr const char16* kVendor = u"Morvellan";
constexpr const char16* kVendorUrl = u"https://www.morvellan.com";
constexpr const char16* kVendorEmail = u"info@morvellan.com";

std::u16string boundedWide(const char16* text, std::size_t capacity)
{
	std::size_t length = 0;
	while (length < capacity && text[length])
		++length;
	return std::u16string(text, length);
}

std::string boundedNarrow(const char8* text, std::size_t capacity)
{
	std::size_t length = 0;
	while (length < capacity && text[length])
		++length;
	return std::string(text, length);
}

} // namespace

std::u16string utf16FromUtf8(const char8* text)
{
	if (!text || !*text)
		return {};
	const int32 length = static_cast<int32>(std::strlen(text));
	std::u16string result(static_cast<std::size_t>(length) + 1, u'\0');
	int32 written = ConstString::multiByteToWideString(result.data(), text, length + 1, kCodePageUTF8);
	if (written <= 0)
		return {};
	result.resize(std::char_traits<char16>::length(result.c_str()));
	return result;
}

std::string utf8FromUtf16(const std::u16string& text)
{
	if (text.empty())
		return {};
	int32 room = ConstString::wideStringToMultiByte(nullptr, text.c_str(), 0, kCodePageUTF8);
	if (room <= 0)
		return {};
	std::string result(static_cast<std::size_t>(room) + 1, '\0');
	ConstString::wideStringToMultiByte(result.data(), text.c_str(), room + 1, kCodePageUTF8);
	result.resize(std::strlen(result.c_str()));
	return result;
}

std::string classIdText(const FUID& id)
{
	char8 buffer[40] = {};
	id.toString(buffer);
	return buffer;
}

// FComponentDescription ------------------------------------------------------------------------------

FComponentDescription::FComponentDescription(const char8* categoryText, const char16* nameText, CreateFunction create,
                                             int32 cardinalityValue, const char8* id)
    : createFunction(create), cardinality(cardinalityValue), name(nameText ? nameText : u""),
      category(categoryText ? categoryText : "")
{
	if (id)
		classId.copyFrom(id);
}

FComponentDescription::FComponentDescription(const char8* categoryText, const char8* nameText, CreateFunction create,
                                             int32 cardinalityValue, const char8* id)
    : FComponentDescription(categoryText, static_cast<const char16*>(nullptr), create, cardinalityValue, id)
{
	name = utf16FromUtf8(nameText);
}

FComponentDescription::FComponentDescription(const FComponentDescription& other)
    : CmObject(other), available(other.available), classFlags(other.classFlags), subCategories(other.subCategories),
      version(other.version), sdkVersion(other.sdkVersion), subFolder(other.subFolder),
      createFunction(other.createFunction), cardinality(other.cardinality), name(other.name), category(other.category),
      classId(other.classId), architectures(other.architectures), uniqueId(other.uniqueId)
{
}

void FComponentDescription::setFromClassInfo(const PClassInfoW& info)
{
	classId.copyFrom(info.cid);
	cardinality = info.cardinality;
	category = boundedNarrow(info.category, sizeof info.category);
	name = boundedWide(info.name, 64);
	classFlags = info.classFlags;
	subCategories = boundedNarrow(info.subCategories, sizeof info.subCategories);
	version = boundedWide(info.version, 64);
	sdkVersion = boundedWide(info.sdkVersion, 64);
}

int32 FComponentDescription::compare(CmObject* other) const
{
	if (!other || !other->isTypeOf("FComponentDescription", true))
		return 1;
	auto* description = static_cast<FComponentDescription*>(other);
	int32 result = category.compare(description->getCategory());
	if (result == 0)
		result = name.compare(description->getName());
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void FComponentDescription::setName(const char8* text)
{
	name = utf16FromUtf8(text);
}

std::string FComponentDescription::getNameUtf8() const
{
	return utf8FromUtf16(getName());
}

std::u16string FComponentDescription::getVendor() const
{
	return kVendor;
}

std::u16string FComponentDescription::getVendorUrl() const
{
	return kVendorUrl;
}

std::u16string FComponentDescription::getVendorEmail() const
{
	return kVendorEmail;
}

std::u16string FComponentDescription::getModuleName() const
{
	static const std::u16string moduleName = utf16FromUtf8(System::getProgramInfo().bundleName.c_str());
	return moduleName;
}

const FPath* FComponentDescription::getModulePath() const
{
	static const FNPath* modulePath = [] {
		const System::ProgramInfo& info = System::getProgramInfo();
		std::string file = info.bundleName.c_str();
		for (char& c : file)
			if (c == '\\')
				c = '/';
		std::string folder = info.contentsFolder.c_str();
		if (!folder.empty() && folder.back() != '/')
			folder += '/';
		return new FNPath(folder + file);
	}();
	return modulePath;
}

FUnknown* FComponentDescription::createInstance(FUnknown* context)
{
	if (!createFunction)
		return nullptr;
	FUnknown* object = createFunction(context, this);
	if (object)
		available = true;
	return object;
}

FUnknown* FComponentDescription::createObject(bool)
{
	return createInstance(nullptr);
}

int32 FComponentDescription::getUniqueID()
{
	if (uniqueId == -1)
		uniqueId = ++uniqueCounter;
	return uniqueId;
}

uint32 FComponentDescription::getArchitectures(std::string* names) const
{
	if (names)
	{
		static constexpr std::pair<uint32, const char8*> kNames[] = {
		    {1u, "x86"}, {2u, "x64"}, {0x10u, "arm64"}, {0x20u, "arm64EC"}};
		bool first = true;
		for (const auto& entry : kNames)
			if (architectures & entry.first)
			{
				if (!first)
					*names += "|";
				*names += entry.second;
				first = false;
			}
	}
	return architectures;
}

// FCompiledInComponentDescription ---------------------------------------------------------------------

FCompiledInComponentDescription::FCompiledInComponentDescription(int32 cardinalityValue, const char8* nameText,
                                                                 const char8* categoryText, const char8* id,
                                                                 CreateObjectFunction create, void* data)
    : FComponentDescription(categoryText, nameText, nullptr, cardinalityValue, id), createObjectFunction(create),
      userData(data)
{
}

FCompiledInComponentDescription::FCompiledInComponentDescription(const PClassInfoW& info, CreateObjectFunction create,
                                                                 DestroyHook destroy, void* data)
    : FComponentDescription("", static_cast<const char16*>(nullptr), nullptr, info.cardinality, nullptr),
      createObjectFunction(create), destroyHook(destroy), userData(data)
{
	setFromClassInfo(info);
}

FUnknown* FCompiledInComponentDescription::createInstance(FUnknown*)
{
	FUnknown* object = createObjectFunction ? createObjectFunction(userData) : nullptr;
	if (!object)
		return nullptr;
	auto* wrapper = new DelegatingUnknown(object, destroyHook, userData);
	object->release(); // the wrapper owns the object now
	return static_cast<CmObject*>(wrapper);
}

FUnknown* FCompiledInComponentDescription::createObject(bool wrapped)
{
	if (wrapped)
		return createInstance(nullptr);
	return createObjectFunction ? createObjectFunction(userData) : nullptr;
}

FCompiledInComponentDescription::DelegatingUnknown::DelegatingUnknown(FUnknown* object, DestroyHook destroy, void* data)
    : CmDelegatingUnknown(object, nullptr), hook(destroy), userData(data)
{
}

FCompiledInComponentDescription::DelegatingUnknown::~DelegatingUnknown()
{
	if (hook)
		hook(getInner(), userData);
}

} // namespace Morvellan
