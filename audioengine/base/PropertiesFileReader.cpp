#include "audioengine/base/PropertiesFileReader.h"

#include "foundation/system/ProgramInfo.h"
#include "foundation/thread/Logging.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Morvellan::AudioEngine {

namespace {

const Logging::LogCategory kReaderCategory{"Morvellan::AudioEngine::Util::PropertiesFileReader"};

bool isBreak(char c)
{
	return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
	return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> PropertiesFileReader::splitLines(std::string_view text)
{
	std::vector<std::string> lines;
	size_t position = 0;
	while (position < text.size())
	{
		while (position < text.size() && isBreak(text[position]))
			++position;
		if (position >= text.size())
			break;
		size_t end = position;
		while (end < text.size() && !isBreak(text[end]))
			++end;
		size_t first = position;
		size_t last = end;
		while (first < last && isBlank(text[first]))
			++first;
		while (last > first && isBlank(text[last - 1]))
			--last;
		lines.emplace_back(text.substr(first, last - first));
		position = end;
	}
	return lines;
}

std::vector<std::string> PropertiesFileReader::readLines(const std::string& fileName) const
{
	const std::string& folder = System::getProgramInfo().preferencesFolder;
	// Without a settings folder there is no file: never fall back to the working directory.
	if (folder.empty())
		return {};
	const std::filesystem::path path = std::filesystem::path(folder) / fileName;
	std::error_code ignored;
	std::filesystem::create_directories(folder, ignored);
	Logging::logf<Logging::LogLevel::Info>(Logging::getLogger(kReaderCategory), __FILE__, __func__, __LINE__,
	                                       "audioengine.properties file path %s\n", path.c_str());
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return {};
	const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	return splitLines(text);
}

} // namespace Morvellan::AudioEngine
