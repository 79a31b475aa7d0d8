// The process's command line: the arguments the program entry received, the program's own path first.
#pragma once

#include "foundation/core/CommandLine.h"
#include "foundation/core/DefaultProvider.h"

#include <vector>

namespace Morvellan::System {

class CommandLineBase : public Model::ICommandLine
{
public:
	const Core::String* begin() const override { return arguments.empty() ? nullptr : arguments.data(); }
	const Core::String* end() const override { return arguments.empty() ? nullptr : arguments.data() + arguments.size(); }
	// Exact: case matters, no prefix match, nothing split off at '='.
	const Core::String* find(std::string_view argument) const override;
	size_t size() const override { return arguments.size(); }

protected:
	std::vector<Core::String> arguments;
};

// Reads the arguments handed to setProcessArguments when it is made.
class MacCommandLine final : public CommandLineBase
{
public:
	MacCommandLine();
};

// The program entry hands over argv before anything else runs.
void setProcessArguments(int argc, const char* const* argv);
// Makes the command-line provider the one Model::getCommandLine asks.
void installCommandLine();
// The provider, its command line dropped so that the next get reads the arguments afresh.
Core::DefaultProvider<Model::ICommandLine, MacCommandLine>& commandLineProvider();

} // namespace Morvellan::System
