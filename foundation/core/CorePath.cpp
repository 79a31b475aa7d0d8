// Paths, URIs and Base64.
#include "foundation/core/CorePath.h"

#include <array>

namespace Morvellan::Core {

void Path::assign(std::string_view value)
{
	text.assign(value);
	for (char& c : text)
		if (c == '\\')
			c = '/';
}

String URI::toString() const
{
	String out;
	if (!scheme.empty())
		out += scheme + ":";
	if (hasAuthority)
		out += "//" + authority;
	out += path;
	if (hasQuery)
		out += "?" + query;
	if (hasFragment)
		out += "#" + fragment;
	return out;
}

bool URI::parse(std::string_view text)
{
	auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
	while (!text.empty() && isSpace(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && isSpace(text.back()))
		text.remove_suffix(1);
	*this = URI();
	// scheme: letters, digits, '+', '-', '.' before the first ':' that precedes any '/', '?' or '#'.
	size_t colon = text.find_first_of(":/?#");
	if (colon != std::string_view::npos && colon > 0 && text[colon] == ':')
	{
		scheme.assign(text.substr(0, colon));
		text.remove_prefix(colon + 1);
	}
	if (text.substr(0, 2) == "//")
	{
		text.remove_prefix(2);
		const size_t end = text.find_first_of("/?#");
		authority.assign(text.substr(0, end));
		hasAuthority = true;
		text.remove_prefix(end == std::string_view::npos ? text.size() : end);
	}
	const size_t hash = text.find('#');
	if (hash != std::string_view::npos)
	{
		fragment.assign(text.substr(hash + 1));
		hasFragment = true;
		text = text.substr(0, hash);
	}
	const size_t question = text.find('?');
	if (question != std::string_view::npos)
	{
		query.assign(text.substr(question + 1));
		hasQuery = true;
		text = text.substr(0, question);
	}
	path.assign(text);
	return true;
}

bool URI::operator==(const URI& other) const
{
	return scheme == other.scheme && authority == other.authority && path == other.path && query == other.query &&
	       fragment == other.fragment;
}

} // namespace Morvellan::Core

namespace Morvellan {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

Core::String base64Encode(const uint8_t* bytes, size_t count)
{
	Core::String out;
	out.reserve((count + 2) / 3 * 4);
	for (size_t i = 0; i < count; i += 3)
	{
		const uint32_t chunk = (uint32_t(bytes[i]) << 16) | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0) |
		                       (i + 2 < count ? uint32_t(bytes[i + 2]) : 0);
		out += kAlphabet[chunk >> 18 & 63];
		out += kAlphabet[chunk >> 12 & 63];
		out += i + 1 < count ? kAlphabet[chunk >> 6 & 63] : '=';
		out += i + 2 < count ? kAlphabet[chunk & 63] : '=';
	}
	return out;
}

bool base64Decode(std::string_view text, std::vector<uint8_t>& out)
{
	static const std::array<int8_t, 256> values = [] {
		std::array<int8_t, 256> table;
		table.fill(-1);
		for (int i = 0; i < 64; ++i)
			table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
		return table;
	}();
	if (text.size() % 4 != 0)
		return false;
	std::vector<uint8_t> decoded;
	decoded.reserve(text.size() / 4 * 3);
	for (size_t i = 0; i < text.size(); i += 4)
	{
		const bool last = i + 4 == text.size();
		int pad = 0;
		uint32_t chunk = 0;
		for (size_t k = 0; k < 4; ++k)
		{
			const char c = text[i + k];
			if (c == '=' && last && k >= 2)
			{
				++pad;
				chunk <<= 6;
				continue;
			}
			const int8_t v = values[static_cast<unsigned char>(c)];
			if (v < 0 || pad)
				return false;
			chunk = chunk << 6 | static_cast<uint32_t>(v);
		}
		decoded.push_back(static_cast<uint8_t>(chunk >> 16));
		if (pad < 2)
			decoded.push_back(static_cast<uint8_t>(chunk >> 8));
		if (pad < 1)
			decoded.push_back(static_cast<uint8_t>(chunk));
	}
	out = std::move(decoded);
	return true;
}

} // namespace Morvellan
