// The general attribute set in which persistent objects store themselves by name.
// The set itself belongs to the attribute archives and is still to come; persistent classes only pass
// it on by reference, so its name is all they need here.
#pragma once

namespace Morvellan {

class FAttributes;

} // namespace Morvellan
