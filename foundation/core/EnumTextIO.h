// Enumerations written to and read from text by name: a table indexed by value, or two hash maps for
// sparse values and several names per value.
#pragma once

#include "foundation/core/Serializer.h"
#include "foundation/core/TypeRegistry.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvellan::Core {

class EnumTextIOBase : public TextIO
{
public:
	explicit EnumTextIOBase(size_t count) : names(count) {}
	EnumTextIOBase(const EnumTextIOBase&) = delete;
	EnumTextIOBase& operator=(const EnumTextIOBase&) = delete;

	// Names are static texts that outlive the table.
	void setName(size_t index, std::string_view name)
	{
		if (index < names.size())
			names[index] = name;
	}
	// Exact: same length and bytes; the lowest index wins.
	bool findIndex(std::string_view text, size_t& index) const
	{
		for (size_t i = 0; i < names.size(); ++i)
			if (names[i] == text)
			{
				index = i;
				return true;
			}
		return false;
	}
	// False for an empty name and for an index outside the table (never read past it).
	bool nameOf(size_t index, String& out) const
	{
		if (index >= names.size())
			return false;
		out.assign(names[index]);
		return !names[index].empty();
	}

private:
	std::vector<std::string_view> names;
};

template <class T, size_t N>
class EnumTextIO final : public EnumTextIOBase
{
public:
	EnumTextIO() : EnumTextIOBase(N) {}
	bool read(void* object, StringView& text) override
	{
		size_t index = 0;
		if (!findIndex(text.view(), index))
			return false;
		*static_cast<T*>(object) = static_cast<T>(index);
		return true;
	}
	bool write(const void* object, String& out) override
	{
		return nameOf(static_cast<uint32_t>(*static_cast<const T*>(object)), out);
	}
};

class EnumTextMapIOBase : public TextIO
{
public:
	EnumTextMapIOBase()
	{
		byName.max_load_factor(1.0f);
		byValue.max_load_factor(1.0f);
	}
	EnumTextMapIOBase(const EnumTextMapIOBase&) = delete;
	EnumTextMapIOBase& operator=(const EnumTextMapIOBase&) = delete;

	// Without replace, the first name added for a value writes it and every name reads back its first value.
	void addName(uint64_t value, std::string_view name, bool replace)
	{
		if (replace)
		{
			byName[name] = value;
			byValue[value] = name;
			return;
		}
		byName.emplace(name, value);
		byValue.emplace(value, name);
	}
	bool findValue(std::string_view name, uint64_t& value) const
	{
		auto found = byName.find(name);
		if (found == byName.end())
			return false;
		value = found->second;
		return true;
	}
	bool nameOf(uint64_t value, String& out) const
	{
		auto found = byValue.find(value);
		if (found == byValue.end())
			return false;
		out.assign(found->second);
		return !found->second.empty();
	}

private:
	std::unordered_map<std::string_view, uint64_t, Fnv1a> byName;
	std::unordered_map<uint64_t, std::string_view> byValue;
};

} // namespace Morvellan::Core
