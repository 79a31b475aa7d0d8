// Reads the engine's optional tuning file "audioengine.properties" from the program's settings folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Morvellan::AudioEngine {

class IFileReader
{
public:
	virtual ~IFileReader() = default;
	virtual std::vector<std::string> readLines(const std::string& fileName) const = 0;
};

class PropertiesFileReader final : public IFileReader
{
public:
	// The file's lines in the settings folder (made when missing); empty when the file cannot be opened.
	std::vector<std::string> readLines(const std::string& fileName) const override;

	// A run of carriage returns and line feeds is one break, so empty lines give nothing; blanks and tabs
	// are trimmed at both ends; the last line needs no break.
	static std::vector<std::string> splitLines(std::string_view text);
};

} // namespace Morvellan::AudioEngine
