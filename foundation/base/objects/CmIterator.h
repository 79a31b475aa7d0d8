// The cursor that object containers hand out; the caller owns it and deletes it.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class CmObject;

// Not reference counted and not watching its container: removing the element it stands on requires
// re-positioning with first, last or seek before further use.
class CmIterator
{
public:
	virtual ~CmIterator() = default;

	// True when standing on no element (past either end, or the container is empty).
	virtual bool done() const = 0;
	// The element at the position, then one step forward (or back); null without moving when done.
	virtual CmObject* next() = 0;
	virtual CmObject* previous() = 0;
	virtual CmObject* current() const = 0;
	virtual void first() = 0;
	virtual void last() = 0;

	// Moves to the very object (identity, not equality); done when it is not in the container.
	// Always true.
	virtual bool seek(const CmObject* object);
	// n steps (none for n <= 0), then the element there.
	virtual CmObject* skip(int32 n);
	virtual CmObject* skipBack(int32 n);

	// From the current position, the first element that isEqual to object, or null at the end; the
	// iterator then steps once more, so a repeated call finds the following match.
	CmObject* findNext(CmObject* object);
	CmObject* findPrevious(CmObject* object);
};

} // namespace Morvellan
