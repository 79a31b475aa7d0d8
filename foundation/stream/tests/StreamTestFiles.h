// Test helpers: a private temporary folder, file contents, and a memory stream that records the
// transfers its users make.
#pragma once

#include "foundation/stream/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace StreamTest {

class TempFolder
{
public:
	TempFolder()
	{
		std::string pattern = (std::filesystem::path(::testing::TempDir()) / "streamXXXXXX").string();
		char* made = ::mkdtemp(pattern.data());
		path = made ? made : "";
	}
	~TempFolder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
	std::string file(const char* name) const { return (std::filesystem::path(path) / name).string(); }

	std::string path;
};

inline std::vector<Morvellan::uint8> readFile(const std::string& name)
{
	std::ifstream in(name, std::ios::binary);
	return std::vector<Morvellan::uint8>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& name, const std::vector<Morvellan::uint8>& bytes)
{
	std::ofstream out(name, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Logs every raw transfer as (position, count) so tests can see block sizes and alignment.
class RecordingStream : public Morvellan::FMemoryStream
{
public:
	struct Transfer
	{
		Morvellan::int64 position;
		Morvellan::int64 count;
		bool operator==(const Transfer& other) const { return position == other.position && count == other.count; }
	};

	Morvellan::int64 readRaw(void* buffer, Morvellan::int64 count) override
	{
		reads.push_back({tell(), count});
		return FMemoryStream::readRaw(buffer, count);
	}
	Morvellan::int64 writeRaw(const void* buffer, Morvellan::int64 count) override
	{
		writes.push_back({tell(), count});
		return FMemoryStream::writeRaw(buffer, count);
	}

	std::vector<Transfer> reads;
	std::vector<Transfer> writes;
};

} // namespace StreamTest
