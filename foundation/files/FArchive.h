// The binary object archive through which persistent objects write and read themselves.
// The archive itself belongs to the files area and is still to come; persistent classes only pass
// it on by reference, so its name is all they need here.
#pragma once

namespace Morvellan {

class FArchive;

} // namespace Morvellan
