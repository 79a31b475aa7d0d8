// The process-wide pointer to the global translator.
#include "foundation/components/ITranslator.h"

namespace Morvellan {

namespace {

// Set by the translator's static construction and read by the user-interface code without
// synchronisation, like the translator's tables themselves.
ITranslator2* globalTranslator = nullptr;

} // namespace

ITranslator2* getGlobalTranslator()
{
	return globalTranslator;
}

bool installGlobalTranslator(ITranslator2* translator)
{
	if (globalTranslator || !translator)
		return false;
	globalTranslator = translator;
	return true;
}

void removeGlobalTranslator(ITranslator2* translator)
{
	if (translator && globalTranslator == translator)
		globalTranslator = nullptr;
}

} // namespace Morvellan
