#include "foundation/console/FConsole.h"

#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"
#include "foundation/base/text/CmString.h"

#include <utility>

namespace Morvellan {

namespace {

constexpr const char8* kDeferWrite = "DeferWrite";
constexpr const char8* kTextKey = "CmString";

} // namespace

MetaClass FConsole::metaClassRecord("FConsole", nullptr, nullptr, &CmObject::metaClassRecord, 0);

FConsole::FConsole(const FConsole& other)
	: CmObject(other), IConsole(), foregroundColor(other.foregroundColor), backgroundColor(other.backgroundColor)
{
}

FConsole::~FConsole()
{
	if (FMessenger* messenger = FMessenger::instance())
		messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
}

tresult FConsole::queryInterface(const TUID id, void** obj)
{
	if (obj && iidEqual(id, IConsole::iid.toTUID()))
	{
		*obj = static_cast<IConsole*>(this);
		addRef();
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

bool FConsole::notify(FMessage* message)
{
	return handleDeferWrite(message) != 0;
}

int32 FConsole::handleDeferWrite(FMessage* message)
{
	if (!message || !message->isMessage(kDeferWrite))
		return 0;
	CmObject* object = message->getObject(kTextKey);
	CmString* text = object && object->isTypeOf("CmString", true) ? static_cast<CmString*>(object) : nullptr;
	if (!text)
		return -1;
	write(text->wideText());
	return 1;
}

int32 FConsole::readLine(String& out)
{
	out = String("");
	for (;;)
	{
		const char16 c = readChar();
		if (c == 0 || c == 13)
			break;
		const char16 unit[2] = {c, 0};
		out.appendWide(unit, 1);
	}
	return out.length();
}

void FConsole::invertColors()
{
	std::swap(foregroundColor, backgroundColor);
}

void FConsole::write8(const char8* text)
{
	if (!text || !*text)
		return;
	String wide(text);
	wide.convertToWide(kCodePageDefault);
	writeDeferred(wide);
}

void FConsole::writeDeferred(const String& text)
{
	if (text.length() == 0)
		return;
	FMessenger* messenger = FMessenger::instance();
	if (!messenger)
	{
		write(text.wideText());
		return;
	}
	auto* message = new FMessage(kDeferWrite);
	message->setObject(kTextKey, new CmString(text.wideText(), text.length()), 1);
	messenger->postMessage(static_cast<CmObject*>(this), message, false, 0);
}

int32 FConsole::vprintf(const char16* format, va_list args)
{
	String text;
	text.vprintfWide(format, args);
	return write(text.wideText());
}

int32 printf(FConsole& console, const char16* format, ...)
{
	va_list args;
	va_start(args, format);
	const int32 count = console.vprintf(format, args);
	va_end(args);
	return count;
}

} // namespace Morvellan
