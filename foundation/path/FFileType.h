// The type of a file in all its forms (four-character code, extensions, MIME type, type identifier,
// readable name), with the process-wide registries of known types and content detectors.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/text/String.h"
#include "foundation/path/IPath.h"

namespace Morvellan {

class FStream;

class FFileType : public CmObject
{
public:
	// Receives the first bytes of a file and their count; answers a registered type or null.
	using Detector = FFileType* (*)(const uint8* bytes, int32 count);

	// Null texts are empty. Every text but the name is lower-cased.
	FFileType(const char8* name = nullptr, int32 type = 0, const char8* dosType = nullptr,
			  const char8* unixType = nullptr, const char8* mimeType = nullptr, const char8* typeIdentifier = nullptr);
	FFileType(const FFileType& other);
	explicit FFileType(const FileTypeInfo& record);
	FFileType& operator=(const FFileType& other);

	MORV_TYPE_TEST(FFileType, CmObject)
	MORV_DECLARE_CLASS_RECORD

	bool isEqual(CmObject* other) const override;
	CmObject* clone() const override;
	// Four-character type, DOS extension, Unix extension and name; the MIME type and the type
	// identifier are not stored. Reading replaces the whole type and answers true; writing answers
	// whether the name was written.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "MacType", "DosType", "UnixType" and "Name", each only when set; restoring takes the keys
	// present. Both answer true.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	int32 getType() const { return type; }
	void setType(int32 value) { type = value; }
	const String& getDosType() const { return dosType; }
	const String& getUnixType() const { return unixType; }
	const String& getMimeType() const { return mimeType; }
	const String& getTypeIdentifier() const { return typeIdentifier; }
	const String& getDescription() const { return name; }
	void setDosType(const ConstString& text);
	void setUnixType(const ConstString& text);
	void setMimeType(const ConstString& text);
	void setTypeIdentifier(const ConstString& text);
	void setName(const ConstString& text) { name.assign(text); }

	// Whether any field but the name is set.
	bool isValid() const;
	void clear();
	// True when the first field set in both types (identifier, DOS extension, four-character type,
	// Unix extension, MIME type, in this order of trial) is equal; differing fields do not decide.
	bool matches(const FFileType& other) const;
	bool matchesRecord(const FileTypeInfo& record) const;
	void setFromRecord(const FileTypeInfo& record);
	void toRecord(FileTypeInfo& record) const;

	// The registries do not own the types: they are static objects of the registering code.
	// Registration happens during start-up, before lookups from other threads, so no lock is taken.
	static void registerFileType(FFileType* type);
	static void registerDetector(Detector detector);
	static void unregisterAllFileTypes();
	static void unregisterAllDetectors();
	// The first registered type found by its DOS extension, Unix extension or MIME type.
	static FFileType* findByExtension(const ConstString& text);
	// Shows the first 1024 bytes to the detectors; the stream's position is kept.
	static FFileType* detectFromStream(FStream* stream);

	static const FFileType& getTextFileType();
	// The type of files holding one binary settings object.
	static const FFileType& getSettingsObjectFileType();

private:
	// The first non-null answer of the detectors in registration order.
	static FFileType* runDetectors(const uint8* bytes, int32 count);

	int32 type = 0;
	FString dosType;
	FString unixType;
	FString mimeType;
	FString typeIdentifier;
	FString name;
};

} // namespace Morvellan
