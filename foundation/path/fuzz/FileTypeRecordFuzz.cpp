// File-type records as they cross an interface: any 76 bytes, at the very end of their block so
// that a read past the record is seen; the rest of the input is a file type's archived form.
#include "foundation/path/FFileType.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/path/FPath.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < sizeof(FileTypeInfo))
		return 0;
	auto record = std::make_unique<FileTypeInfo>();
	std::memcpy(record.get(), data, sizeof(FileTypeInfo));
	FFileType fromRecord(*record);
	FFileType set;
	set.setFromRecord(*record);
	FPath path;
	path.setFileTypeInfo(record.get());
	FileTypeInfo back{};
	set.toRecord(back);
	set.matchesRecord(*record);

	std::vector<uint8> rest(data + sizeof(FileTypeInfo), data + size);
	FMemoryStream stream(rest.data(), static_cast<int64>(rest.size()));
	FNewArchive archive(&stream, FArchive::kModeRead);
	FFileType read;
	read.readBinary(archive);
	return 0;
}
