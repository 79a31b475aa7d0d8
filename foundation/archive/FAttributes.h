// The general attribute set in which persistent objects store themselves by name; only its name, for
// code that passes it on by reference.
#pragma once

namespace Morvellan {

class FAttributes;

} // namespace Morvellan
