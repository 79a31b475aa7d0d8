// The binary object archive through which persistent objects write and read themselves; only its
// name, for code that passes it on by reference.
#pragma once

namespace Morvellan {

class FArchive;

} // namespace Morvellan
