// A progress reporter drawn on a console: a bar, a line of text or a spinner.
#pragma once

#include "foundation/base/text/String.h"
#include "foundation/console/FConsole.h"
#include "foundation/stream/ProgressHook.h"

namespace Morvellan {

namespace Binding {
class IntValue;
class StringValue;
} // namespace Binding

class FConsoleHook : public ProgressHook
{
public:
	enum Mode : int32
	{
		kBar = 0,
		kText = 1,
		kSpinner = 2
	};

	// The console is not counted and must outlive the hook.
	FConsoleHook(FConsole* console, int32 mode, const char16* title);
	~FConsoleHook() override;

	// Draws when the outermost level opens.
	void begin() override;
	// Closing the outermost level fills the bar, clears the text and draws.
	void end() override;
	void setText(const char16* text) override;
	void setProgress(int32 value) override;
	void advance(int32 delta) override;

	void draw();

private:
	float fraction() const;

	FConsole* console;
	int32 mode;
	ConsolePoint position;
	FString title;
	int32 spinnerIndex = 0;
	Binding::IntValue* progress;
	Binding::StringValue* text;
};

} // namespace Morvellan
