// Abstract base of the classic object containers: the ownership mode that decides who holds the
// elements' references, the operations every container answers, and the containers' binary form.
#pragma once

#include "foundation/base/objects/CmObject.h"

#include <vector>

namespace Morvellan {

class CmIterator;

// A test on one element, for the walking helpers of the containers.
class CmPredicate
{
public:
	virtual ~CmPredicate() = default;
	virtual bool test(CmObject* element) = 0;
};

class CmContainer : public CmObject
{
public:
	// Ownership modes: who holds the references to the elements.
	enum : int16
	{
		kNotOwned = 0, // the container adds and releases nothing
		kOwned = 1,    // the container takes over the caller's reference, releases on removal, clones on copy
		kShared = 2    // the container adds a reference on insertion and releases it on removal
	};

	CmContainer() = default;
	~CmContainer() override = default;

	MORV_TYPE_TEST(CmContainer, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// The ownership mode (int16), the total (int32), then every element as an object record in
	// iteration order. Reading adds the elements to those already held and takes the mode last; a
	// mode other than 0, 1 and 2 is refused before any element is read, and a failed read in mode 0
	// gives back the elements it had added (nobody else would release them).
	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	// "ownership" (only when not 0) and the object list "obj" in iteration order. Restoring adds the
	// objects to those already held and takes the mode last, as reading does; an unknown mode is
	// refused.
	bool storeAttributes(FAttributes& attributes) override;
	bool restoreAttributes(FAttributes& attributes) override;

	// The count field: the number of elements in most containers, the capacity in arrays.
	virtual int32 count() const;
	// The number of elements.
	virtual int32 total() const;
	virtual bool isEmpty() const;
	virtual bool add(CmObject* object) = 0;
	virtual bool remove(CmObject* object) = 0;
	// Removes the iterator's current element; the iterator must be re-positioned afterwards.
	virtual bool removeCurrent(CmIterator* iterator) = 0;
	virtual bool removeAt(int32 index) = 0;
	virtual void removeAll() = 0;
	virtual CmObject* at(int32 index) const;
	// The first element that the given object finds equal (the argument is asked, not the element).
	virtual CmObject* find(CmObject* object) const;
	virtual bool contains(CmObject* object) const;
	// Whether an element is that very address.
	virtual bool containsPointer(const void* address) const;
	virtual int32 occurrencesOf(CmObject* object) const;
	// Position in iteration order of the first element the given object finds equal; -1 when none.
	virtual int32 indexOf(CmObject* object) const;
	// A new iterator on the first element, owned and deleted by the caller.
	virtual CmIterator* newIterator() const = 0;
	// Takes the other's ownership mode, then adds its elements (clones of them in owned mode).
	virtual void copyFrom(const CmContainer* other);

	int16 getOwnership() const { return ownership; }
	// Changing the mode while elements are held does not touch their references.
	void setOwnership(int16 mode) { ownership = mode; }

	// Adds every element of the other container, clones in owned mode; keeps this container's mode.
	bool addAll(const CmContainer* other);
	// Adds every element so that, with addReference, each gains exactly one reference for this
	// container whatever its mode; without, the container takes over the caller's references.
	bool addAll(const CmContainer* other, bool addReference);
	// Adds the elements not held by address (addAllMissing) or by equality (addAllMissingEqual).
	void addAllMissing(const CmContainer* other);
	void addAllMissingEqual(const CmContainer* other);
	// Removes each element of the other container by address.
	bool removeAll(const CmContainer* other);
	// Removes, for each element of the other container, every element found equal to it.
	void removeAllEqual(const CmContainer* other);
	// A new linked list (not owning, owned by the caller) of the elements equal to the given object.
	CmContainer* selectEqual(CmObject* given) const;

	// Tests each element in order; stops at the first false.
	void forEach(CmPredicate& predicate) const;
	CmObject* findFirst(CmPredicate& predicate) const;
	CmObject* findLast(CmPredicate& predicate) const;
	// Adds the accepted elements to target; true when at least one was added.
	bool collect(CmPredicate& predicate, CmContainer* target) const;

	// The mode alone, as a 16-bit integer.
	bool writeOwnership(FArchive& archive) const;
	bool readOwnership(FArchive& archive);

protected:
	// A copy starts empty in mode 0; the concrete copy constructors fill it through copyFrom.
	CmContainer(const CmContainer& other) : CmObject(other) {}
	CmContainer& operator=(const CmContainer&) { return *this; }

	// Called after each insertion and on each removal, also when emptying or destroying.
	void retainElement(CmObject* element) const
	{
		if (element && ownership == kShared)
			element->addRef();
	}
	void releaseElement(CmObject* element) const;
	// What is added for an element of another container: a clone in owned mode, else the element.
	// A clone that the container then refuses is released again by addCopyOf.
	bool addCopyOf(CmObject* element);
	// The elements of a container as they are now, so that a helper may change this container (or
	// the other one, when both are the same) while it works through them.
	static std::vector<CmObject*> snapshot(const CmContainer* container);

	int32 countField = 0;
	int16 ownership = kNotOwned;
};

} // namespace Morvellan
