// A temporary folder for file-system tests, with HOME and the XDG folders pointed inside it so
// that nothing reaches the real home folder; removed again at the end of the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Morvellan::TestSupport {

class TempFolder
{
public:
	explicit TempFolder(const char* base = nullptr)
	{
		std::string pattern = std::string(base ? base : "/tmp") + "/fs-test-XXXXXX";
		if (::mkdtemp(pattern.data()))
			root = pattern;
		std::filesystem::create_directories(root + "/home");
		::setenv("HOME", (root + "/home").c_str(), 1);
		::setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
		::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
	}
	~TempFolder()
	{
		std::error_code ignored;
		if (!root.empty())
			std::filesystem::remove_all(root, ignored);
	}
	bool valid() const { return !root.empty(); }
	std::string operator/(const std::string& relative) const { return root + "/" + relative; }

	std::string root;
};

inline void writeFile(const std::string& path, const std::string& content)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Morvellan::TestSupport
