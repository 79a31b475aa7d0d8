// Writing seed files for the fuzz targets: <root>/<target>/<name>.
#pragma once

#include "foundation/stream/FMemoryStream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Morvellan::Fuzz {

inline void writeSeed(const std::string& root, const char* target, const std::string& name, const std::vector<uint8>& bytes)
{
	std::filesystem::path folder = std::filesystem::path(root) / target;
	std::filesystem::create_directories(folder);
	std::ofstream out(folder / name, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8> contentsOf(FMemoryStream& stream, std::vector<uint8> prefix = {})
{
	prefix.insert(prefix.end(), stream.getData(), stream.getData() + stream.getSize());
	return prefix;
}

inline std::vector<uint8> bytesOf(const std::string& text, std::vector<uint8> prefix = {})
{
	prefix.insert(prefix.end(), text.begin(), text.end());
	return prefix;
}

} // namespace Morvellan::Fuzz
