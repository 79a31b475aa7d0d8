// Reads arbitrary bytes as binary object records of the hashed and bit-set containers, the wildcard
// pattern and the geometry objects, then writes back whatever was read.
#include "foundation/base/containers/CmBitSet.h"
#include "foundation/base/containers/CmDictionary.h"
#include "foundation/base/containers/CmHashDictionary.h"
#include "foundation/base/containers/CmHashTable.h"
#include "foundation/base/containers/CmILinkedList.h"
#include "foundation/base/geometry/CmRect.h"
#include "foundation/base/text/CmRegularExpression.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <cstddef>
#include <cstdint>

using namespace Morvellan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The first byte picks the class the record must be; the rest is the archive.
	static const char* const kinds[] = {"CmHashTable", "CmHashDictionary", "CmDictionary", "CmBitSet",
	                                    "CmRegularExpression", "CmRect", "CmPoint", "CmObject"};
	if (size < 1)
		return 0;
	const char* expected = kinds[data[0] % (sizeof(kinds) / sizeof(kinds[0]))];
	FMemoryStream input;
	input.write(data + 1, static_cast<int32>(size - 1), nullptr);
	input.rewind();
	CmObject* read = nullptr;
	{
		FNewArchive reader(&input, FArchive::kModeRead);
		read = reader.readObject(expected);
	}
	if (!read)
		return 0;
	FMemoryStream output;
	{
		FNewArchive writer(&output, FArchive::kModeWrite);
		writer.writeObject(read);
	}
	read->release();
	return 0;
}
