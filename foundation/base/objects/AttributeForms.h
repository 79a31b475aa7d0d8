// The attribute forms of the base classes reach the attribute set only through its IAttributes face,
// so that base needs no link to the attribute archives that implement the set.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class CmObject;
class FAttributes;
class IAttributes;
class String;

namespace AttributeForms {

// The integer entry of the name, added or replaced.
bool setInt(FAttributes& attributes, const char8* name, int64 value);
// An integer entry, a number entry cut toward zero or a text holding a whole number; false and value
// unchanged when absent or of another kind.
bool getInt(FAttributes& attributes, const char8* name, int64& value);

// The text in the string's own width, copied.
bool setText(FAttributes& attributes, const char8* name, const String& text);
// The text of the name in the width it was stored in; false when absent or not a text.
bool getText(FAttributes& attributes, const char8* name, String& text);

// The set refers to the object without holding it; a null object stores nothing.
bool setObject(FAttributes& attributes, const char8* name, CmObject* object);
// With a reference for the caller; null when absent or not a persistent object.
CmObject* getObject(FAttributes& attributes, const char8* name);

// The set holds a reference of its own; a null object stores nothing.
bool setHeldObject(FAttributes& attributes, const char8* name, CmObject* object);

// A new empty attribute set made through the class factory, as a persistent object with one reference for the
// caller; null when no attribute set class is registered (the archive library is not linked).
CmObject* newAttributes();
// The nested attribute set of the name with a reference for the caller; null when absent or not a set.
CmObject* getAttributes(FAttributes& attributes, const char8* name);
// The set's face for components, with a reference for the caller; null for an object that is not a set.
IAttributes* faceOfSet(CmObject* set);

// Appended to the object list of the name, which refers to it without holding it.
bool addObject(FAttributes& attributes, const char8* name, CmObject* object);
// The next object of that list with a reference for the caller; null at its end.
CmObject* getNextObject(FAttributes& attributes, const char8* name);

// A block of bytes, copied.
bool setBinary(FAttributes& attributes, const char8* name, const void* data, int32 size);
// The size of the block of the name, 0 when there is none.
int32 getBinarySize(FAttributes& attributes, const char8* name);
// Copies size bytes of the block; false when it is missing or smaller.
bool getBinary(FAttributes& attributes, const char8* name, void* data, int32 size);

// A number entry, or an integer entry taken as a number; false and value unchanged otherwise.
bool setFloat(FAttributes& attributes, const char8* name, double value);
bool getFloat(FAttributes& attributes, const char8* name, double& value);

} // namespace AttributeForms

} // namespace Morvellan
