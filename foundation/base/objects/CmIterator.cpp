// The operations every container iterator shares: seeking, skipping and searching by equality.
#include "foundation/base/objects/CmIterator.h"

#include "foundation/base/objects/CmObject.h"

namespace Morvellan {

bool CmIterator::seek(const CmObject* object)
{
	first();
	while (!done())
	{
		if (current() == object)
			break;
		next();
	}
	return true;
}

CmObject* CmIterator::skip(int32 n)
{
	for (int32 i = 0; i < n; ++i)
		next();
	return current();
}

CmObject* CmIterator::skipBack(int32 n)
{
	for (int32 i = 0; i < n; ++i)
		previous();
	return current();
}

CmObject* CmIterator::findNext(CmObject* object)
{
	CmObject* found = nullptr;
	while (!done())
	{
		CmObject* element = current();
		if (element && element->isEqual(object))
		{
			found = element;
			break;
		}
		next();
	}
	next();
	return found;
}

CmObject* CmIterator::findPrevious(CmObject* object)
{
	CmObject* found = nullptr;
	while (!done())
	{
		CmObject* element = current();
		if (element && element->isEqual(object))
		{
			found = element;
			break;
		}
		previous();
	}
	previous();
	return found;
}

} // namespace Morvellan
