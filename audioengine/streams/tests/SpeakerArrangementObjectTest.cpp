// The persistent speaker-arrangement object.
#include "audioengine/streams/ASpeakerArrangement.h"
#include "audioengine/streams/ASpeakerArrangementValue.h"
#include "foundation/archive/FAttributes.h"
#include "foundation/base/objects/ClassFactory.h"
#include "foundation/path/FNewArchive.h"
#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace Morvellan;

namespace {

struct Bytes
{
	std::vector<uint8> data;
	Bytes(std::initializer_list<int32> values)
	{
		for (int32 v : values)
		{
			uint8 b[4];
			std::memcpy(b, &v, 4);
			data.insert(data.end(), b, b + 4);
		}
	}
};

bool readFrom(std::vector<uint8>& bytes, ASpeakerArrangement& arrangement)
{
	FMemoryStream* stream = new FMemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
	bool ok;
	{
		FNewArchive archive(stream, FArchive::kModeRead);
		ok = arrangement.readBinary(archive);
	}
	stream->release();
	return ok;
}

} // namespace

TEST(SpeakerArrangementObject, BinaryForm)
{
	ASpeakerProperty::fillTable();
	ASpeakerArrangement* fiveOne = new ASpeakerArrangement(ASpeakerArrangementValue(19));
	FMemoryStream* stream = new FMemoryStream();
	{
		FNewArchive archive(stream, FArchive::kModeWrite);
		EXPECT_TRUE(fiveOne->writeBinary(archive));
	}
	int64 size = 0;
	stream->getStreamSize(size);
	ASSERT_EQ(size, 28);
	std::vector<uint8> written(28);
	stream->seek(0, 0);
	stream->readRaw(written.data(), 28);
	EXPECT_EQ(written, (Bytes{6, 1, 2, 3, 4, 5, 6}.data));
	stream->release();

	ASpeakerArrangement* back = new ASpeakerArrangement();
	EXPECT_TRUE(readFrom(written, *back));
	EXPECT_EQ(back->value.getType(), 19);

	std::vector<uint8> duplicates = Bytes{3, 2, 1, 2}.data;
	EXPECT_TRUE(readFrom(duplicates, *back));
	EXPECT_EQ(back->value.getSpeakers(), (std::vector<int32>{2, 1, 2}));
	fiveOne->release();
	back->release();
}

TEST(SpeakerArrangementObject, DamagedCountsStopAtTheData)
{
	ASpeakerArrangement* arrangement = new ASpeakerArrangement();
	for (int32 count : {2000000000, -5, 7})
	{
		std::vector<uint8> bytes = Bytes{count, 1, 2}.data;
		readFrom(bytes, *arrangement);
		EXPECT_LE(arrangement->value.getSpeakerCount(), 2) << count;
	}
	std::vector<uint8> bytes = Bytes{-5, 1, 2}.data;
	readFrom(bytes, *arrangement);
	EXPECT_EQ(arrangement->value.getSpeakerCount(), 0);
	arrangement->release();
}

TEST(SpeakerArrangementObject, AttributesAndChangeMessages)
{
	ASpeakerArrangement* arrangement = new ASpeakerArrangement(ASpeakerArrangementValue(1));
	FAttributes* attributes = new FAttributes();
	EXPECT_TRUE(arrangement->storeAttributes(*attributes));
	ASpeakerArrangement* restored = new ASpeakerArrangement();
	EXPECT_TRUE(restored->restoreAttributes(*attributes));
	EXPECT_EQ(restored->value.getSpeakers(), (std::vector<int32>{1, 2}));

	FAttributes* empty = new FAttributes();
	ASpeakerArrangement* none = new ASpeakerArrangement();
	none->storeAttributes(*empty);
	restored->restoreAttributes(*empty);
	EXPECT_EQ(restored->value.getSpeakerCount(), 0);

	CmObject* copy = arrangement->clone();
	EXPECT_EQ(static_cast<ASpeakerArrangement*>(copy)->value.getSpeakers(), arrangement->value.getSpeakers());
	copy->release();
	for (CmObject* object : std::initializer_list<CmObject*>{arrangement, restored, none, attributes, empty})
		object->release();
}

TEST(SpeakerArrangementObject, TheMostNegativeSpeakerIdHasNoTwinAndStaysUnknown)
{
	EXPECT_EQ(ASpeakerArrangementValue::normalizeSpeakerId(-5), 5);
	EXPECT_EQ(ASpeakerArrangementValue::normalizeSpeakerId(std::numeric_limits<int32>::min()),
	          std::numeric_limits<int32>::max());
}

// Stored layouts are made again by class name through the class registry.
TEST(ASpeakerArrangementObject, RegisteredByName)
{
	FUnknown* made = ClassFactory::instance()->createInstanceOf("ASpeakerArrangement", "CmObject");
	ASSERT_NE(made, nullptr);
	auto* object = dynamic_cast<ASpeakerArrangement*>(made);
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->value.getSpeakerCount(), 0);
	EXPECT_TRUE(object->isTypeOf("CmObject", true));
	object->release();
}
