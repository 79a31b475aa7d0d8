// The container operations written once over the container's own iterator, the ownership rule and
// the container's class record.
#include "foundation/base/containers/CmContainer.h"

#include "foundation/base/objects/AttributeForms.h"
#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/objects/CmIterator.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/io/FStreamer.h"
#include "foundation/base/io/FArchive.h"
#include "foundation/base/io/IBStream.h"

#include <memory>
#include <vector>

namespace Morvellan {

MetaClass CmContainer::metaClassRecord("CmContainer", nullptr, nullptr, &CmObject::metaClassRecord, 0);

namespace {

// Every object record starts with a word of at least four bytes.
constexpr int64 kSmallestObjectRecord = 4;

// The bytes between the read position and the end, or -1 when the stream cannot say cheaply.
int64 bytesLeft(FArchive& archive)
{
	// Asked as an FObject, so that base needs nothing of the stream class itself.
	FObject* object = archive.getStreamObject();
	if (!object)
		return -1;
	ISizeableStream* sizeable = nullptr;
	if (object->queryInterface(ISizeableStream::iid, reinterpret_cast<void**>(&sizeable)) != resultOk || !sizeable)
		return -1;
	int64 size = -1;
	const bool known = sizeable->getStreamSize(size) == resultOk;
	sizeable->release();
	const int64 position = archive.getStreamer().tell();
	if (!known || position < 0 || size < position)
		return -1;
	return size - position;
}

bool isKnownOwnership(int16 mode)
{
	return mode == CmContainer::kNotOwned || mode == CmContainer::kOwned || mode == CmContainer::kShared;
}

// An element read from an archive and then refused (a dictionary's repeated key) has no other
// holder; an association holds no references of its own, so its key and value go with it.
void discardRead(CmObject* object)
{
	if (object->isTypeOf("CmAssociation", true))
	{
		auto* association = static_cast<CmAssociation*>(object);
		if (association->getKey())
			association->getKey()->release();
		if (association->getValue())
			association->getValue()->release();
		association->setKey(nullptr);
		association->setValue(nullptr);
	}
	object->release();
}

} // namespace

bool CmContainer::writeBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	if (!streamer.writeInt16(ownership) || !streamer.writeInt32(total()))
		return false;
	bool result = true;
	std::unique_ptr<CmIterator> it(newIterator());
	while (result && !it->done())
		result = archive.writeObject(it->next());
	return result;
}

bool CmContainer::readBinary(FArchive& archive)
{
	FStreamer& streamer = archive.getStreamer();
	int16 mode = 0;
	int32 stored = 0;
	// A record cut short before its count is a failure, not an empty container.
	if (!streamer.readInt16(mode))
	{
		ownership = kNotOwned;
		return false;
	}
	// A mode this program does not know would hold its elements by no rule at all.
	if (!isKnownOwnership(mode))
		return false;
	ownership = kNotOwned;
	if (!streamer.readInt32(stored))
	{
		ownership = mode;
		return false;
	}
	// A count the remaining bytes cannot hold is damage: only what is there is read.
	bool result = true;
	const int64 left = bytesLeft(archive);
	if (left >= 0 && stored > left / kSmallestObjectRecord)
	{
		stored = static_cast<int32>(left / kSmallestObjectRecord);
		result = false;
	}
	// In mode 0 while adding, the container takes over the reference the archive hands out.
	std::vector<CmObject*> taken;
	for (int32 i = 0; i < stored; ++i)
	{
		CmObject* object = archive.readObject("CmObject");
		if (!object)
		{
			result = false;
			break;
		}
		if (add(object))
			taken.push_back(object);
		else
			discardRead(object);
	}
	// A container of mode 0 never releases its elements: when its read fails, nobody would take
	// over the ones it already read.
	if (!result && mode == kNotOwned)
	{
		for (CmObject* object : taken)
		{
			// By address: an equal element held before the read stays.
			std::unique_ptr<CmIterator> it(newIterator());
			it->seek(object);
			if (!it->done() && removeCurrent(it.get()))
				discardRead(object);
		}
	}
	ownership = mode;
	return result;
}

bool CmContainer::storeAttributes(FAttributes& attributes)
{
	if (ownership != kNotOwned)
		AttributeForms::setInt(attributes, "ownership", ownership);
	bool result = true;
	std::unique_ptr<CmIterator> it(newIterator());
	while (result && !it->done())
		result = AttributeForms::addObject(attributes, "obj", it->next());
	return result;
}

bool CmContainer::restoreAttributes(FAttributes& attributes)
{
	int64 stored = 0;
	if (!AttributeForms::getInt(attributes, "ownership", stored))
		stored = kNotOwned;
	// As in the binary form: a mode this program does not know would hold the elements by no rule.
	if (stored != kNotOwned && stored != kOwned && stored != kShared)
		return false;
	const int16 mode = static_cast<int16>(stored);
	// In mode 0 while adding, the container takes over the reference each object is handed out with.
	ownership = kNotOwned;
	while (CmObject* object = AttributeForms::getNextObject(attributes, "obj"))
	{
		if (!add(object))
			discardRead(object);
	}
	ownership = mode;
	return true;
}

bool CmContainer::writeOwnership(FArchive& archive) const
{
	return archive.getStreamer().writeInt16(ownership);
}

bool CmContainer::readOwnership(FArchive& archive)
{
	int16 mode = 0;
	if (!archive.getStreamer().readInt16(mode) || !isKnownOwnership(mode))
		return false;
	ownership = mode;
	return true;
}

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
