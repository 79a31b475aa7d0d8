#include "foundation/components/Scripting.h"

#include "foundation/base/containers/CmOrderedArray.h"
#include "foundation/base/text/CmString.h"
#include "foundation/components/tests/RegistryTestSupport.h"
#include "foundation/messaging/FMessenger.h"
#include "foundation/services/FMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Morvellan;
using namespace RegistryTest;

namespace {

int enginesMade = 0;
IScriptErrorHook* lastHook = nullptr;

class FakeContext final : public IScriptEngineContext
{
public:
	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return ++references; }
	uint32 release() override
	{
		uint32 left = --references;
		if (!left)
			delete this;
		return left;
	}
	tresult setScriptContext(FUnknown* context) override { return context ? resultOk : resultFalse; }
	tresult slot2() override { return resultOk; }
	tresult setErrorHook(IScriptErrorHook* hook) override
	{
		lastHook = hook;
		return resultOk;
	}
	tresult slot4() override { return resultOk; }
	tresult slot5() override { return resultOk; }
	tresult slot6() override { return resultOk; }
	tresult slot7() override { return resultOk; }
	tresult slot8() override { return resultOk; }
	tresult slot9() override { return resultOk; }
	tresult compile(int64* handle, const char8* text, int32 length, int32, void*) override
	{
		source.assign(text, static_cast<std::size_t>(length));
		*handle = 42;
		return source == "bad" ? resultFalse : resultOk;
	}
	tresult run(int64 handle, FVariant* result) override
	{
		if (handle != 42)
			return resultFalse;
		if (result)
			result->setInt(static_cast<int64>(source.size()));
		return resultOk;
	}
	tresult releaseScript(int64) override
	{
		++released;
		return resultOk;
	}

	uint32 references = 1;
	std::string source;
	int released = 0;
};

class FakeEngine : public FObject, public IScriptEngine
{
public:
	FakeEngine() { ++enginesMade; }
	tresult queryInterface(const TUID id, void** obj) override
	{
		if (iidEqual(id, IScriptEngine::iid.toTUID()))
		{
			addRef();
			*obj = static_cast<IScriptEngine*>(this);
			return resultOk;
		}
		return FObject::queryInterface(id, obj);
	}
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }
	tresult setHostContext(FUnknown* context) override { return context ? resultOk : resultFalse; }
	tresult slot2() override { return resultOk; }
	tresult createContext(IScriptEngineContext** context, int32) override
	{
		*context = new FakeContext;
		return resultOk;
	}
};

FUnknown* makeEngine(FUnknown*, FComponentDescription*)
{
	return static_cast<FObject*>(new FakeEngine);
}

class Output : public CmObject
{
public:
	bool notify(FMessage* message) override
	{
		if (message->isMessage("DeferWrite"))
			if (auto* text = static_cast<CmString*>(message->getObject("CmString")))
				written += text->wideText();
		return true;
	}
	std::u16string written;
};

class PropertyObject : public FScriptObject
{
public:
	PropertyObject() { properties = &values; }
	tresult invoke(const char8*, FVariant*, int32, FVariant&) override { return resultFalse; }
	FIntIDAttributeList values;
};

} // namespace

TEST(ScriptingTest, EngineLoadsOnceAndCompiledScriptsRun)
{
	TempFolders folders;
	ScopedRegistry registry(folders.modules());
	registry->registerComponent("ScriptEngine", "Fake Engine", 1, &makeEngine, nullptr);
	CmLinkedList engines;
	engines.setOwnership(CmContainer::kOwned);

	auto* context = new FScriptContext(FLoadedEngine::createContext(engines));
	auto* second = new FScriptContext(FLoadedEngine::createContext(engines));
	EXPECT_EQ(enginesMade, 1);
	EXPECT_EQ(context->compileScript("", -1, nullptr), 0);
	EXPECT_EQ(context->compileScript("bad", -1, nullptr), 0);
	const int64 handle = context->compileScript("return 5", -1, nullptr);
	ASSERT_EQ(handle, 42);
	auto* script = new FScript(handle, context);
	FVariant result("owned text");
	EXPECT_TRUE(script->execute(&result));
	EXPECT_EQ(result.getInt(), 8);
	EXPECT_TRUE(script->execute(nullptr));
	script->release();
	EXPECT_EQ(static_cast<FakeContext*>(context->getEngineContext())->released, 1);

	auto* output = new Output;
	context->setErrorOutput(output);
	ScriptErrorReport report{};
	report.errorNumber = 0;
	report.message = "unexpected token";
	report.sourceName = "skin.js";
	report.line = 12;
	ASSERT_EQ(lastHook, static_cast<IScriptErrorHook*>(second));
	context->onError(&report);
	FMessenger::instance()->dispatchPostedMessages();
	EXPECT_EQ(output->written, u"skin.js(12): Error : 'unexpected token' \n");
	second->onError(&report); // no output: dropped
	context->release();
	second->release();
	output->release();
}

TEST(ScriptingTest, PropertiesByEightBitIds)
{
	auto* object = new PropertyObject;
	FVariant text;
	text.setString8(nullptr);
	EXPECT_EQ(object->setProperty(3, text), resultOk);
	FVariant read;
	EXPECT_EQ(object->getProperty(3 + 256, read), resultOk); // same low byte, same property
	EXPECT_STREQ(read.getString8(), "");

	EXPECT_EQ(object->setProperty(4, FVariant(int64(7))), resultOk);
	FVariant owned;
	owned = FVariant("owned"); // a copy owns its text, which the read frees
	EXPECT_TRUE(owned.isOwner());
	EXPECT_EQ(object->getProperty(4, owned), resultOk);
	EXPECT_EQ(owned.getInt(), 7);

	FVariant none;
	none.setObject(nullptr);
	object->setProperty(5, none);
	EXPECT_EQ(object->getProperty(5, read), resultFalse);
	object->release();
}
