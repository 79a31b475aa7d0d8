// A translator for the tests: a fixed table of translations behind the translator's interface.
#pragma once

#include "foundation/components/ITranslator.h"

#include <initializer_list>
#include <map>
#include <string>

namespace ComponentsTest {

using namespace Morvellan;

class TableTranslator : public ITranslator2
{
public:
	// Installed as the global translator for the lifetime of the object.
	TableTranslator(std::initializer_list<std::pair<const std::u16string, std::u16string>> entries) : table(entries)
	{
		installed = installGlobalTranslator(this);
	}
	TableTranslator(const TableTranslator&) = delete;
	~TableTranslator() { removeGlobalTranslator(this); }

	tresult queryInterface(const TUID, void** obj) override
	{
		*obj = nullptr;
		return resultNoInterface;
	}
	uint32 addRef() override { return 1; }
	uint32 release() override { return 1; }
	tresult parseTranslations(const void*, int32, int32*) override { return resultFalse; }
	tresult notImplemented() override { return 3; }
	tresult getLanguage(char8* buffer) override
	{
		if (buffer)
			buffer[0] = 'd', buffer[1] = 'e', buffer[2] = 0;
		return resultOk;
	}
	tresult translateToBuffer(const char16*, char16*, int32) override { return resultFalse; }
	const char16* translateText(const char16* text) override
	{
		++lookups;
		if (!text)
			return nullptr;
		auto found = table.find(text);
		return found != table.end() ? found->second.c_str() : text;
	}
	tresult loadTranslationResource(void*, const char16*, const char8*) override { return resultFalse; }

	bool installed = false;
	int lookups = 0;

private:
	std::map<std::u16string, std::u16string> table;
};

} // namespace ComponentsTest
