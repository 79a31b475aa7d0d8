// A text console: UTF-16 output, character and line input, size, cursor and colours. Text given to the
// 8-bit entry is posted to the main thread, so that any thread may write.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUnknown.h"
#include "foundation/base/text/String.h"

#include <cstdarg>

namespace Morvellan {

class IConsole : public FUnknown
{
public:
	static constexpr FUID iid{0x5C0E7A21, 0x3F8D4B6A, 0x9E12C4D7, 0x61A0B8F3};

	// Posted to the console's main-thread writer; 0.
	virtual tresult write(const char8* text) = 0;
};

struct ConsolePoint
{
	int32 x = 0;
	int32 y = 0;
};

struct ConsoleSize
{
	int32 columns = 0;
	int32 rows = 0;
};

class FConsole : public CmObject, public IConsole
{
public:
	FConsole() = default;
	FConsole(const FConsole& other);
	// Cancels the deferred writes still waiting for this console.
	~FConsole() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }

	MORV_TYPE_TEST(FConsole, CmObject)
	MORV_DECLARE_CLASS_RECORD

	// Writes the text of a "DeferWrite" message (-1 when it carries none) and answers 1.
	bool notify(FMessage* message) override;
	int32 handleDeferWrite(FMessage* message);

	virtual int32 write(const char16* text) = 0;
	virtual void newLine() { write(u"\n"); }
	// 0 when there is nothing to read.
	virtual char16 readChar() = 0;
	// Up to a carriage return or the end of input; line feeds are kept. Answers the length.
	virtual int32 readLine(String& out);
	virtual void getSize(ConsoleSize&) {}
	virtual void clearLine(int32) {}
	virtual void setForegroundColor(int32 color) { foregroundColor = color; }
	virtual void setBackgroundColor(int32 color) { backgroundColor = color; }
	virtual void invertColors();
	virtual void getCursorPosition(ConsolePoint&) {}
	virtual void setCursorPosition(const ConsolePoint&) {}
	virtual bool isAvailable() const { return true; }
	// Posted to the main thread (written at once without a messenger); an empty text posts nothing.
	virtual void write8(const char8* text);
	// At most 4,095 units; the rest is cut.
	virtual int32 vprintf(const char16* format, va_list args);

	tresult write(const char8* text) override
	{
		write8(text);
		return resultOk;
	}

	void writeDeferred(const String& text);
	int32 getForegroundColor() const { return foregroundColor; }
	int32 getBackgroundColor() const { return backgroundColor; }

protected:
	int32 foregroundColor = 7;
	int32 backgroundColor = 0;
};

// UTF-16 formats as the foundation string takes them.
int32 printf(FConsole& console, const char16* format, ...);

} // namespace Morvellan
