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
#include "foundation/base/text/CmString.h"
#include "foundation/base/time/CmDate.h"
#include "foundation/base/time/CmTime.h"
#include "foundation/path/FFileType.h"
#include "foundation/path/FNPath.h"
#include "foundation/path/FPath.h"
#include "foundation/path/FUrl.h"
#include "foundation/stream/FMemoryStream.h"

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

} // namespace Morvellan::Fuzz
