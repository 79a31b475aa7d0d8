#include "audioengine/streams/SpeakerTables.h"

#include "foundation/base/threads/OneTimeProcedure.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/components/TranslatedText.h"
#include "foundation/base/io/FArchive.h"

#include <strings.h>

namespace Morvellan {

namespace {

const char8* const kTextContext = "audioengine\\streams\\SpeakerTables";

TranslatedText& monoText()
{
	static TranslatedText text(u"Mono", kTextContext);
	return text;
}
TranslatedText& stereoText()
{
	static TranslatedText text(u"Stereo", kTextContext);
	return text;
}
TranslatedText& undefinedText()
{
	static TranslatedText text(u"Undefined", kTextContext);
	return text;
}

constexpr uint16 kFM = kSpeakerFront | kSpeakerMiddle;
constexpr uint16 kRM = kSpeakerRear | kSpeakerMiddle;
constexpr uint16 kSM = kSpeakerSide | kSpeakerMiddle;
constexpr uint16 kFT = kSpeakerFront | kSpeakerTop;
constexpr uint16 kRT = kSpeakerRear | kSpeakerTop;
constexpr uint16 kST = kSpeakerSide | kSpeakerTop;
constexpr uint16 kFB = kSpeakerFront | kSpeakerBottom;

struct SpeakerRowData
{
	int32 id;
	const char16* name;
	const char16* shortName;
	const char16* altShortName;
	const char8* lowerName;
	int32 bit;
	uint16 position;
};

const SpeakerRowData kStandardRows[] = {
	{1, u"Left", u"L", nullptr, "left", 0, kFM},
	{2, u"Right", u"R", nullptr, "right", 1, kFM},
	{0, u"Mono", u"M", nullptr, "mono", 19, kFM},
	{3, u"Center", u"C", nullptr, "center", 2, kFM},
	{4, u"Lfe", u"Lfe", nullptr, "lfe", 3, kSpeakerLfe},
	{5, u"Left Surround", u"Ls", nullptr, "left surround", 4, kRM},
	{6, u"Right Surround", u"Rs", nullptr, "right surround", 5, kRM},
	{7, u"Front Left Center", u"Lc", nullptr, "front left center", 6, kFM},
	{8, u"Front Right Center", u"Rc", nullptr, "front right center", 7, kFM},
	{9, u"Center Surround", u"Cs", nullptr, "center surround", 8, kRM},
	{10, u"Side Left", u"Lss", u"Sl", "side left", 9, kSM},
	{11, u"Side Right", u"Rss", u"Sr", "side right", 10, kSM},
	{12, u"Top Center", u"Tc", nullptr, "top center", 11, kSpeakerTop},
	{13, u"Top Front Left", u"Tfl", nullptr, "top front left", 12, kFT},
	{14, u"Top Front Center", u"Tfc", nullptr, "top front center", 13, kFT},
	{15, u"Top Front Right", u"Tfr", nullptr, "top front right", 14, kFT},
	{16, u"Top Back Left", u"Trl", nullptr, "top back left", 15, kRT},
	{17, u"Top Back Center", u"Trc", nullptr, "top back center", 16, kRT},
	{18, u"Top Back Right", u"Trr", nullptr, "top back right", 17, kRT},
	{19, u"Lfe2", u"Lfe2", nullptr, "lfe2", 18, kSpeakerLfe},
	{24, u"Top Side Left", u"Tsl", nullptr, "top side left", 24, kST},
	{25, u"Top Side Right", u"Tsr", nullptr, "top side right", 25, kST},
	{26, u"Left of Center Surround", u"Lcs", nullptr, "left of cs", 26, kRM},
	{27, u"Right of Center Surround", u"Rcs", nullptr, "right of cs", 27, kRM},
	{28, u"Bottom Front Left", u"Bfl", nullptr, "bottom front left", 28, kFB},
	{29, u"Bottom Front Center", u"Bfc", nullptr, "bottom front center", 29, kFB},
	{30, u"Bottom Front Right", u"Bfr", nullptr, "bottom front right", 30, kFB},
	{31, u"Proximity Left", u"Pl", nullptr, "proximity left", 31, kSM},
	{32, u"Proximity Right", u"Pr", nullptr, "proximity right", 32, kSM},
	{54, u"Left Wide", u"Lw", nullptr, "left wide", 59, kFM},
	{55, u"Right Wide", u"Rw", nullptr, "right wide", 60, kFM},
};

constexpr int32 kAmbisonicComponents = 25;
const char16* const kAmbisonicNames[kAmbisonicComponents] = {
	u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12",
	u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23", u"24"};
const char8* const kAmbisonicLowerNames[kAmbisonicComponents] = {
	"acn0", "acn1", "acn2", "acn3", "acn4", "acn5", "acn6", "acn7", "acn8", "acn9", "acn10", "acn11", "acn12",
	"acn13", "acn14", "acn15", "acn16", "acn17", "acn18", "acn19", "acn20", "acn21", "acn22", "acn23", "acn24"};

std::vector<ASpeakerProperty>& speakerRows()
{
	static std::vector<ASpeakerProperty> rows;
	return rows;
}

// Speaker ids of an arrangement's speaker text. "Sl"/"Sr" are the side speakers, "S" the centre
// surround, "BFr" the bottom front right; the ambisonic rows list components instead.
int32 idOfShortName(const std::u16string& name)
{
	if (name == u"S")
		return 9;
	if (name == u"BFr")
		return 30;
	for (const SpeakerRowData& row : kStandardRows)
	{
		if (name == row.shortName || (row.altShortName && name == row.altShortName))
			return row.id;
	}
	return kSpeakerUndefined;
}

std::vector<int32> speakersOfText(const char16* text)
{
	std::vector<int32> ids;
	std::u16string word;
	for (const char16* p = text;; ++p)
	{
		if (*p == u' ' || *p == 0)
		{
			if (!word.empty())
				ids.push_back(idOfShortName(word));
			word.clear();
			if (*p == 0)
				break;
		}
		else
			word.push_back(*p);
	}
	return ids;
}

std::vector<int32> ambisonicSpeakers(int32 order)
{
	std::vector<int32> ids;
	const int32 count = (order + 1) * (order + 1);
	for (int32 n = 0; n < count; ++n)
		ids.push_back(n <= 3 ? 20 + n : 29 + n);
	return ids;
}

struct ArrangementRowData
{
	int32 type;
	const char16* name;
	const char16* text;
	int32 ambisonicOrder; // 0 for the rows listed by short names
};

const ArrangementRowData kArrangementRows[] = {
	{0, u"Mono", u"M", 0},
	{1, u"Stereo", u"L R", 0},
	{18, u"5.0", u"L R C Ls Rs", 0},
	{19, u"5.1", u"L R C Lfe Ls Rs", 0},
	{2, u"Stereo (Ls Rs)", u"Ls Rs", 0},
	{3, u"Stereo (Lc Rc)", u"Lc Rc", 0},
	{4, u"Stereo (Sl Sr)", u"Sl Sr", 0},
	{5, u"Stereo (C Lfe)", u"C Lfe", 0},
	{96, u"Stereo (Lw Rw)", u"Lw Rw", 0},
	{6, u"Stereo (Tfl Tfr)", u"Tfl Tfr", 0},
	{7, u"Stereo (Tsl Tsr)", u"Tsl Tsr", 0},
	{8, u"Stereo (Trl Trr)", u"Trl Trr", 0},
	{9, u"Stereo (Bfl Bfr)", u"Bfl BFr", 0},
	{10, u"LRC", u"L R C", 0},
	{11, u"LRS", u"L R S", 0},
	{12, u"LRC+Lfe", u"L R C Lfe", 0},
	{13, u"LRS+Lfe", u"L R S Lfe", 0},
	{14, u"LRCS", u"L R C S", 0},
	{15, u"Quadro", u"L R Ls Rs", 0},
	{16, u"LRCS+Lfe", u"L R C Lfe S", 0},
	{17, u"Quadro+Lfe", u"L R Lfe Ls Rs", 0},
	{20, u"6.0 Cine", u"L R C Ls Rs Cs", 0},
	{21, u"6.0 Music", u"L R Ls Rs Sl Sr", 0},
	{22, u"6.1 Cine", u"L R C Lfe Ls Rs Cs", 0},
	{23, u"6.1 Music", u"L R Lfe Ls Rs Sl Sr", 0},
	{24, u"7.0 SDDS", u"L R C Ls Rs Lc Rc", 0},
	{25, u"7.0", u"L R C Ls Rs Sl Sr", 0},
	{26, u"7.1 SDDS", u"L R C Lfe Ls Rs Lc Rc", 0},
	{27, u"7.1", u"L R C Lfe Ls Rs Sl Sr", 0},
	{28, u"7.1 Proximity", u"L R C Lfe Ls Rs Pl Pr", 0},
	{29, u"8.0 Cine", u"L R C Ls Rs Lc Rc Cs", 0},
	{30, u"8.0 Music", u"L R C Ls Rs Cs Sl Sr", 0},
	{31, u"8.1 Cine", u"L R C Lfe Ls Rs Lc Rc Cs", 0},
	{32, u"8.1 Music", u"L R C Lfe Ls Rs Cs Sl Sr", 0},
	{57, u"9.0 Cine", u"L R C Ls Rs Lc Rc Sl Sr", 0},
	{58, u"9.1 Cine", u"L R C Lfe Ls Rs Lc Rc Sl Sr", 0},
	{59, u"10.0 Cine", u"L R C Ls Rs Lc Rc Cs Sl Sr", 0},
	{60, u"10.1 Cine", u"L R C Lfe Ls Rs Lc Rc Cs Sl Sr", 0},
	{35, u"5.0.4", u"L R C Ls Rs Tfl Tfr Trl Trr", 0},
	{36, u"5.1.4", u"L R C Lfe Ls Rs Tfl Tfr Trl Trr", 0},
	{48, u"7.0.2", u"L R C Ls Rs Sl Sr Tsl Tsr", 0},
	{33, u"7.1.2", u"L R C Lfe Ls Rs Sl Sr Tsl Tsr", 0},
	{49, u"7.0.4", u"L R C Ls Rs Sl Sr Tfl Tfr Trl Trr", 0},
	{44, u"7.1.4", u"L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr", 0},
	{50, u"7.0.6", u"L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0},
	{51, u"7.1.6", u"L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0},
	{52, u"9.0.4 ITU", u"L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr", 0},
	{53, u"9.1.4 ITU", u"L R C Lfe Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr", 0},
	{54, u"9.0.6 ITU", u"L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0},
	{55, u"9.1.6 ITU", u"L R C Lfe Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr", 0},
	{92, u"9.0.4", u"L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Lw Rw", 0},
	{93, u"9.1.4", u"L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Lw Rw", 0},
	{94, u"9.0.6", u"L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr Lw Rw", 0},
	{95, u"9.1.6", u"L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr Lw Rw", 0},
	{37, u"10.0 Auro-3D", u"L R C Ls Rs Tc Tfl Tfr Trl Trr", 0},
	{38, u"10.1 Auro-3D", u"L R C Lfe Ls Rs Tc Tfl Tfr Trl Trr", 0},
	{39, u"11.0 Auro-3D", u"L R C Ls Rs Tc Tfl Tfc Tfr Trl Trr", 0},
	{40, u"11.1 Auro-3D", u"L R C Lfe Ls Rs Tc Tfl Tfc Tfr Trl Trr", 0},
	{41, u"13.0 Auro-3D", u"L R C Ls Rs Sl Sr Tc Tfl Tfc Tfr Trl Trr", 0},
	{42, u"13.1 Auro-3D", u"L R C Lfe Ls Rs Sl Sr Tc Tfl Tfc Tfr Trl Trr", 0},
	{86, u"5.0.5", u"L R C Ls Rs Tfl Tfc Tfr Trl Trr", 0},
	{34, u"5.2.5", u"L R C Lfe Ls Rs Tfl Tfc Tfr Trl Trr Lfe2", 0},
	{77, u"12.2", u"L R C Lfe Ls Rs Lc Rc Tfl Tfc Tfr Trl Trr Lfe2", 0},
	{78, u"8.0 Cube", u"L R Ls Rs Tfl Tfr Trl Trr", 0},
	{79, u"8.1 MPEG 3D", u"L R Lfe Ls Rs Tfl Tfc Tfr Bfc", 0},
	{85, u"22.0", u"L R C Ls Rs Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr Tsl Tsr Bfl Bfc Bfr", 0},
	{43, u"22.2", u"L R C Lfe Ls Rs Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr Lfe2 Tsl Tsr Bfl Bfc Bfr", 0},
	{82, u"5.0.2 ITU", u"L R C Ls Rs Tfl Tfr", 0},
	{83, u"5.1.2 ITU", u"L R C Lfe Ls Rs Tfl Tfr", 0},
	{80, u"5.0.2", u"L R C Ls Rs Tsl Tsr", 0},
	{81, u"5.1.2", u"L R C Lfe Ls Rs Tsl Tsr", 0},
	{84, u"7.2.3", u"L R C Lfe Ls Rs Sl Sr Tfl Tfr Trc Lfe2", 0},
	{87, u"5.0.5.3", u"L R C Ls Rs Tfl Tfc Tfr Trl Trr Bfl Bfc Bfr", 0},
	{88, u"5.0.2.2", u"L R C Ls Rs Tsl Tsr Bfl Bfr", 0},
	{89, u"5.0.4.2", u"L R C Ls Rs Tfl Tfr Trl Trr Bfl Bfr", 0},
	{90, u"7.0.4.2", u"L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Bfl Bfr", 0},
	{61, u"Top Quadro", u"Tfl Tfr Trl Trr", 0},
	{63, u"Top 5.0", u"Tfl Tfc Tfr Trl Trr", 0},
	{62, u"Top 6.0 Music", u"Tfl Tfr Trl Trr Tsl Tsr", 0},
	{64, u"Top 7.0 Music", u"Tc Tfl Tfr Trl Trr Tsl Tsr", 0},
	{65, u"Top Full", u"Tc Tfl Tfc Tfr Trl Trc Trr Tsl Tsr", 0},
	{66, u"Bottom Front", u"Bfl Bfc Bfr", 0},
	{69, u"Front 2.2.0", u"L R Tfl Tfr", 0},
	{70, u"Front 3.2.0", u"L R C Tfl Tfr", 0},
	{71, u"Front 3.2.2", u"L R C Tfl Tfr Bfl Bfr", 0},
	{72, u"Front 3.3.0", u"L R C Tfl Tfc Tfr", 0},
	{73, u"Front 3.3.2", u"L R C Tfl Tfc Tfr Bfl Bfr", 0},
	{74, u"Front 3.3.3", u"L R C Tfl Tfc Tfr Bfl Bfc Bfr", 0},
	{56, u"Cine Front", u"L R C Lc Rc", 0},
	{67, u"Front 5.3.0", u"L R C Lc Rc Tfl Tfc Tfr", 0},
	{68, u"Front 5.3.3", u"L R C Lc Rc Tfl Tfc Tfr Bfl Bfc Bfr", 0},
	{75, u"Rear 2.2.0", u"Ls Rs Trl Trr", 0},
	{76, u"Rear 3.3.0", u"Ls Rs Cs Trl Trc Trr", 0},
	{45, u"1OA", u"1st Order Ambisonics", 1},
	{46, u"2OA", u"2nd Order Ambisonics", 2},
	{47, u"3OA", u"3rd Order Ambisonics", 3},
	{91, u"4OA", u"4th Order Ambisonics", 4},
};

const std::vector<ASpeakerArrangementType>& arrangementRows()
{
	static const std::vector<ASpeakerArrangementType> rows = [] {
		std::vector<ASpeakerArrangementType> result;
		result.reserve(sizeof(kArrangementRows) / sizeof(kArrangementRows[0]));
		for (const ArrangementRowData& row : kArrangementRows)
		{
			result.push_back({row.type, row.name, row.text,
			                  row.ambisonicOrder ? ambisonicSpeakers(row.ambisonicOrder) : speakersOfText(row.text)});
		}
		return result;
	}();
	return rows;
}

// Laid down at static initialisation together with the declared texts.
[[maybe_unused]] const bool kTablesLaidDown = [] {
	arrangementRows();
	monoText();
	stereoText();
	undefinedText();
	return true;
}();

OneTimeProcedure speakerTableProcedure(true, &ASpeakerProperty::fillTable, "ASpeakerProperty", 0);

} // namespace

const std::vector<ASpeakerProperty>& ASpeakerProperty::table() { return speakerRows(); }

bool ASpeakerProperty::fillTable()
{
	std::vector<ASpeakerProperty>& rows = speakerRows();
	if (!rows.empty())
		return true;
	for (const SpeakerRowData& row : kStandardRows)
	{
		const uint64 bit = 1ull << row.bit;
		rows.push_back({row.id, row.name, row.shortName, row.altShortName, row.lowerName, bit,
		                row.id <= 19 ? static_cast<uint32>(bit) : 0u, row.position});
	}
	for (int32 n = 0; n < kAmbisonicComponents; ++n)
	{
		rows.push_back({n <= 3 ? 20 + n : 29 + n, kAmbisonicNames[n], kAmbisonicNames[n], nullptr,
		                kAmbisonicLowerNames[n], 1ull << (n <= 3 ? 20 + n : 34 + n), 0u, kSpeakerAmbisonic});
	}
	rows.push_back({kSpeakerUndefined, undefinedText().get(), u"U", nullptr, "undefined", 0, 0,
	                kSpeakerUndefinedPosition});
	return true;
}

const ASpeakerProperty* ASpeakerProperty::find(int32 id)
{
	for (const ASpeakerProperty& row : speakerRows())
	{
		if (row.id == id)
			return &row;
	}
	return nullptr;
}

const std::vector<ASpeakerArrangementType>& ASpeakerArrangementType::table() { return arrangementRows(); }

const ASpeakerArrangementType* ASpeakerArrangementType::find(int32 type)
{
	for (const ASpeakerArrangementType& row : arrangementRows())
	{
		if (row.type == type)
			return &row;
	}
	return nullptr;
}

const char16* speakerArrangementTypeName(int32 type, int32 variant)
{
	if (variant == 0 && type == 0)
		return monoText().get();
	if (variant == 0 && type == 1)
		return stereoText().get();
	if (const ASpeakerArrangementType* row = ASpeakerArrangementType::find(type))
		return variant == 0 ? row->name : row->speakerText;
	return u"";
}

const char16* speakerMonoName() { return monoText().get(); }
const char16* speakerStereoName() { return stereoText().get(); }

void ASpeaker::getName(String& out) const
{
	if (id < 0)
	{
		out.printf("Speaker %d", -id);
		return;
	}
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	out.assignWide(row ? row->name : u"???");
}

void ASpeaker::getShortName(String& out, int32 variant) const
{
	if (id < 0)
	{
		out.printf("S%d", -id);
		return;
	}
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	if (!row)
		out.assignWide(u"???");
	else
		out.assignWide(variant == 1 && row->altShortName ? row->altShortName : row->shortName);
}

const char16* ASpeaker::getNameText() const
{
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	return row ? row->name : nullptr;
}

const char8* ASpeaker::getLowerName() const
{
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	return row ? row->lowerName : nullptr;
}

bool ASpeaker::setFromLowerName(const char8* text)
{
	if (!text)
		return false;
	for (const ASpeakerProperty& row : speakerRows())
	{
		if (strcasecmp(row.lowerName, text) == 0)
		{
			id = row.id;
			return true;
		}
	}
	return false;
}

uint64 ASpeaker::getSpeakerBit() const
{
	if (id < 0)
		return 1ull << (static_cast<uint32>(~id) & 63u);
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	return row ? row->speakerBit : 0;
}

bool ASpeaker::read(FArchive& archive)
{
	int32 value = 0;
	if (archive.getStreamer().readInt32(value))
		id = value;
	return archive.checkError() == 0;
}

bool ASpeaker::hasPosition(uint16 flag) const
{
	if (id < 0)
		return false;
	const ASpeakerProperty* row = ASpeakerProperty::find(id);
	return row && (row->position & flag) != 0;
}

} // namespace Morvellan
