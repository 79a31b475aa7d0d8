// A choice among named entries bound to a menu or list: the entry texts and the selected index, whose
// range follows the list; and the most-recent-first list of limited length without duplicates.
#pragma once

#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/values/IntValue.h"

namespace Morvellan {

class CmString;

class IStringList : public FUnknown
{
public:
	static constexpr FUID iid{0xE05F5E61, 0x810A4610, 0x977BABD1, 0x9708DDA0};
	virtual void addString(const char16* text) = 0;
	virtual void addStrings(const char16** texts) = 0;
	virtual bool setStringAt(int32 index, const char16* text) = 0;
	virtual const char16* getStringAt(int32 index) = 0;
	virtual void removeAllStringsInterface() = 0;
	virtual bool removeStringAtInterface(int32 index) = 0;
	virtual int32 getCount() = 0;
	virtual bool containsString(const char16* text) = 0;
};

namespace Binding {

class StringListValue : public IntDefValue, public IStringList
{
public:
	// The texts of a null-terminated array (none for null); nothing selected until one is added.
	explicit StringListValue(const char16** texts = nullptr);
	StringListValue(const StringListValue& other);

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(Binding::StringListValue, IntDefValue)
	MORV_DECLARE_CLASS_RECORD
	StringListValue* clone() const override { return new StringListValue(*this); }

	// A count, then that many strings, appended to the entries held; the selection is not stored.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "Value", "Min", "Max" and the text list "Strings".
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	void addString(const char16* text) override;
	virtual void addStringSorted(const char16* text);
	void addStrings(const char16** texts) override;
	// False outside the list; a different text replaces the entry.
	bool setStringAt(int32 index, const char16* text) override;
	// Raises a selected index by one so that it stays on its entry.
	virtual void prependString(const char16* text);
	// At 0..count; the selection is not adjusted.
	virtual bool insertString(int32 index, const char16* text);
	virtual void removeAllStrings();
	virtual bool removeStringAt(int32 index);
	int32 getCount() override;
	const char16* getStringAt(int32 index) override;
	void removeAllStringsInterface() override { removeAllStrings(); }
	bool removeStringAtInterface(int32 index) override { return removeStringAt(index); }
	bool containsString(const char16* text) override { return indexOfString(text) >= 0; }

	int32 indexOfString(const char16* text) const;
	CmString* getEntry(int32 index) const;
	void copyStringsTo(CmContainer& target) const;
	// Selects the first entry equal to the text (and tells the target), unless it is selected already.
	void selectString(const char16* text);

	void getValueText(String& text) override;
	void setValueFromText(const char16* text) override;

protected:
	void rangeFollowsList();

	CmLinkedList strings;
};

class RecentStringListValue : public StringListValue
{
public:
	RecentStringListValue() = default;
	RecentStringListValue(const RecentStringListValue& other) = default;

	MORV_TYPE_TEST(RecentStringListValue, StringListValue)
	MORV_DECLARE_CLASS_RECORD
	RecentStringListValue* clone() const override { return new RecentStringListValue(*this); }

	// "Max Recent" besides the list's attributes.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	// The text goes first; an equal entry is taken out, and a full list drops its last entry.
	void addString(const char16* text) override;
	// Drops entries from the end down to n.
	virtual void setMaxRecent(int32 n);
	int32 getMaxRecent() const { return maxRecent; }

protected:
	int32 maxRecent = 5;
};

} // namespace Binding
} // namespace Morvellan
