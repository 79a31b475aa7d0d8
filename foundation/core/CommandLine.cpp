// The command-line accessor.
#include "foundation/core/CommandLine.h"

#include "foundation/core/DefaultProvider.h"

namespace Morvellan::Model {

Core::ITProvider<ICommandLine>* commandLineProvider = nullptr;

ICommandLine* getCommandLine()
{
	if (Core::ITProvider<ICommandLine>* provider = commandLineProvider)
		return provider->get();
	// Never destroyed, so that code running at exit still finds it.
	static auto* const builtIn = new Core::DefaultProvider<ICommandLine, NoCommandLine>;
	builtIn->reset();
	commandLineProvider = builtIn;
	return builtIn->get();
}

} // namespace Morvellan::Model
