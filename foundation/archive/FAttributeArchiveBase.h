// Common part of the attribute archives: the root objects kept by identity and those kept as
// attribute sets, the stream and the direction.
#pragma once

#include "foundation/archive/FAttributes.h"

namespace Morvellan {

class CmObject;
class FStream;

class FAttributeArchiveBase
{
public:
	enum : int32
	{
		kModeRead = 0,
		kModeWrite = 1
	};

	// The stream is not owned.
	FAttributeArchiveBase(FStream* stream, int32 mode) : stream(stream), mode(mode) {}
	FAttributeArchiveBase(const FAttributeArchiveBase&) = delete;
	FAttributeArchiveBase& operator=(const FAttributeArchiveBase&) = delete;
	virtual ~FAttributeArchiveBase() = default;

	// Not owned; replaces the root of the same name.
	void addRootObject(const char8* name, CmObject* object);
	void addRootAttributes(const char8* name, CmObject* object);
	// The object an archived root record stands for, with a reference added; null unless of the
	// expected class (when given).
	CmObject* getRootObject(const char8* name, const char8* expectedClass = nullptr);
	bool restoreRootAttributes(const char8* name, CmObject* object);

	FStream* getStream() const { return stream; }
	int32 getMode() const { return mode; }

protected:
	FAttributes::EntryList rootObjects;
	FAttributes::EntryList rootAttributes;
	FStream* stream;
	int32 mode;
};

} // namespace Morvellan
