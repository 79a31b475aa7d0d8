#include "foundation/console/FConsoleHook.h"

#include "foundation/values/IntValue.h"
#include "foundation/values/StringValue.h"

#include <cmath>

namespace Morvellan {

FConsoleHook::FConsoleHook(FConsole* console, int32 mode, const char16* title)
	: console(console), mode(mode), progress(new Binding::IntValue(0, 100)), text(new Binding::StringValue)
{
	if (title)
		this->title.assign(String(title));
	setProgressValue(progress);
	setTextValue(text);
	if (console)
		console->getCursorPosition(position);
}

FConsoleHook::~FConsoleHook()
{
	setProgressValue(nullptr);
	setTextValue(nullptr);
	progress->release();
	text->release();
}

void FConsoleHook::begin()
{
	ProgressHook::begin();
	if (depth == 1)
		draw();
}

void FConsoleHook::end()
{
	ProgressHook::end();
	if (depth == 0)
	{
		progress->setValue(progress->getMax());
		text->setString(u"");
		draw();
	}
}

void FConsoleHook::setText(const char16* value)
{
	ProgressHook::setText(value);
	draw();
}

void FConsoleHook::setProgress(int32 value)
{
	ProgressHook::setProgress(value);
	draw();
}

void FConsoleHook::advance(int32 delta)
{
	ProgressHook::advance(delta);
	draw();
}

float FConsoleHook::fraction() const
{
	const int32 range = progress->getMax() - progress->getMin();
	if (range <= 0)
		return 0.0f;
	return static_cast<float>(progress->getValue() - progress->getMin()) / static_cast<float>(range);
}

void FConsoleHook::draw()
{
	if (!console)
		return;
	const float done = fraction();
	switch (mode)
	{
	case kBar:
	{
		console->clearLine(position.y);
		ConsoleSize size;
		console->getSize(size);
		const int32 filled = static_cast<int32>(std::lround(static_cast<float>(size.columns) * done));
		if (filled > 0)
		{
			std::u16string bar(static_cast<std::size_t>(filled), char16(0x00DB));
			console->write(bar.c_str());
		}
		const int32 x = size.columns / 2 - 4;
		console->setCursorPosition(ConsolePoint{x, position.y});
		if (x < filled)
			console->invertColors();
		printf(*console, u"%.2f %%", static_cast<double>(done) * 100.0);
		if (x < filled)
			console->invertColors();
		break;
	}
	case kText:
	{
		String shown(text->getString());
		console->clearLine(position.y);
		printf(*console, u"(%.2f %%) %s %s...", static_cast<double>(done) * 100.0, title.wideText(), shown.wideText());
		break;
	}
	case kSpinner:
	{
		static const char16 kSpinner[] = u"|/-\\|/-\\";
		const char16 c[2] = {kSpinner[spinnerIndex % 8], 0};
		++spinnerIndex;
		console->setCursorPosition(position);
		console->write(c);
		break;
	}
	default:
		break;
	}
}

} // namespace Morvellan
