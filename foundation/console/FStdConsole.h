// The console on the process's standard output and input. Colours are stored, not emitted; the cursor
// does not move.
#pragma once

#include "foundation/console/FConsole.h"

#include <cstdio>

namespace Morvellan {

class FStdConsole : public FConsole
{
public:
	FStdConsole() : output(stdout), input(stdin) {}
	// For tests and redirection; either may be null.
	FStdConsole(std::FILE* output, std::FILE* input) : output(output), input(input) {}
	FStdConsole(const FStdConsole& other) : FConsole(other), output(other.output), input(other.input) {}

	MORV_TYPE_TEST(FStdConsole, FConsole)
	MORV_DECLARE_CLASS_RECORD

	FStdConsole* clone() const override { return new FStdConsole(*this); }

	// UTF-8 bytes in one call; answers their count.
	int32 write(const char16* text) override;
	char16 readChar() override;
	void getSize(ConsoleSize& size) override;
	void clearLine(int32 row) override;
	void getCursorPosition(ConsolePoint& point) override { point = ConsolePoint{}; }
	bool isAvailable() const override { return output != nullptr; }
	int32 vprintf(const char16* format, va_list args) override;

private:
	std::FILE* output;
	std::FILE* input;
};

} // namespace Morvellan
