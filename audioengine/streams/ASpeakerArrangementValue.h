// A channel layout: an ordered list of speaker ids (speaker i is channel i) with a change callback.
#pragma once

#include "audioengine/streams/SpeakerTables.h"

#include <functional>
#include <vector>

namespace Morvellan {

class ASpeakerArrangementValue
{
public:
	explicit ASpeakerArrangementValue(int32 type = -1);
	ASpeakerArrangementValue(const ASpeakerArrangementValue& other);
	ASpeakerArrangementValue(ASpeakerArrangementValue&& other) noexcept;
	// Copy assignment; the target keeps its callback.
	ASpeakerArrangementValue& operator=(const ASpeakerArrangementValue& other) { return assign(other); }
	ASpeakerArrangementValue& operator=(ASpeakerArrangementValue&& other) noexcept;
	ASpeakerArrangementValue& assign(const ASpeakerArrangementValue& other);

	// Called after most edits; never copied with the value.
	std::function<void()> changed = [] {};

	static int32 normalizeSpeakerId(int32 id);
	// The name (variant 0) or speaker text (variant 1) of a standard type; empty for unknown types.
	static const char16* getTypeName(int32 type, int32 variant);

	void setType(int32 type);
	int32 getType() const;
	const char16* getName() const;
	int32 setTypeByName(const ConstString& name);

	void addSpeaker(int32 id);
	void appendSpeaker(int32 id);
	void removeSpeakerAt(int32 index);
	void removeSpeaker(int32 id);
	void moveSpeaker(int32 id, int32 newIndex);
	void sortSpeakers();
	void clear();
	void setGenericSpeakers(int32 n);

	uint64 getSpeakerMask() const;
	void setSpeakerMask(uint64 mask);
	uint32 getWaveChannelMask() const;
	void setWaveChannelMask(uint32 mask);

	bool isEqual(const ASpeakerArrangementValue& other) const;
	bool operator==(const ASpeakerArrangementValue& other) const;
	bool differs(const ASpeakerArrangementValue& other) const { return !isEqual(other); }
	bool containsSpeaker(int32 id) const { return indexOf(id) >= 0; }
	int32 indexOf(int32 id) const;
	int32& speakerAt(int32 index) { return speakers[static_cast<size_t>(index)]; }
	int32 speakerAt(int32 index) const { return speakers[static_cast<size_t>(index)]; }
	int32 getSpeakerCount() const { return static_cast<int32>(speakers.size()); }
	const std::vector<int32>& getSpeakers() const { return speakers; }
	bool hasHeight() const;
	bool hasBottomLayer() const;
	bool isAmbisonic() const;
	int32 nextSpeakerId() const;

	void unite(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out) const;
	void intersect(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out, bool byKey) const;
	void subtract(const ASpeakerArrangementValue& other, ASpeakerArrangementValue& out, bool byKey) const;

	// The order in which the user interface lists the channels; always true.
	bool getUIChannelOrder(std::vector<int32>& out) const;

private:
	const ASpeakerArrangementType* findMatchingRow() const;
	bool hasRowFlag(uint16 flags) const;
	void insertByKey(int32 id);

	std::vector<int32> speakers;
};

} // namespace Morvellan
