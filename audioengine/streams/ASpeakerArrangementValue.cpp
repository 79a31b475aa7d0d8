#include "audioengine/streams/ASpeakerArrangementValue.h"

#include "audioengine/streams/SpeakerArrangementUIRemapper.h"

#include "foundation/components/TranslatedText.h"

#include <limits>
#include <algorithm>
#include <bit>

namespace Morvellan {

const char16* speakerArrangementTypeName(int32 type, int32 variant);
const char16* speakerMonoName();
const char16* speakerStereoName();

namespace {

// Key order: the undefined speaker first, then ascending keys.
bool keyLess(int32 a, int32 b)
{
	if (a == b)
		return false;
	if (a == kSpeakerUndefined)
		return true;
	if (b == kSpeakerUndefined)
		return false;
	return a < b;
}

bool sameString16(const char16* a, const char16* b)
{
	return std::u16string_view(a) == std::u16string_view(b);
}

} // namespace

ASpeakerArrangementValue::ASpeakerArrangementValue(int32 type) { setType(type); }

ASpeakerArrangementValue::ASpeakerArrangementValue(const ASpeakerArrangementValue& other) : speakers(other.speakers) {}

ASpeakerArrangementValue::ASpeakerArrangementValue(ASpeakerArrangementValue&& other) noexcept
	: speakers(std::move(other.speakers))
{
	other.speakers.clear();
}

ASpeakerArrangementValue& ASpeakerArrangementValue::operator=(ASpeakerArrangementValue&& other) noexcept
{
	if (this != &other)
	{
		speakers = std::move(other.speakers);
		other.speakers.clear();
	}
	changed();
	return *this;
}

ASpeakerArrangementValue& ASpeakerArrangementValue::assign(const ASpeakerArrangementValue& other)
{
	if (this != &other && !(*this == other))
		speakers = other.speakers;
	changed();
	return *this;
}

int32 ASpeakerArrangementValue::normalizeSpeakerId(int32 id)
{
	if (id == 0)
		return 1;
	// The most negative id has no positive twin: it stays an id no table holds.
	if (id == std::numeric_limits<int32>::min())
		return std::numeric_limits<int32>::max();
	if (id < 0)
		return -id;
	if (id == 31)
		return 10;
	if (id == 32)
		return 11;
	return id;
}

const char16* ASpeakerArrangementValue::getTypeName(int32 type, int32 variant)
{
	return speakerArrangementTypeName(type, variant);
}

void ASpeakerArrangementValue::setType(int32 type)
{
	speakers.clear();
	if (type < 0)
		return;
	const ASpeakerArrangementType* row = ASpeakerArrangementType::find(type);
	if (!row)
		return;
	for (int32 id : row->speakers)
		addSpeaker(id);
}

const ASpeakerArrangementType* ASpeakerArrangementValue::findMatchingRow() const
{
	if (speakers.empty())
		return nullptr;
	for (const ASpeakerArrangementType& row : ASpeakerArrangementType::table())
	{
		if (row.speakers.size() != speakers.size())
			continue;
		const bool all = std::all_of(row.speakers.begin(), row.speakers.end(),
		                             [this](int32 id) { return containsSpeaker(id); });
		if (all)
			return &row;
	}
	return nullptr;
}

int32 ASpeakerArrangementValue::getType() const
{
	const ASpeakerArrangementType* row = findMatchingRow();
	return row ? row->type : -1;
}

const char16* ASpeakerArrangementValue::getName() const
{
	const int32 type = getType();
	return type < 0 ? u"" : getTypeName(type, 0);
}

int32 ASpeakerArrangementValue::setTypeByName(const ConstString& name)
{
	String source;
	source.assign(name);
	const char16* text = source.wideText();
	// Translating a name that no catalogue maps gives the name itself.
	int32 type = -1;
	if (sameString16(text, speakerMonoName()))
		type = 0;
	else if (sameString16(text, speakerStereoName()))
		type = 1;
	else
	{
		for (const ASpeakerArrangementType& row : ASpeakerArrangementType::table())
		{
			if (sameString16(text, row.name))
			{
				type = row.type;
				break;
			}
		}
	}
	setType(type);
	return type;
}

void ASpeakerArrangementValue::insertByKey(int32 id)
{
	const int32 key = normalizeSpeakerId(id);
	if (containsSpeaker(id))
		return;
	if (id == kSpeakerUndefined)
	{
		speakers.insert(speakers.begin(), id);
		return;
	}
	auto at = std::upper_bound(speakers.begin(), speakers.end(), key, [](int32 k, int32 speaker) {
		return keyLess(k, normalizeSpeakerId(speaker));
	});
	speakers.insert(at, id);
}

void ASpeakerArrangementValue::addSpeaker(int32 id)
{
	insertByKey(id);
	changed();
}

void ASpeakerArrangementValue::appendSpeaker(int32 id)
{
	speakers.push_back(id);
	changed();
}

void ASpeakerArrangementValue::removeSpeakerAt(int32 index)
{
	speakers.erase(speakers.begin() + index);
	changed();
}

void ASpeakerArrangementValue::removeSpeaker(int32 id)
{
	const int32 index = indexOf(id);
	if (index >= 0)
		speakers.erase(speakers.begin() + index);
}

void ASpeakerArrangementValue::moveSpeaker(int32 id, int32 newIndex)
{
	const int32 index = indexOf(id);
	if (index < 0 || newIndex < 0 || newIndex == index || newIndex >= getSpeakerCount())
		return;
	const int32 speaker = speakers[static_cast<size_t>(index)];
	speakers.erase(speakers.begin() + index);
	speakers.insert(speakers.begin() + newIndex, speaker);
	changed();
}

void ASpeakerArrangementValue::sortSpeakers()
{
	std::sort(speakers.begin(), speakers.end(),
	          [](int32 a, int32 b) { return keyLess(normalizeSpeakerId(a), normalizeSpeakerId(b)); });
	changed();
}

void ASpeakerArrangementValue::clear()
{
	speakers.clear();
	changed();
}

void ASpeakerArrangementValue::setGenericSpeakers(int32 n)
{
	speakers.clear();
	changed();
	if (n < 1)
		return;
	for (int32 i = 1; i <= (n == 5 ? 6 : n); ++i)
	{
		if (n == 5 && i == 4)
			continue;
		speakers.push_back(-i);
	}
	changed();
}

uint64 ASpeakerArrangementValue::getSpeakerMask() const
{
	uint64 mask = 0;
	for (int32 id : speakers)
		mask |= ASpeaker(id).getSpeakerBit();
	return mask;
}

void ASpeakerArrangementValue::setSpeakerMask(uint64 mask)
{
	speakers.clear();
	const int32 count = std::popcount(mask);
	bool generic = false;
	if (mask == 1)
		insertByKey(0);
	else
	{
		const std::vector<ASpeakerProperty>& rows = ASpeakerProperty::table();
		if (static_cast<int32>(rows.size()) < count)
			generic = true;
		else
		{
			for (const ASpeakerProperty& row : rows)
			{
				if (mask == 0)
					break;
				if (mask & row.speakerBit)
				{
					insertByKey(row.id);
					mask &= ~row.speakerBit;
				}
			}
			generic = mask != 0 || getSpeakerCount() != count;
		}
	}
	if (generic)
	{
		speakers.clear();
		for (int32 i = 1; i <= count; ++i)
			insertByKey(-i);
	}
	changed();
}

void ASpeakerArrangementValue::setWaveChannelMask(uint32 mask)
{
	speakers.clear();
	if (mask == 1 || mask == 2)
		insertByKey(0);
	else if (mask == 0x1F || mask == 0x2F)
		setType(16);
	else if (mask == 0x5637)
		setType(48);
	else if (mask == 0x563F)
		setType(33);
	else
	{
		for (const ASpeakerProperty& row : ASpeakerProperty::table())
		{
			if (mask == 0)
				break;
			if (mask & row.channelMaskBit)
			{
				insertByKey(row.id);
				mask &= ~row.channelMaskBit;
			}
		}
	}
	changed();
}

uint32 ASpeakerArrangementValue::getWaveChannelMask() const
{
	if (speakers.empty())
		return 0;
	if (speakers.size() == 1 && speakers[0] == 0)
		return 1;
	const int32 type = getType();
	if (type == 33)
		return 0x563F;
	if (type == 48)
		return 0x5637;
	uint32 mask = 0;
	for (int32 id : speakers)
	{
		if (id < 0)
			mask |= 1u << ((static_cast<uint32>(-static_cast<int64>(id)) + 1) % 32);
		else if (id == 0)
			mask |= 1u;
		else if (const ASpeakerProperty* row = ASpeakerProperty::find(id))
			mask |= row->channelMaskBit;
	}
	return mask == 0x1F || mask == 0x2F ? 0x10F : mask;
}

bool ASpeakerArrangementValue::isEqual(const ASpeakerArrangementValue& other) const
{
	if (speakers.size() != other.speakers.size())
		return false;
	return std::all_of(speakers.begin(), speakers.end(), [&other](int32 id) { return other.containsSpeaker(id); });
}

bool ASpeakerArrangementValue::operator==(const ASpeakerArrangementValue& other) const
{
	if (speakers.size() != other.speakers.size())
		return false;
	return std::all_of(other.speakers.begin(), other.speakers.end(),
	                   [this](int32 id) { return containsSpeaker(id); });
}

int32 ASpeakerArrangementValue::indexOf(int32 id) const
{
	const int32 key = normalizeSpeakerId(id);
	for (size_t i = 0; i < speakers.size(); ++i)
	{
		if (normalizeSpeakerId(speakers[i]) == key)
			return static_cast<int32>(i);
	}
	return -1;
}

bool ASpeakerArrangementValue::hasRowFlag(uint16 flags) const
{
	for (int32 id : speakers)
	{
		if (id < 0)
			continue;
		if (const ASpeakerProperty* row = ASpeakerProperty::find(id); row && (row->position & flags))
			return true;
	}
	return false;
}

bool ASpeakerArrangementValue::hasHeight() const { return hasRowFlag(kSpeakerTop | kSpeakerBottom); }
bool ASpeakerArrangementValue::hasBottomLayer() const { return hasRowFlag(kSpeakerBottom); }

bool ASpeakerArrangementValue::isAmbisonic() const
{
	if (speakers.empty())
		return false;
	if (const ASpeakerArrangementType* row = findMatchingRow())
	{
		if (row->type == 45 || row->type == 46 || row->type == 47 || row->type == 91)
			return true;
	}
	return hasRowFlag(kSpeakerAmbisonic);
}

int32 ASpeakerArrangementValue::nextSpeakerId() const
{
	if (speakers.empty())
		return 0;
	int32 best = speakers[0];
	bool found = false;
	for (int32 id : speakers)
	{
		if (id == kSpeakerUndefined)
			continue;
		if (!found || normalizeSpeakerId(id) > normalizeSpeakerId(best))
			best = id;
		found = true;
	}
	if (!found || best == kSpeakerUndefined)
		return 0;
	if (best == 0)
		return 2;
	if (best < 0)
		return best - 1;
	return best + 1;
}

void ASpeakerArrangementValue::unite(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out) const
{
	const std::vector<int32> mine = speakers;
	const std::vector<int32> theirs = other.speakers;
	out.clear();
	for (int32 id : mine)
		out.addSpeaker(id);
	for (int32 id : theirs)
		out.addSpeaker(id);
}

namespace {
bool presentIn(const std::vector<int32>& list, int32 id, bool byKey)
{
	for (int32 s : list)
	{
		if (byKey ? ASpeakerArrangementValue::normalizeSpeakerId(s) == ASpeakerArrangementValue::normalizeSpeakerId(id)
		          : s == id)
			return true;
	}
	return false;
}
} // namespace

void ASpeakerArrangementValue::intersect(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out,
                                         bool byKey) const
{
	const std::vector<int32> mine = speakers;
	const std::vector<int32> theirs = other.speakers;
	out.clear();
	for (int32 id : mine)
	{
		if (presentIn(theirs, id, byKey))
			out.addSpeaker(id);
	}
}

void ASpeakerArrangementValue::subtract(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out,
                                        bool byKey) const
{
	const std::vector<int32> mine = speakers;
	const std::vector<int32> theirs = other.speakers;
	out.clear();
	for (int32 id : mine)
	{
		if (!presentIn(theirs, id, byKey))
			out.addSpeaker(id);
	}
}

bool ASpeakerArrangementValue::getUIChannelOrder(std::vector<int32>& out) const
{
	const int32 type = getType();
	if (SpeakerArrangementUIRemapper* remapper = SpeakerArrangementUIRemapper::instance(true))
	{
		if (const std::vector<int32>* order = remapper->find(type))
		{
			out = *order;
			return true;
		}
	}
	for (int32 i = 0; i < getSpeakerCount(); ++i)
		out.push_back(i);
	return true;
}

} // namespace Morvellan
