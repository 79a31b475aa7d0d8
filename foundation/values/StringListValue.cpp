// String-list values: entries and selection, sorted and recent insertion, text in and out and the
// stored forms.
#include "foundation/values/StringListValue.h"

#include "foundation/archive/FAttributes.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/StreamBytesLeft.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/io/FArchive.h"

namespace Morvellan::Binding {

namespace {

FUnknown* createStringListValue()
{
	return static_cast<FObject*>(new StringListValue);
}

FUnknown* createRecentStringListValue()
{
	return static_cast<FObject*>(new RecentStringListValue);
}

FUnknown* createStringListInterface()
{
	return static_cast<IValue2*>(new StringListValue);
}

constexpr FUID stringListInterfaceClassId{0x3B1E0F4C, 0x55A24F0B, 0x9C7D2E61, 0x8F40A2D7};
MetaClass stringListInterfaceRecord(nullptr, &createStringListInterface,
                                    reinterpret_cast<const char8*>(stringListInterfaceClassId.toTUID()), nullptr, 0);

bool sameText(const CmString* entry, const char16* text)
{
	return entry && entry->compare(ConstString(text ? text : u""), 0) == 0;
}

// The smallest string record is its 32-bit length.
constexpr int64 kSmallestStringRecord = 4;

} // namespace

MetaClass StringListValue::metaClassRecord("UStringListValue", &createStringListValue, nullptr,
                                           &IntDefValue::metaClassRecord, 0);
MetaClass RecentStringListValue::metaClassRecord("URecentStringListValue", &createRecentStringListValue, nullptr,
                                                 &StringListValue::metaClassRecord, 0);

StringListValue::StringListValue(const char16** texts) : IntDefValue(-1, -1, 0)
{
	value = -1;
	strings.setOwnership(CmContainer::kOwned);
	addStrings(texts);
	setStyle(kStyleList);
}

StringListValue::StringListValue(const StringListValue& other) : IntDefValue(other), IStringList(), strings(other.strings) {}

tresult StringListValue::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IStringList::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IStringList*>(this);
		return resultOk;
	}
	return IntDefValue::queryInterface(id, obj);
}

void StringListValue::rangeFollowsList()
{
	setMin(0);
	setMax(strings.total() - 1);
	changed(kChanged);
}

void StringListValue::addString(const char16* text)
{
	strings.append(new CmString(text ? text : u"", -1));
	rangeFollowsList();
}

void StringListValue::addStringSorted(const char16* text)
{
	auto* entry = new CmString(text ? text : u"", -1);
	bool inserted = false;
	if (max != -1)
	{
		for (int32 i = min; i <= max && !inserted; ++i)
		{
			CmString* existing = getEntry(i);
			if (existing && existing->compare(*entry, 0) > 0)
				inserted = strings.insertAt(i, entry);
		}
	}
	if (!inserted)
		strings.append(entry);
	rangeFollowsList();
}

void StringListValue::addStrings(const char16** texts)
{
	if (!texts)
		return;
	for (; *texts; ++texts)
		addString(*texts);
}

bool StringListValue::setStringAt(int32 index, const char16* text)
{
	CmString* entry = getEntry(index);
	if (!entry)
		return false;
	if (!sameText(entry, text))
	{
		strings.replaceAt(index, new CmString(text ? text : u"", -1));
		changed(kChanged);
	}
	return true;
}

void StringListValue::prependString(const char16* text)
{
	const bool selected = value >= 0;
	strings.prepend(new CmString(text ? text : u"", -1));
	setMin(0);
	setMax(strings.total() - 1);
	// Only a selection there was before moves with its entry; a list that had none keeps the new
	// first entry selected rather than pointing past it.
	if (selected)
		setValue(value + 1);
	changed(kChanged);
}

bool StringListValue::insertString(int32 index, const char16* text)
{
	auto* entry = new CmString(text ? text : u"", -1);
	const bool inserted = strings.insertAt(index, entry);
	if (!inserted)
		entry->release();
	rangeFollowsList();
	return inserted;
}

void StringListValue::removeAllStrings()
{
	strings.removeAll();
	setMin(-1);
	setMax(-1);
	changed(kChanged);
}

bool StringListValue::removeStringAt(int32 index)
{
	if (!strings.removeAt(index))
		return false;
	setMax(strings.total() - 1);
	return true;
}

int32 StringListValue::getCount()
{
	return strings.total();
}

const char16* StringListValue::getStringAt(int32 index)
{
	CmString* entry = getEntry(index);
	return entry ? entry->wideText() : nullptr;
}

int32 StringListValue::indexOfString(const char16* text) const
{
	for (int32 i = 0; i < strings.total(); ++i)
	{
		if (sameText(getEntry(i), text))
			return i;
	}
	return -1;
}

CmString* StringListValue::getEntry(int32 index) const
{
	return static_cast<CmString*>(strings.at(index));
}

void StringListValue::copyStringsTo(CmContainer& target) const
{
	target.addAll(&strings);
}

void StringListValue::selectString(const char16* text)
{
	if (max == -1)
		return;
	for (int32 i = min; i <= max; ++i)
	{
		if (sameText(getEntry(i), text))
		{
			if (i != value)
				setValueNotify(i);
			return;
		}
	}
}

void StringListValue::getValueText(String& text)
{
	if (getTextFromRepresentation(text))
		return;
	CmString* entry = value >= min ? getEntry(value - min) : nullptr;
	if (entry)
		text.assign(*entry);
	else
		text.assignWide(u"");
}

void StringListValue::setValueFromText(const char16* text)
{
	if (setFromRepresentation(text))
		return;
	if (max == -1)
		return;
	for (int32 i = min; i <= max; ++i)
	{
		if (sameText(getEntry(i), text))
		{
			setValueNotify(i);
			return;
		}
	}
}

bool StringListValue::readBinary(FArchive& archive)
{
	int32 count = 0;
	if (!archive.getStreamer().readInt32(count))
		return false;
	// A count the remaining bytes cannot hold is damage: only what is there is read.
	const int64 left = streamBytesLeft(archive.getStreamer());
	if (left >= 0 && count > left / kSmallestStringRecord)
		count = static_cast<int32>(left / kSmallestStringRecord);
	for (int32 i = 0; i < count; ++i)
	{
		auto* entry = new CmString;
		if (!entry->readBinary(archive) || archive.checkError() != 0)
		{
			entry->release();
			break;
		}
		strings.append(entry);
	}
	setMax(strings.total() - 1);
	notifyTarget();
	changed(kChanged);
	return archive.checkError() == 0;
}

bool StringListValue::writeBinary(FArchive& archive)
{
	archive.getStreamer().writeInt32(strings.total());
	for (int32 i = 0; i < strings.total(); ++i)
		getEntry(i)->writeBinary(archive);
	return archive.checkError() == 0;
}

bool StringListValue::storeAttributes(FAttributes& attributes)
{
	IntDefValue::storeAttributes(attributes);
	for (int32 i = 0; i < strings.total(); ++i)
	{
		CmString* entry = getEntry(i);
		FVariant text;
		if (entry->isWide())
			text.setString16(entry->wideText());
		else
			text.setString8(entry->narrowText());
		attributes.queue("Strings", text);
	}
	return true;
}

bool StringListValue::restoreAttributes(FAttributes& attributes)
{
	IntDefValue::restoreAttributes(attributes);
	strings.removeAll();
	String text;
	while (attributes.getNextString("Strings", text))
		strings.append(new CmString(text));
	return true;
}

void RecentStringListValue::addString(const char16* text)
{
	const int32 existing = indexOfString(text);
	if (existing >= 0)
		removeStringAt(existing);
	if (maxRecent > 0 && getCount() >= maxRecent)
		removeStringAt(maxRecent - 1);
	insertString(0, text);
}

void RecentStringListValue::setMaxRecent(int32 n)
{
	while (getCount() > n && getCount() > 0)
		removeStringAt(getCount() - 1);
	maxRecent = n;
}

bool RecentStringListValue::storeAttributes(FAttributes& attributes)
{
	StringListValue::storeAttributes(attributes);
	attributes.setInt("Max Recent", maxRecent);
	return true;
}

bool RecentStringListValue::restoreAttributes(FAttributes& attributes)
{
	StringListValue::restoreAttributes(attributes);
	int32 stored = 0;
	if (attributes.getInt32("Max Recent", stored))
		maxRecent = stored;
	return true;
}

} // namespace Morvellan::Binding
