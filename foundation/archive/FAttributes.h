// The general attribute set in which persistent objects and components store themselves by name:
// entries in insertion order, looked up by a linear walk that takes the first entry of a name.
#pragma once

#include "foundation/base/objects/IAttributes.h"
#include "foundation/base/containers/CmArray.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/services/FAttributeList.h"
#include "foundation/services/FStrIDAttributeList.h"
#include "foundation/services/FStringIDAttribute.h"

namespace Morvellan {

class FAttrList;
class FVariant;
class String;

class FAttributes : public CmObject, public IAttributes2
{
public:
	using EntryList = FAttributeList<FStringIDAttribute, const char8*, CmArray>;

	// Object ownership types of the setters.
	enum : int32
	{
		kNotOwned = 0,
		kAdopt = 1, // the set takes over the caller's reference
		kShare = 2  // the set adds a reference of its own
	};

	// Empty, with no entry array yet.
	FAttributes() = default;
	// A deep copy: every entry not marked as never copied, owned values cloned.
	FAttributes(const FAttributes& other);
	FAttributes& operator=(const FAttributes&) = delete;
	~FAttributes() override = default;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(FAttributes, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Appends the entries read to those held; references are resolved within what was read.
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// Both make the two sets share one entry array: a change through either is seen by both.
	bool storeAttributes(FAttributes& target) override;
	bool restoreAttributes(FAttributes& source) override;
	FAttributes* clone() const override { return new FAttributes(*this); }

	// IAttributes2
	tresult set(const char8* attributeId, const FVariant& value) override;
	tresult get(const char8* attributeId, FVariant& value) override;
	tresult queue(const char8* listId, const FVariant& value) override;
	tresult unqueue(const char8* listId, FVariant& value) override;
	int32 getQueueItemCount(const char8* listId) override;
	tresult resetQueue(const char8* listId) override;
	tresult resetAllQueues() override;
	tresult setBinaryData(const char8* attributeId, void* data, int32 size, bool copyBytes) override;
	tresult getBinaryData(const char8* attributeId, void* data, int32 size) override;
	int32 getBinaryDataSize(const char8* attributeId) override;
	int32 countAttributes() override;
	const char8* getAttributeName(int32 index) override;

	// Setters: the first entry of the name gets the value, else a new entry is appended.
	bool setInt(const char8* name, int64 value);
	bool setFloat(const char8* name, double value);
	// keepReference 0 copies the text; otherwise the caller keeps it valid while the set uses it.
	// A null text removes the first entry of the name and answers false.
	bool setString8(const char8* name, const char8* text, int32 keepReference = 0);
	bool setString16(const char8* name, const char16* text, int32 keepReference = 0);
	// In the string's own width.
	bool setString(const char8* name, const String& text, int32 keepReference = 0);
	// A null object stores nothing.
	bool setObject(const char8* name, CmObject* object, int32 ownership);
	// A null object removes the first entry of the name.
	bool setObjectValue(const char8* name, CmObject* object, int32 ownership);
	bool setBinaryData(const char8* name, const void* data, int32 size, bool copyBytes);
	// The object stores itself into a new nested set kept under the name when it agrees.
	bool storeObject(const char8* name, CmObject* object);
	// The same, appended to the sub-list of the name; with detach the new set is detached first.
	bool queueObject(const char8* name, CmObject* object, bool detach = false);

	// List builders: append to the list of the name, making it when the name holds none.
	bool addInt(const char8* name, int64 value);
	bool addFloat(const char8* name, double value);
	// Refuses to add to a list whose text ownership differs from copyText.
	bool addString(const char8* name, const char16* text, bool copyText = true);
	bool addString8(const char8* name, const char8* text);
	// Refuses to add to a list of the other ownership. No reference is added.
	bool addObject(const char8* name, CmObject* object, bool owned);
	// The sub-list adopts the set.
	bool addAttributes(const char8* name, FAttributes* attributes);

	// Getters: false or null, and outputs unchanged, when absent or of another kind.
	bool getInt(const char8* name, int64& value);
	bool getInt8(const char8* name, int8& value);
	bool getUInt8(const char8* name, uint8& value);
	bool getInt16(const char8* name, int16& value);
	bool getUInt16(const char8* name, uint16& value);
	bool getInt32(const char8* name, int32& value);
	bool getUInt32(const char8* name, uint32& value);
	bool getInt64(const char8* name, int64& value);
	bool getUInt64(const char8* name, uint64& value);
	bool getBool(const char8* name, bool& value);
	int64 getIntValue(const char8* name);
	bool getFloat(const char8* name, double& value);
	bool getFloat32(const char8* name, float& value);
	float getFloatValue(const char8* name);
	bool getString(const char8* name, String& text);
	// Owned by the entry.
	const char8* getString8(const char8* name);
	const char16* getString16(const char8* name);
	// With a reference added for the caller; archived records give the object they stand for.
	CmObject* getObject(const char8* name, const char8* expectedClass = nullptr);
	// No reference added.
	FAttributes* getAttributes(const char8* name);
	FAttributes* getInstanceAttributes(const char8* name);
	bool restoreObject(const char8* name, CmObject* object);
	const void* getBinaryDataPointer(const char8* name);
	bool hasAttribute(const char8* name);
	bool remove(const char8* name);
	bool clear();

	// List readers: at the end of a list the read fails once and the position returns to 0.
	bool getNextInt(const char8* name, int64& value);
	bool getNextInt32(const char8* name, int32& value);
	bool getNextInt16(const char8* name, int16& value);
	bool getNextFloat(const char8* name, double& value);
	bool getNextString(const char8* name, String& text);
	// With a reference added; a null item or one of another class is consumed and null answered.
	CmObject* getNextObject(const char8* name, const char8* expectedClass = nullptr);
	// With a reference added.
	FAttributes* getNextAttributes(const char8* name);
	bool restoreNextObject(const char8* name, CmObject* object);
	FAttributes* getNextInstanceAttributes(const char8* name, const char8* className = nullptr);
	// Every read position in the tree back to 0.
	void rewindLists();

	// Paths name nested sets by their entry names separated by '|'; sub-lists and lists of
	// archived records are searched item by item under their entry's name.
	FAttributes* findAttributesByPath(const char8* path);
	// The integer, float or text (a pointer owned by the entry) at the end of the path.
	bool getValueByPath(const char8* path, FVariant& value);

	// Replaces every object held in the tree by instance records and gives borrowed texts and
	// buffers copies of their own; false at the first object that refuses to store itself.
	bool detachObjects();

	// Extra values of keyed lists as a nested set under a name ("Additional Attributes" for null). The
	// nested set borrows texts and objects from the source list.
	bool writeAdditionalAttributes(const FIntIDAttributeList& source, const char8* name = nullptr);
	bool writeAdditionalAttributes(const FStrIDAttributeList& source, const char8* name = nullptr);
	bool readAdditionalAttributes(FIntIDAttributeList& target, const char8* name = nullptr, bool keepExisting = false);
	bool readAdditionalAttributes(FStrIDAttributeList& target, const char8* name = nullptr, bool keepExisting = false);

	// The entry array, null while the set never held an entry.
	CmArray* getEntryArray() const { return entries.getArray(); }
	FStringIDAttribute* entryAt(int32 index) const;
	FStringIDAttribute* findEntry(const char8* name) const { return entries.findValue(name); }
	// Appends without looking for the name: readers keep repeated names.
	FStringIDAttribute* appendEntry(const char8* name);

	// The object of an entry: an object value, or a CmObject behind an interface value. No reference.
	static CmObject* objectOf(FStringIDAttribute* entry);

private:
	template <class List>
	List* listOf(const char8* name) const;
	template <class List, class Make>
	List* listForAdding(const char8* name, Make make);
	bool storeObjectEntry(const char8* name, CmObject* object, int32 ownership, bool removeOnNull);

	EntryList entries;
};

} // namespace Morvellan
