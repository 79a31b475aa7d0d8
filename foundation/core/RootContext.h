// Root contexts: component contexts with a lifecycle. Initialising one runs an initializer that fills its
// registry with one area's components; terminating it runs a terminator that empties the registry again.
#pragma once

#include "foundation/core/ComponentContext.h"

#include <memory>

namespace Morvellan::Core {

// An environment type names itself (`kComponentName`) and says whether the registry owns the object
// registered under that name (`kOwnedByRegistry`); an owned one is deleted through its own type.
template <class Config, class Environment>
class IRootContext : public virtual IComponentContext
{
public:
	using ConfigType = Config;
	using EnvironmentType = Environment;

	virtual bool initialize(const Config& configuration, Environment* environment) = 0;
	virtual Environment* getEnvironment() const = 0;
	virtual bool isInitialized() const = 0;
	~IRootContext() override = default;
};

template <class Interface>
class RootContext : public ComponentContext, public Interface
{
public:
	using Config = typename Interface::ConfigType;
	using Environment = typename Interface::EnvironmentType;
	using Initializer = UniqueFunction<bool(ComponentRegistry&, const Config&)>;
	using Terminator = UniqueFunction<bool(ComponentRegistry&)>;
	using EnvironmentFactory = UniqueFunction<Environment*()>;

	RootContext() = default;
	// The functions go first (environment factory, terminator, initializer), then the registry.
	~RootContext() override
	{
		environmentFactory.reset();
		terminator.reset();
		initializer.reset();
	}

	bool isInitialized() const override { return initialized; }

	// Does not test whether the context is initialised already: a second call runs the initializer again.
	bool initialize(const Config& configuration, Environment* newEnvironment) override
	{
		initialized = true;
		installEnvironment(newEnvironment);
		if (!initializer)
			return false;
		return initializer(components, configuration);
	}

	Environment* getEnvironment() const override { return environment; }

	bool terminate() override
	{
		if (!initialized)
			return false;
		initialized = false;
		if (!terminator)
			terminator = Terminator([](ComponentRegistry& registry) {
				registry.clear();
				return true;
			});
		const bool result = terminator(components);
		installEnvironment(environmentFactory ? environmentFactory() : nullptr);
		return result;
	}

	void setInitializer(Initializer function) { initializer = std::move(function); }
	void setTerminator(Terminator function) { terminator = std::move(function); }
	void setEnvironmentFactory(EnvironmentFactory function) { environmentFactory = std::move(function); }

private:
	// The context itself never deletes the environment: the deleter it is registered with decides.
	void installEnvironment(Environment* newEnvironment)
	{
		environment = newEnvironment;
		if (!newEnvironment)
		{
			components.remove(Environment::kComponentName);
			return;
		}
		AnyData::Deleter deleter = &AnyData::keep;
		if constexpr (Environment::kOwnedByRegistry)
			deleter = [](void* object) { delete static_cast<Environment*>(object); };
		components.add(AnyData(Environment::kComponentName, newEnvironment, deleter));
	}

	bool initialized = false;
	Initializer initializer;
	Terminator terminator;
	EnvironmentFactory environmentFactory;
	Environment* environment = nullptr;
};

} // namespace Morvellan::Core
