// The persistent classes of the lower libraries, named once so that a fuzz target links them all and
// every one is registered with the class factory before the first input.
#pragma once

#include "foundation/base/containers/CmArray.h"
#include "foundation/base/containers/CmAssociation.h"
#include "foundation/base/containers/CmBTree.h"
#include "foundation/base/containers/CmBTreeDictionary.h"
#include "foundation/base/containers/CmDLinkedList.h"
#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/containers/CmQueue.h"
#include "foundation/base/containers/CmStack.h"
#include "foundation/base/memory/CmBuffer.h"
#include "foundation/base/objects/CmIterator.h"
#include "foundation/base/text/CmString.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/FPath.h"
#include "foundation/path/FUrl.h"
#include "foundation/stream/FMemoryStream.h"

#include <memory>
#include <set>
#include <vector>

namespace Morvellan::Fuzz {

inline const MetaClass* const kKnownClasses[] = {
    &CmArray::metaClassRecord,        &CmAssociation::metaClassRecord,  &CmBTree::metaClassRecord,
    &CmBTreeDictionary::metaClassRecord, &CmDLinkedList::metaClassRecord, &CmLinkedList::metaClassRecord,
    &CmOrderedArray::metaClassRecord, &CmQueue::metaClassRecord,        &CmStack::metaClassRecord,
    &CmBuffer::metaClassRecord,       &CmString::metaClassRecord,
    &CmDate::metaClassRecord,         &CmTime::metaClassRecord,         &FFileType::metaClassRecord,
    &FNPath::metaClassRecord,         &FPath::metaClassRecord,          &FUrl::metaClassRecord,
    &FMemoryStream::metaClassRecord,
};

// Gives back one reference to an object that a reader handed out, as its caller would: a container
// of mode 0 holds its elements by no reference of its own, so its caller releases them (and an
// entry's key and value) once per container.
inline void releaseRead(CmObject* object, std::set<CmObject*>& emptied, int32 depth = 0)
{
	if (!object)
		return;
	if (depth < 64 && object->isTypeOf("CmContainer", true))
	{
		auto* container = static_cast<CmContainer*>(object);
		if (container->getOwnership() == CmContainer::kNotOwned && emptied.insert(container).second)
		{
			std::vector<CmObject*> elements;
			std::unique_ptr<CmIterator> it(container->newIterator());
			while (it && !it->done())
				elements.push_back(it->next());
			it.reset();
			container->removeAll();
			for (CmObject* element : elements)
			{
				if (element && element->isTypeOf("CmAssociation", true))
				{
					auto* association = static_cast<CmAssociation*>(element);
					releaseRead(association->getKey(), emptied, depth + 1);
					releaseRead(association->getValue(), emptied, depth + 1);
					association->setKey(nullptr);
					association->setValue(nullptr);
				}
				releaseRead(element, emptied, depth + 1);
			}
		}
	}
	object->release();
}

} // namespace Morvellan::Fuzz
