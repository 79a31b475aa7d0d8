#include "foundation/console/FStdConsole.h"

#include <cstring>

namespace Morvellan {

MetaClass FStdConsole::metaClassRecord("FStdConsole", nullptr, nullptr, &FConsole::metaClassRecord, 0);

int32 FStdConsole::write(const char16* text)
{
	if (!text || !*text || !output)
		return 0;
	String converted(text);
	if (!converted.convertToMultiByte(kCodePageUTF8) && converted.isWide())
		converted.convertToNarrow(kCodePageDefault);
	const char8* bytes = converted.narrowText();
	const std::size_t count = std::strlen(bytes);
	return static_cast<int32>(std::fwrite(bytes, 1, count, output));
}

char16 FStdConsole::readChar()
{
	if (!input)
		return 0;
	char c = 0;
	if (std::fscanf(input, "%c", &c) != 1)
		return 0;
	return static_cast<char16>(static_cast<unsigned char>(c));
}

void FStdConsole::getSize(ConsoleSize& size)
{
	size = output ? ConsoleSize{80, 25} : ConsoleSize{};
}

void FStdConsole::clearLine(int32 row)
{
	write(u"\n");
	setCursorPosition(ConsolePoint{0, row});
}

int32 FStdConsole::vprintf(const char16* format, va_list args)
{
	if (!output)
		return 0;
	return FConsole::vprintf(format, args);
}

} // namespace Morvellan
