// The core layer's 8-bit (UTF-8) text.
#pragma once

#include <string>

namespace Morvellan::Core {

using String = std::string;

} // namespace Morvellan::Core
