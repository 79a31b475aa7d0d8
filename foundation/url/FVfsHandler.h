// Registration of one container file type with the virtual file system: the type and the creator
// of the file system that presents a file of that type as folders and files.
#pragma once

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

class FFileSystem;
class FFileType;
class FPath;

// Makes the file system for a container file (one reference for the caller), or null.
using VfsCreator = FFileSystem* (*)(FPath* path);

class FVfsHandler : public CmObject
{
public:
	// The file type is not owned and must outlive the registration.
	FVfsHandler(const FFileType* fileType, VfsCreator creator);

	MORV_TYPE_TEST(FVfsHandler, CmObject)
	MORV_DECLARE_CLASS_RECORD

	CmObject* clone() const override { return new FVfsHandler(fileType, creator); }

	const FFileType* getFileType() const { return fileType; }
	VfsCreator getCreator() const { return creator; }

	// Appends a handler to the process-wide list, kept in registration order.
	static void registerVfsHandler(const FFileType* fileType, VfsCreator creator);
	// The first registered handler whose file type equals the given one, or null.
	static FVfsHandler* findHandler(const FFileType& fileType);

private:
	const FFileType* fileType;
	VfsCreator creator;
};

} // namespace Morvellan
