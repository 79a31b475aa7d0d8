// The version text of the expat interface that the expat-based readers are written against.
#pragma once

namespace Morvellan::Xml {

inline constexpr char kExpatVersion[] = "expat_2.1.0";

} // namespace Morvellan::Xml
