#include "audioengine/streams/ASpeakerArrangement.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan {

MORV_DEFINE_CLASS_RECORD(ASpeakerArrangement, CmObject, 0)

ASpeakerArrangement::ASpeakerArrangement()
{
	value.changed = [this] { changed(1); };
}

ASpeakerArrangement::ASpeakerArrangement(const ASpeakerArrangementValue& other) : value(other)
{
	value.changed = [this] { changed(1); };
}

bool ASpeakerArrangement::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	streamer.writeInt32(value.getSpeakerCount());
	for (int32 id : value.getSpeakers())
	{
		streamer.writeInt32(id);
		archive.checkError();
	}
	return archive.checkError() == 0;
}

bool ASpeakerArrangement::readBinary(FArchive& archive)
{
	auto notify = std::move(value.changed);
	value.changed = [] {};
	value.clear();
	FStreamer& streamer = archive.getStreamer();
	int32 count = 0;
	if (!streamer.readInt32(count))
		count = 0;
	// The stored count steers the loop: never more ids than the bytes left can hold, and no further
	// once a read has failed.
	const int64 left = streamBytesLeft(streamer);
	if (left >= 0 && count > left / 4)
		count = static_cast<int32>(left / 4);
	for (int32 i = 0; i < count; ++i)
	{
		int32 id = 0;
		if (!streamer.readInt32(id))
			break;
		archive.checkError();
		value.appendSpeaker(id);
	}
	value.changed = std::move(notify);
	return archive.checkError() == 0;
}

bool ASpeakerArrangement::storeAttributes(FAttributes& attributes)
{
	for (int32 id : value.getSpeakers())
		attributes.addInt("Type", id);
	return true;
}

bool ASpeakerArrangement::restoreAttributes(FAttributes& attributes)
{
	auto notify = std::move(value.changed);
	value.changed = [] {};
	value.clear();
	int32 id = 0;
	while (attributes.getNextInt32("Type", id))
		value.appendSpeaker(id);
	value.changed = std::move(notify);
	return true;
}

CmObject* ASpeakerArrangement::clone() const
{
	auto* copy = new ASpeakerArrangement();
	copy->value.changed = [] {};
	for (int32 id : value.getSpeakers())
		copy->value.appendSpeaker(id);
	return copy;
}

} // namespace Morvellan
