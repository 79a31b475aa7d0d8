// Scripting support on the host side.
#include "foundation/components/Scripting.h"

#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/objects/CmDelegatingUnknown.h"
#include "foundation/base/text/CmString.h"
#include "foundation/components/FComponentRegistry.h"
#include "foundation/components/HostClasses.h"
#include "foundation/components/StandardPluginContext.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace Morvellan {

namespace {

constexpr const char8* kScriptEngineCategory = "ScriptEngine";

// Hands a text to the output: posted as "DeferWrite" when the messenger exists, else delivered at once.
void deferWrite(CmObject* output, const std::u16string& text)
{
	if (!output || text.empty())
		return;
	auto* message = new FMessage("DeferWrite");
	auto* string = new CmString(text.c_str(), static_cast<int32>(text.size()));
	message->setObject("CmString", string, 1);
	if (FMessenger* messenger = FMessenger::instance())
		messenger->postMessage(output, message, false, 0);
	else
	{
		output->notify(message);
		message->release();
	}
}

IMemoryAllocator* hostAllocator()
{
	static IMemoryAllocator* allocator = [] {
		IMemoryAllocator* found = nullptr;
		FHostClasses* host = LocalHostClasses::create();
		host->createInstance(IMemoryAllocator::iid.toTUID(), reinterpret_cast<void**>(&found));
		static_cast<LocalHostClasses*>(host)->release();
		return found;
	}();
	return allocator;
}

uint32 propertyKey(int32 id)
{
	return static_cast<uint32>(static_cast<uint8>(static_cast<int8>(id)));
}

} // namespace

// FLoadedEngine -------------------------------------------------------------------------------------

FLoadedEngine::~FLoadedEngine()
{
	if (engine)
		engine->release();
	if (component)
		component->release();
}

IScriptEngineContext* FLoadedEngine::createContext(CmLinkedList& engines)
{
	if (engines.isEmpty())
	{
		FComponentRegistry* registry = gComponentRegistry;
		FUnknown* component = registry ? registry->createInstanceAt(nullptr, kScriptEngineCategory, 0) : nullptr;
		if (component)
		{
			void* face = nullptr;
			if (component->queryInterface(IScriptEngine::iid.toTUID(), &face) == resultOk && face)
			{
				auto* engine = static_cast<IScriptEngine*>(face);
				if (engine->setHostContext(&StandardPluginContext::getInterfaceContainer()) == resultOk)
					engines.add(new FLoadedEngine(engine, component));
				else
				{
					engine->release();
					component->release();
				}
			}
			else
				component->release();
		}
	}
	if (engines.isEmpty())
		return nullptr;
	auto* loaded = static_cast<FLoadedEngine*>(engines.at(0));
	IScriptEngineContext* context = nullptr;
	if (loaded->engine->createContext(&context, 0) != resultOk)
		return nullptr;
	return context;
}

// FScriptContext ------------------------------------------------------------------------------------

FScriptContext::FScriptContext(IScriptEngineContext* context) : engineContext(context)
{
	if (engineContext)
	{
		engineContext->setErrorHook(this);
		engineContext->setScriptContext(static_cast<CmObject*>(this));
	}
}

FScriptContext::~FScriptContext()
{
	if (errorOutput)
		errorOutput->release();
	if (engineContext)
		engineContext->release();
}

tresult FScriptContext::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IScriptErrorHook::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IScriptErrorHook*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

void FScriptContext::setErrorOutput(CmObject* output)
{
	if (output)
		output->addRef();
	if (errorOutput)
		errorOutput->release();
	errorOutput = output;
}

int64 FScriptContext::compileScript(const char8* text, int32 length, void* user)
{
	if (!text || !engineContext)
		return 0;
	if (length < 0)
		length = static_cast<int32>(std::strlen(text));
	if (length == 0)
		return 0;
	int64 handle = 0;
	if (engineContext->compile(&handle, text, length, 0, user) != resultOk)
		return 0;
	return handle;
}

void FScriptContext::onError(const ScriptErrorReport* report)
{
	if (!errorOutput || !report)
		return;
	char8 number[16] = "";
	if (report->errorNumber != 0)
		std::snprintf(number, sizeof number, "%d", report->errorNumber);
	auto orEmpty = [](const char8* text) { return text ? text : ""; };
	const int size = std::snprintf(nullptr, 0, "%s(%d): Error %s: '%s' %s\n", orEmpty(report->sourceName), report->line,
	                               number, orEmpty(report->message), orEmpty(report->extraText));
	if (size <= 0)
		return;
	std::string text(static_cast<std::size_t>(size) + 1, '\0');
	std::snprintf(text.data(), text.size(), "%s(%d): Error %s: '%s' %s\n", orEmpty(report->sourceName), report->line,
	              number, orEmpty(report->message), orEmpty(report->extraText));
	text.resize(static_cast<std::size_t>(size));
	deferWrite(errorOutput, utf16FromUtf8(text.c_str()));
}

// FScript -------------------------------------------------------------------------------------------

FScript::FScript(int64 scriptHandle, FScriptContext* scriptContext) : handle(scriptHandle), context(scriptContext)
{
	if (context)
		context->addRef();
}

FScript::~FScript()
{
	if (handle && context && context->getEngineContext())
		context->getEngineContext()->releaseScript(handle);
	if (context)
		context->release();
}

bool FScript::execute(FVariant* holder)
{
	if (!context || !context->getEngineContext())
		return false;
	IScriptEngineContext* engine = context->getEngineContext();
	if (!holder)
		return engine->run(handle, nullptr) == resultOk;
	IMemoryAllocator* allocator = hostAllocator();
	void* memory = allocator ? allocator->allocate(sizeof(FVariant)) : nullptr;
	if (!memory)
		return false;
	auto* result = new (memory) FVariant;
	const bool ran = engine->run(handle, result) == resultOk;
	if (ran)
		*holder = *result;
	result->~FVariant();
	allocator->free(memory);
	return ran;
}

// FScriptObject -------------------------------------------------------------------------------------

tresult FScriptObject::queryInterface(const TUID id, void** obj)
{
	if (iidEqual(id, IScriptObject::iid.toTUID()))
	{
		addRef();
		*obj = static_cast<IScriptObject*>(this);
		return resultOk;
	}
	return CmObject::queryInterface(id, obj);
}

tresult FScriptObject::setProperty(int32 id, const FVariant& value)
{
	if (!properties)
		return resultFalse;
	const uint32 key = propertyKey(id);
	const uint16 type = value.getType() & static_cast<uint16>(~FVariant::kOwner);
	if (type & FVariant::kInteger)
		properties->setInt(key, value.getInt());
	else if (type & FVariant::kFloat)
		properties->setFloat(key, value.getFloat());
	else if (type & FVariant::kString8)
		properties->setString8(key, value.getString8() ? value.getString8() : "");
	else if ((type & FVariant::kObject) && value.getObject())
		properties->setObject(key, new CmDelegatingUnknown(value.getObject(), nullptr), 1);
	else if (type & FVariant::kString16)
		properties->setString16(key, value.getString16() ? value.getString16() : u"");
	return resultOk;
}

tresult FScriptObject::getProperty(int32 id, FVariant& value)
{
	if (!properties)
		return resultFalse;
	FIntIDAttribute* entry = properties->findValue(propertyKey(id));
	if (!entry)
		return resultFalse;
	switch (entry->getKind())
	{
	case FAttributeValue::kInteger:
		value.setInt(entry->getInt());
		break;
	case FAttributeValue::kFloat:
		value.setFloat(entry->getFloat());
		break;
	case FAttributeValue::kText:
		if (entry->isWideText())
			value.setString16(entry->getString16());
		else
			value.setString8(entry->getString8());
		break;
	case FAttributeValue::kObject:
	case FAttributeValue::kInterface:
	{
		CmObject* object = entry->getObjectValue();
		FUnknown* unknown = object ? static_cast<FUnknown*>(object) : entry->getInterfaceValue();
		if (unknown)
			value.setObject(unknown);
		break;
	}
	default:
		break;
	}
	return resultOk;
}

} // namespace Morvellan
