// Speaker and arrangement tables and the arrangement value.
#include "audioengine/streams/ASpeakerArrangementValue.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvellan;

namespace {

class Speakers : public ::testing::Test
{
protected:
	void SetUp() override { ASpeakerProperty::fillTable(); }

	static std::u16string name(int32 id, int32 variant = -1)
	{
		String text;
		if (variant < 0)
			ASpeaker(id).getName(text);
		else
			ASpeaker(id).getShortName(text, variant);
		return std::u16string(text.wideText());
	}

	static std::vector<int32> ids(const ASpeakerArrangementValue& value) { return value.getSpeakers(); }
};

} // namespace

TEST_F(Speakers, NamesAndLookups)
{
	EXPECT_EQ(name(-3), u"Speaker 3");
	EXPECT_EQ(name(-3, 0), u"S3");
	EXPECT_EQ(name(56), u"???");
	EXPECT_EQ(name(10, 0), u"Lss");
	EXPECT_EQ(name(10, 1), u"Sl");
	EXPECT_EQ(name(1, 1), u"L");
	EXPECT_EQ(name(41), u"12");

	ASpeaker speaker;
	EXPECT_TRUE(speaker.setFromLowerName("LEFT SURROUND"));
	EXPECT_EQ(speaker.getId(), 5);
	EXPECT_TRUE(speaker.setFromLowerName("acn12"));
	EXPECT_EQ(speaker.getId(), 41);
	EXPECT_FALSE(speaker.setFromLowerName("surround"));
	EXPECT_EQ(speaker.getId(), 41);
	EXPECT_EQ(ASpeakerProperty::table().size(), 57u);
}

TEST_F(Speakers, BitsAndPositions)
{
	EXPECT_EQ(ASpeaker(-1).getSpeakerBit(), 1u);
	EXPECT_EQ(ASpeaker(-65).getSpeakerBit(), 1u);
	EXPECT_EQ(ASpeaker(-64).getSpeakerBit(), 1ull << 63);
	EXPECT_EQ(ASpeaker(54).getSpeakerBit(), 1ull << 59);
	EXPECT_EQ(ASpeaker(0).getSpeakerBit(), 1ull << 19);
	EXPECT_EQ(ASpeaker(kSpeakerUndefined).getSpeakerBit(), 0u);
	EXPECT_EQ(ASpeaker(53).getSpeakerBit(), 1ull << 58);
	EXPECT_TRUE(ASpeaker(12).isTop());
	EXPECT_FALSE(ASpeaker(1).isTop());
	for (int32 id = -2; id < 60; ++id)
		EXPECT_EQ(ASpeaker(id).isLfe(), id == 4 || id == 19) << id;
}

TEST_F(Speakers, ArrangementTable)
{
	const auto& rows = ASpeakerArrangementType::table();
	ASSERT_EQ(rows.size(), 97u);
	for (const auto& row : rows)
	{
		for (int32 id : row.speakers)
			EXPECT_NE(id, kSpeakerUndefined) << row.type;
	}
	EXPECT_EQ(ASpeakerArrangementType::find(43)->speakers.size(), 24u);
	EXPECT_EQ(ASpeakerArrangementType::find(91)->speakers.size(), 25u);
	EXPECT_EQ(ASpeakerArrangementType::find(9)->speakers, (std::vector<int32>{28, 30}));
	EXPECT_EQ(ASpeakerArrangementType::find(11)->speakers, (std::vector<int32>{1, 2, 9}));

	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(0, 0)), u"Mono");
	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(0, 1)), u"M");
	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(45, 1)), u"1st Order Ambisonics");
	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(9, 1)), u"Bfl BFr");
	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(97, 0)), u"");
	EXPECT_EQ(std::u16string(ASpeakerArrangementValue::getTypeName(-1, 0)), u"");
}

TEST_F(Speakers, TypesOfLayouts)
{
	ASpeakerArrangementValue fiveOne(19);
	EXPECT_EQ(ids(fiveOne), (std::vector<int32>{1, 2, 3, 4, 5, 6}));
	EXPECT_EQ(fiveOne.getType(), 19);
	EXPECT_EQ(std::u16string(fiveOne.getName()), u"5.1");

	ASpeakerArrangementValue proximity(28);
	EXPECT_EQ(ids(proximity), (std::vector<int32>{1, 2, 3, 4, 5, 6, 31, 32}));
	EXPECT_EQ(proximity.getType(), 27);
	EXPECT_EQ(std::u16string(proximity.getName()), u"7.1");

	ASpeakerArrangementValue value;
	value.appendSpeaker(1);
	EXPECT_EQ(value.getType(), 0);
	value.clear();
	value.appendSpeaker(-1);
	value.appendSpeaker(-2);
	EXPECT_EQ(value.getType(), 1);
	value.setGenericSpeakers(5);
	EXPECT_EQ(ids(value), (std::vector<int32>{-1, -2, -3, -5, -6}));
	EXPECT_EQ(value.getType(), 18);
	value.setGenericSpeakers(4);
	EXPECT_EQ(value.getType(), 12);

	EXPECT_EQ(value.setTypeByName(String(u"5.1")), 19);
	EXPECT_EQ(value.setTypeByName(String(u"5.1 ")), -1);
	EXPECT_EQ(value.getSpeakerCount(), 0);
	EXPECT_EQ(value.setTypeByName(String(u"stereo")), -1);
}

TEST_F(Speakers, EditingAndChangeCalls)
{
	int32 calls = 0;
	ASpeakerArrangementValue mono(0);
	mono.changed = [&calls] { ++calls; };
	mono.addSpeaker(1);
	EXPECT_EQ(ids(mono), (std::vector<int32>{0}));
	EXPECT_EQ(calls, 1);
	mono.removeSpeaker(0);
	EXPECT_EQ(calls, 1);

	ASpeakerArrangementValue ordered(1);
	ordered.changed = [&calls] { ++calls; };
	calls = 0;
	ordered.moveSpeaker(1, 0);
	EXPECT_EQ(calls, 0);
	ordered.moveSpeaker(1, 1);
	EXPECT_EQ(ids(ordered), (std::vector<int32>{2, 1}));
	EXPECT_EQ(calls, 1);

	ASpeakerArrangementValue other(1);
	calls = 0;
	ordered.assign(other);
	EXPECT_EQ(ids(ordered), (std::vector<int32>{2, 1})); // same speakers: nothing copied
	EXPECT_EQ(calls, 1);

	ASpeakerArrangementValue undefinedFirst(1);
	undefinedFirst.addSpeaker(kSpeakerUndefined);
	undefinedFirst.addSpeaker(3);
	EXPECT_EQ(ids(undefinedFirst), (std::vector<int32>{kSpeakerUndefined, 1, 2, 3}));
}

TEST_F(Speakers, MasksRoundTrip)
{
	ASpeakerArrangementValue value;
	value.setSpeakerMask(1);
	EXPECT_EQ(ids(value), (std::vector<int32>{0}));
	value.setSpeakerMask(3);
	EXPECT_EQ(ids(value), (std::vector<int32>{1, 2}));
	value.setSpeakerMask(1ull << 61);
	EXPECT_EQ(ids(value), (std::vector<int32>{-1}));
	value.setSpeakerMask(0);
	EXPECT_TRUE(ids(value).empty());
	value.setSpeakerMask(0x80001);
	EXPECT_EQ(ids(value), (std::vector<int32>{-1, -2}));
	EXPECT_EQ(value.getSpeakerMask(), 3u);
	EXPECT_EQ(value.getWaveChannelMask(), 0xCu);

	value.setWaveChannelMask(0x3F);
	EXPECT_EQ(ids(value), (std::vector<int32>{1, 2, 3, 4, 5, 6}));
	value.setWaveChannelMask(0x5637);
	EXPECT_EQ(value.getType(), 48);
	EXPECT_EQ(value.getWaveChannelMask(), 0x5637u);
	value.setWaveChannelMask(2);
	EXPECT_EQ(ids(value), (std::vector<int32>{0}));
	EXPECT_EQ(value.getWaveChannelMask(), 1u);

	ASpeakerArrangementValue lrcLfeLs;
	for (int32 id : {1, 2, 3, 4, 5})
		lrcLfeLs.addSpeaker(id);
	EXPECT_EQ(lrcLfeLs.getWaveChannelMask(), 0x10Fu);
	for (uint32 mask : {0x1Fu, 0x2Fu, 0x10Fu})
	{
		value.setWaveChannelMask(mask);
		EXPECT_EQ(value.getType(), 16) << mask;
	}
}

TEST_F(Speakers, ComparisonsAndCombinations)
{
	ASpeakerArrangementValue a, b, mono(0), left, out;
	a.appendSpeaker(1);
	a.appendSpeaker(2);
	b.appendSpeaker(2);
	b.appendSpeaker(1);
	left.appendSpeaker(1);
	EXPECT_TRUE(a.isEqual(b));
	EXPECT_TRUE(mono.isEqual(left));
	mono.intersect(left, out, false);
	EXPECT_TRUE(ids(out).empty());
	mono.intersect(left, out, true);
	EXPECT_EQ(ids(out), (std::vector<int32>{0}));
	a.unite(ASpeakerArrangementValue(19), out);
	EXPECT_EQ(out.getType(), 19);
	ASpeakerArrangementValue(19).subtract(a, out, true);
	EXPECT_EQ(ids(out), (std::vector<int32>{3, 4, 5, 6}));

	EXPECT_EQ(a.nextSpeakerId(), 3);
	ASpeakerArrangementValue generic;
	generic.setGenericSpeakers(2);
	EXPECT_EQ(generic.nextSpeakerId(), -3);
	EXPECT_EQ(ASpeakerArrangementValue().nextSpeakerId(), 0);
	EXPECT_EQ(mono.nextSpeakerId(), 2);

	EXPECT_TRUE(ASpeakerArrangementValue(45).isAmbisonic());
	EXPECT_TRUE(ASpeakerArrangementValue(43).hasBottomLayer());
	EXPECT_FALSE(ASpeakerArrangementValue(19).hasHeight());

	std::vector<int32> order;
	ASpeakerArrangementValue(43).getUIChannelOrder(order);
	EXPECT_EQ(order[9], 18);
	order.clear();
	ASpeakerArrangementValue(19).getUIChannelOrder(order);
	EXPECT_EQ(order, (std::vector<int32>{0, 1, 2, 3, 4, 5}));
}
