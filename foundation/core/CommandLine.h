// The command line as the program sees it: which exact arguments the process was started with.
#pragma once

#include "foundation/core/CoreString.h"
#include "foundation/core/ITProvider.h"

#include <string_view>

namespace Morvellan::Model {

// No virtual destructor: a provider deletes its instance through the concrete class.
class ICommandLine
{
public:
	virtual const Core::String* begin() const = 0;
	virtual const Core::String* end() const = 0;
	// The first argument equal to the text byte for byte, else end.
	virtual const Core::String* find(std::string_view argument) const = 0;
	// Counts the program's own path.
	virtual size_t size() const = 0;

protected:
	~ICommandLine() = default;
};

// The empty argument list of a program that installed no command line.
class NoCommandLine final : public ICommandLine
{
public:
	const Core::String* begin() const override { return nullptr; }
	const Core::String* end() const override { return nullptr; }
	const Core::String* find(std::string_view) const override { return nullptr; }
	size_t size() const override { return 0; }
};

extern Core::ITProvider<ICommandLine>* commandLineProvider;

// Never null: the installed provider's command line, else the empty one.
ICommandLine* getCommandLine();

} // namespace Morvellan::Model
