// The host side of scripting: the script engine component loaded once, script contexts with their error
// hook, compiled scripts and the objects that scripts see with their properties.
#pragma once

#include "foundation/base/containers/CmLinkedList.h"
#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FVariant.h"
#include "foundation/services/FStrIDAttributeList.h"

#include <cstddef>

namespace Morvellan {

// The error report an engine hands to the hook (64-bit layout; the bytes not named are not read).
struct ScriptErrorReport
{
	char8 reserved0[12];
	int32 errorNumber;
	const char8* message;
	const char8* sourceName;
	int32 line;
	char8 reserved1[12];
	const char8* extraText;
};
static_assert(offsetof(ScriptErrorReport, errorNumber) == 12 && offsetof(ScriptErrorReport, message) == 16 &&
              offsetof(ScriptErrorReport, sourceName) == 24 && offsetof(ScriptErrorReport, line) == 32 &&
              offsetof(ScriptErrorReport, extraText) == 48);

class IScriptErrorHook : public FUnknown
{
public:
	virtual void onError(const ScriptErrorReport* report) = 0;
	static constexpr FUID iid{0xC4029A97, 0x654E4E0D, 0xB6537D9A, 0x659E6253};
};

class IScriptObject : public FUnknown
{
public:
	virtual tresult invoke(const char8* name, FVariant* arguments, int32 count, FVariant& result) = 0;
	virtual tresult setProperty(int32 id, const FVariant& value) = 0;
	virtual tresult getProperty(int32 id, FVariant& value) = 0;
	static constexpr FUID iid{0x2E7C3C7C, 0x5DFA4340, 0xBD91244A, 0x51679FE7};
};

// The engine context: only operations 1, 3 and 10 to 12 are used; the others keep their slots.
class IScriptEngineContext : public FUnknown
{
public:
	virtual tresult setScriptContext(FUnknown* context) = 0;
	virtual tresult slot2() = 0;
	virtual tresult setErrorHook(IScriptErrorHook* hook) = 0;
	virtual tresult slot4() = 0;
	virtual tresult slot5() = 0;
	virtual tresult slot6() = 0;
	virtual tresult slot7() = 0;
	virtual tresult slot8() = 0;
	virtual tresult slot9() = 0;
	virtual tresult compile(int64* handle, const char8* text, int32 length, int32 flags, void* user) = 0;
	virtual tresult run(int64 handle, FVariant* result) = 0;
	virtual tresult releaseScript(int64 handle) = 0;
};

// The script engine: operation 1 takes the host context, operation 3 makes an engine context.
class IScriptEngine : public FUnknown
{
public:
	virtual tresult setHostContext(FUnknown* context) = 0;
	virtual tresult slot2() = 0;
	virtual tresult createContext(IScriptEngineContext** context, int32 flags) = 0;
	static constexpr FUID iid{0xFA57B748, 0x74B14BD8, 0x9E19D58E, 0x8F047380};
};

class FLoadedEngine : public CmObject
{
public:
	FLoadedEngine(IScriptEngine* engine, FUnknown* component) : engine(engine), component(component) {}
	~FLoadedEngine() override;
	MORV_TYPE_TEST(FLoadedEngine, CmObject)

	// A new engine context from the first engine of the list; the engine is loaded into an empty list.
	static IScriptEngineContext* createContext(CmLinkedList& engines);

private:
	IScriptEngine* engine;
	FUnknown* component;
};

class FScriptContext : public CmObject, public IScriptErrorHook
{
public:
	explicit FScriptContext(IScriptEngineContext* engineContext);
	~FScriptContext() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }
	MORV_TYPE_TEST(FScriptContext, CmObject)

	// The object receives error texts as "DeferWrite" messages.
	void setErrorOutput(CmObject* output);
	int64 compileScript(const char8* text, int32 length, void* user);
	void onError(const ScriptErrorReport* report) override;

	IScriptEngineContext* getEngineContext() const { return engineContext; }

private:
	IScriptEngineContext* engineContext;
	CmObject* errorOutput = nullptr;
};

class FScript : public CmObject
{
public:
	FScript(int64 handle, FScriptContext* context);
	~FScript() override;
	MORV_TYPE_TEST(FScript, CmObject)

	bool execute(FVariant* holder);

private:
	int64 handle;
	FScriptContext* context;
};

class FScriptObject : public CmObject, public IScriptObject
{
public:
	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return CmObject::addRef(); }
	uint32 release() override { return CmObject::release(); }
	MORV_TYPE_TEST(FScriptObject, CmObject)

	tresult setProperty(int32 id, const FVariant& value) override;
	tresult getProperty(int32 id, FVariant& value) override;

protected:
	// Set up by the derived class; none here.
	FIntIDAttributeList* properties = nullptr;
};

} // namespace Morvellan
