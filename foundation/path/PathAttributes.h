// Attribute-set access for the path library: values and nested lists reached only through the
// set's IAttributes face and the class factory, so the library needs no link to the attribute set.
#pragma once

#include "foundation/base/objects/BaseTypes.h"

namespace Morvellan {

class CmObject;
class FAttributes;
class String;

namespace PathAttributes {

// Texts are stored as UTF-16.
void setText(FAttributes& attributes, const char8* name, const String& text);
void setInt(FAttributes& attributes, const char8* name, int64 value);
// False, and the output unchanged, when the name is absent or holds another kind of value.
bool getText(FAttributes& attributes, const char8* name, String& text);
bool getInt(FAttributes& attributes, const char8* name, int64& value);

// The object stores itself into a new nested set kept under the name; false, and nothing kept,
// when it refuses or no attribute set can be made.
bool storeNested(FAttributes& attributes, const char8* name, CmObject& object);
// The object restores itself from the nested set under the name; false when there is none.
bool restoreNested(FAttributes& attributes, const char8* name, CmObject& object);

} // namespace PathAttributes

} // namespace Morvellan
