// The command line of the process.
#include "foundation/system/CommandLine.h"

namespace Morvellan::System {

namespace {

std::vector<Core::String>& processArguments()
{
	static std::vector<Core::String> arguments;
	return arguments;
}

struct Provider
{
	~Provider()
	{
		if (Model::commandLineProvider == &provider)
			Model::commandLineProvider = nullptr;
	}
	Core::DefaultProvider<Model::ICommandLine, MacCommandLine> provider;
};

} // namespace

const Core::String* CommandLineBase::find(std::string_view argument) const
{
	if (arguments.empty())
		return end();
	for (const Core::String& candidate : arguments)
		if (candidate.size() == argument.size() && std::string_view(candidate) == argument)
			return &candidate;
	return end();
}

MacCommandLine::MacCommandLine() : CommandLineBase()
{
	arguments = processArguments();
}

void setProcessArguments(int argc, const char* const* argv)
{
	std::vector<Core::String>& arguments = processArguments();
	arguments.clear();
	for (int i = 0; argv && i < argc; ++i)
		arguments.emplace_back(argv[i] ? argv[i] : "");
}

Core::DefaultProvider<Model::ICommandLine, MacCommandLine>& commandLineProvider()
{
	static Provider holder;
	holder.provider.reset();
	return holder.provider;
}

void installCommandLine()
{
	Model::commandLineProvider = &commandLineProvider();
}

} // namespace Morvellan::System
