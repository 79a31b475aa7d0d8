// The container operations written once over the container's own iterator, the ownership rule and
// the container's class record.
#include "foundation/base/CmContainer.h"

#include "foundation/base/CmIterator.h"
#include "foundation/base/CmLinkedList.h"

#include <memory>

namespace Morvellan {

MetaClass CmContainer::metaClassRecord("CmContainer", nullptr, nullptr, &CmObject::metaClassRecord, 0);

std::vector<CmObject*> CmContainer::snapshot(const CmContainer* container)
{
	std::vector<CmObject*> elements;
	if (!container)
		return elements;
	std::unique_ptr<CmIterator> it(container->newIterator());
	if (!it)
		return elements;
	while (!it->done())
		elements.push_back(it->next());
	return elements;
}

int32 CmContainer::count() const
{
	return countField;
}

int32 CmContainer::total() const
{
	return countField;
}

bool CmContainer::isEmpty() const
{
	return countField == 0;
}

CmObject* CmContainer::at(int32 index) const
{
	if (index < 0 || index >= count())
		return nullptr;
	std::unique_ptr<CmIterator> it(newIterator());
	for (int32 i = 0; i < index && !it->done(); ++i)
		it->next();
	return it->current();
}

CmObject* CmContainer::find(CmObject* object) const
{
	if (!object)
		return nullptr;
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		CmObject* element = it->next();
		if (object->isEqual(element))
			return element;
	}
	return nullptr;
}

bool CmContainer::contains(CmObject* object) const
{
	return find(object) != nullptr;
}

bool CmContainer::containsPointer(const void* address) const
{
	if (!address)
		return false;
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		if (it->next() == address)
			return true;
	}
	return false;
}

int32 CmContainer::occurrencesOf(CmObject* object) const
{
	if (!object)
		return 0;
	int32 found = 0;
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		if (object->isEqual(it->next()))
			++found;
	}
	return found;
}

int32 CmContainer::indexOf(CmObject* object) const
{
	if (!object)
		return -1;
	int32 index = 0;
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		if (object->isEqual(it->next()))
			return index;
		++index;
	}
	return -1;
}

void CmContainer::copyFrom(const CmContainer* other)
{
	if (!other)
		return;
	ownership = other->ownership;
	for (CmObject* element : snapshot(other))
		addCopyOf(element);
}

bool CmContainer::addAll(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
		addCopyOf(element);
	return true;
}

bool CmContainer::addAll(const CmContainer* other, bool addReference)
{
	for (CmObject* element : snapshot(other))
	{
		if (!add(element))
			continue;
		if (addReference && ownership != kShared)
			element->addRef();
		else if (!addReference && ownership == kShared)
			element->release();
	}
	return true;
}

void CmContainer::addAllMissing(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
	{
		if (!containsPointer(element))
			addCopyOf(element);
	}
}

void CmContainer::addAllMissingEqual(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
	{
		if (!contains(element))
			addCopyOf(element);
	}
}

bool CmContainer::removeAll(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
		remove(element);
	return true;
}

void CmContainer::removeAllEqual(const CmContainer* other)
{
	for (CmObject* element : snapshot(other))
	{
		// A container that finds an element but will not remove it must not keep us here forever.
		while (CmObject* found = find(element))
		{
			if (!remove(found))
				break;
		}
	}
}

CmContainer* CmContainer::selectEqual(CmObject* given) const
{
	auto* selection = new CmLinkedList;
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		CmObject* element = it->next();
		if (element->isEqual(given))
			selection->add(element);
	}
	return selection;
}

void CmContainer::forEach(CmPredicate& predicate) const
{
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		if (!predicate.test(it->next()))
			break;
	}
}

CmObject* CmContainer::findFirst(CmPredicate& predicate) const
{
	std::unique_ptr<CmIterator> it(newIterator());
	while (!it->done())
	{
		CmObject* element = it->next();
		if (predicate.test(element))
			return element;
	}
	return nullptr;
}

CmObject* CmContainer::findLast(CmPredicate& predicate) const
{
	std::unique_ptr<CmIterator> it(newIterator());
	it->last();
	while (!it->done())
	{
		CmObject* element = it->previous();
		if (predicate.test(element))
			return element;
	}
	return nullptr;
}

bool CmContainer::collect(CmPredicate& predicate, CmContainer* target) const
{
	if (!target)
		return false;
	bool added = false;
	for (CmObject* element : snapshot(this))
	{
		if (predicate.test(element) && target->add(element))
			added = true;
	}
	return added;
}

void CmContainer::retainElement(CmObject* element) const
{
	if (element && ownership == kShared)
		element->addRef();
}

void CmContainer::releaseElement(CmObject* element) const
{
	if (element && (ownership == kOwned || ownership == kShared))
		element->release();
}

bool CmContainer::addCopyOf(CmObject* element)
{
	if (!element)
		return false;
	if (ownership != kOwned)
		return add(element);
	CmObject* copy = element->clone();
	if (!copy)
		return false;
	// A refused clone would otherwise be left with nobody holding it.
	if (!add(copy))
	{
		copy->release();
		return false;
	}
	return true;
}

} // namespace Morvellan
