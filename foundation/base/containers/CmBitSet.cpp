// The persistent bit set's binary and attribute forms.
#include "foundation/base/containers/CmBitSet.h"

#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/io/FArchive.h"

#include <vector>

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(CmBitSet, CmObject, 0)

bool CmBitSet::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	if (!streamer.writeInt32(static_cast<int32>(bitCount)))
		return false;
	if (bitCount == 0)
		return true;
	const int16 order = streamer.getByteOrder();
	streamer.setByteOrder(kLittleEndian);
	bool written = true;
	for (uint32 w = 0; w < wordCount && written; ++w)
		written = streamer.writeUInt32(words[w]);
	streamer.setByteOrder(order);
	return written;
}

bool CmBitSet::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int32 size = 0;
	if (!streamer.readInt32(size))
		return false;
	if (size >= 0)
	{
		// A size the remaining bytes cannot hold is damage: nothing is allocated for it.
		const int64 left = streamBytesLeft(streamer);
		if (left >= 0 && static_cast<int64>(wordsFor(static_cast<uint32>(size))) > left / 4)
			return false;
		setSize(static_cast<uint32>(size));
	}
	if (bitCount == 0)
		return true;
	const int16 order = streamer.getByteOrder();
	streamer.setByteOrder(kLittleEndian);
	bool read = true;
	for (uint32 w = 0; w < wordCount && read; ++w)
		read = streamer.readUInt32(words[w]);
	streamer.setByteOrder(order);
	return read;
}

bool CmBitSet::storeAttributes(FAttributes& attributes)
{
	if (bitCount == 0)
		return true;
	std::vector<uint8> bytes(wordCount * 4u);
	for (uint32 w = 0; w < wordCount; ++w)
		for (uint32 b = 0; b < 4; ++b)
			bytes[w * 4 + b] = static_cast<uint8>(words[w] >> (8 * b));
	AttributeForms::setInt(attributes, "Bitsize", bitCount);
	AttributeForms::setBinary(attributes, "Bits", bytes.data(), static_cast<int32>(bytes.size()));
	return true;
}

bool CmBitSet::restoreAttributes(FAttributes& attributes)
{
	int64 size = 0;
	if (!AttributeForms::getInt(attributes, "Bitsize", size) || size < 0 || size > UINT32_MAX)
		size = 0;
	setSize(static_cast<uint32>(size));
	if (bitCount == 0)
		return true;
	const int32 stored = AttributeForms::getBinarySize(attributes, "Bits");
	if (stored <= 0)
		return true;
	std::vector<uint8> bytes(static_cast<size_t>(stored));
	if (!AttributeForms::getBinary(attributes, "Bits", bytes.data(), stored))
		return false;
	const uint32 covered = std::min(wordCount, static_cast<uint32>(stored) / 4);
	for (uint32 w = 0; w < covered; ++w)
		words[w] = uint32(bytes[w * 4]) | uint32(bytes[w * 4 + 1]) << 8 | uint32(bytes[w * 4 + 2]) << 16 |
		           uint32(bytes[w * 4 + 3]) << 24;
	return true;
}

} // namespace Morvellan
