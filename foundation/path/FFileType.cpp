// File types: comparison, the interface record, the registries and the built-in types.
#include "foundation/path/FFileType.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/text/StringArchiveForm.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/path/PathAttributes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(FFileType, CmObject, 0)

namespace {

void assignLower(FString& field, const ConstString& text)
{
	field.assign(text);
	field.toLower();
}

void assignLower(FString& field, const char8* text)
{
	assignLower(field, ConstString(text ? text : ""));
}

// Both registries grow in steps of 10 and live until exit.
template <class T>
void appendInSteps(std::vector<T>& list, T element)
{
	if (list.size() == list.capacity())
		list.reserve(list.size() + 10);
	list.push_back(element);
}

std::vector<FFileType*>& fileTypeRegistry()
{
	static std::vector<FFileType*> registry;
	return registry;
}

// Copies text into room bytes (terminator included) in the default code page.
void toRecordText(const String& text, char8* out, std::size_t room)
{
	String narrow(text);
	narrow.convertToNarrow(kCodePageDefault);
	const char8* bytes = narrow.narrowText();
	std::size_t n = std::min(std::strlen(bytes), room - 1);
	std::memcpy(out, bytes, n);
	out[n] = 0;
}

void fromRecordText(String& field, const char8* text, std::size_t room)
{
	// The record may come from another component: never read past its field.
	std::size_t n = strnlen(text, room);
	field.assign(String(text, kCodePageDefault, static_cast<int32>(n), false));
}

std::vector<FFileType::Detector>& detectorRegistry()
{
	static std::vector<FFileType::Detector> registry;
	return registry;
}

} // namespace

FFileType::FFileType(const char8* nameText, int32 typeCode, const char8* dos, const char8* unix, const char8* mime,
					 const char8* identifier)
: type(typeCode)
{
	assignLower(dosType, dos);
	assignLower(unixType, unix);
	assignLower(mimeType, mime);
	assignLower(typeIdentifier, identifier);
	name.assign(ConstString(nameText ? nameText : ""));
}

FFileType::FFileType(const FFileType& other) : CmObject(other)
{
	*this = other;
}

FFileType::FFileType(const FileTypeInfo& record)
{
	setFromRecord(record);
}

FFileType& FFileType::operator=(const FFileType& other)
{
	if (this != &other)
	{
		type = other.type;
		dosType = other.dosType;
		unixType = other.unixType;
		mimeType = other.mimeType;
		typeIdentifier = other.typeIdentifier;
		name = other.name;
	}
	return *this;
}

bool FFileType::isEqual(CmObject* other) const
{
	if (!other || !other->isTypeOf("FFileType", true))
		return false;
	return matches(*static_cast<FFileType*>(other));
}

CmObject* FFileType::clone() const
{
	return new FFileType(*this);
}

// A stored type stands for itself alone: fields of the type read over must not stay behind, since
// matches() would let a stale identifier decide.
bool FFileType::readBinary(FArchive& archive)
{
	clear();
	archive.getStreamer().readInt32(type);
	String text;
	if (readStringFromArchive(text, archive))
		setDosType(text);
	text.assign(ConstString(""));
	if (readStringFromArchive(text, archive))
		setUnixType(text);
	text.assign(ConstString(""));
	if (readStringFromArchive(text, archive))
		setName(text);
	return true;
}

bool FFileType::writeBinary(FArchive& archive)
{
	archive.getStreamer().writeInt32(type);
	writeStringToArchive(dosType, archive);
	writeStringToArchive(unixType, archive);
	return writeStringToArchive(name, archive);
}

bool FFileType::storeAttributes(FAttributes& attributes)
{
	if (type != 0)
		PathAttributes::setInt(attributes, "MacType", type);
	if (!dosType.isEmpty())
		PathAttributes::setText(attributes, "DosType", dosType);
	if (!unixType.isEmpty())
		PathAttributes::setText(attributes, "UnixType", unixType);
	if (!name.isEmpty())
		PathAttributes::setText(attributes, "Name", name);
	return true;
}

bool FFileType::restoreAttributes(FAttributes& attributes)
{
	int64 stored = 0;
	if (PathAttributes::getInt(attributes, "MacType", stored))
		type = static_cast<int32>(stored);
	String text;
	if (PathAttributes::getText(attributes, "DosType", text))
		setDosType(text);
	if (PathAttributes::getText(attributes, "UnixType", text))
		setUnixType(text);
	if (PathAttributes::getText(attributes, "Name", text))
		setName(text);
	return true;
}

void FFileType::setDosType(const ConstString& text)
{
	assignLower(dosType, text);
}

void FFileType::setUnixType(const ConstString& text)
{
	assignLower(unixType, text);
}

void FFileType::setMimeType(const ConstString& text)
{
	assignLower(mimeType, text);
}

void FFileType::setTypeIdentifier(const ConstString& text)
{
	assignLower(typeIdentifier, text);
}

bool FFileType::isValid() const
{
	return !dosType.isEmpty() || !unixType.isEmpty() || !mimeType.isEmpty() || !typeIdentifier.isEmpty() || type != 0;
}

void FFileType::clear()
{
	type = 0;
	dosType.assign(ConstString(""));
	unixType.assign(ConstString(""));
	mimeType.assign(ConstString(""));
	typeIdentifier.assign(ConstString(""));
	name.assign(ConstString(""));
}

bool FFileType::matches(const FFileType& other) const
{
	auto sameText = [](const String& a, const String& b) {
		return !a.isEmpty() && !b.isEmpty() && a.compare(b, 0) == 0;
	};
	if (sameText(typeIdentifier, other.typeIdentifier))
		return true;
	if (sameText(dosType, other.dosType))
		return true;
	if (type != 0 && other.type != 0 && type == other.type)
		return true;
	if (sameText(unixType, other.unixType))
		return true;
	return sameText(mimeType, other.mimeType);
}

bool FFileType::matchesRecord(const FileTypeInfo& record) const
{
	return matches(FFileType(record));
}

void FFileType::setFromRecord(const FileTypeInfo& record)
{
	clear();
	type = record.type;
	fromRecordText(dosType, record.extension, sizeof(record.extension));
	dosType.toLower();
	fromRecordText(name, record.description, sizeof(record.description));
}

void FFileType::toRecord(FileTypeInfo& record) const
{
	record.type = type;
	toRecordText(dosType, record.extension, sizeof(record.extension));
	toRecordText(name, record.description, sizeof(record.description));
}

void FFileType::registerFileType(FFileType* fileType)
{
	if (fileType)
		appendInSteps(fileTypeRegistry(), fileType);
}

void FFileType::registerDetector(Detector detector)
{
	if (detector)
		appendInSteps(detectorRegistry(), detector);
}

void FFileType::unregisterAllFileTypes()
{
	fileTypeRegistry().clear();
}

void FFileType::unregisterAllDetectors()
{
	detectorRegistry().clear();
}

FFileType* FFileType::findByExtension(const ConstString& text)
{
	FFileType probe;
	probe.setDosType(text);
	probe.setUnixType(text);
	probe.setMimeType(text);
	for (FFileType* candidate : fileTypeRegistry())
		if (candidate->matches(probe))
			return candidate;
	return nullptr;
}

FFileType* FFileType::runDetectors(const uint8* bytes, int32 count)
{
	for (Detector detector : detectorRegistry())
		if (FFileType* found = detector(bytes, count))
			return found;
	return nullptr;
}

const FFileType& FFileType::getTextFileType()
{
	static const FFileType textType("Text File", 0x54455854, "txt", "txt", "text/plain");
	return textType;
}

const FFileType& FFileType::getSettingsObjectFileType()
{
	static const FFileType settingsType("Morvellan BIN File", 0x44415441, "bin", "bin");
	return settingsType;
}

} // namespace Morvellan
