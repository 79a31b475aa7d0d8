// Hash and equality of integer keys: the key itself, and ==.
#pragma once

#include <cstddef>

namespace Morvellan::Core {

template <typename K>
struct Hash
{
    std::size_t operator()(const K& key) const { return static_cast<std::size_t>(key); }
};

template <typename K>
struct IsEqual
{
    bool operator()(const K& a, const K& b) const { return a == b; }
};

} // namespace Morvellan::Core
