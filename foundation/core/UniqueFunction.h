// Move-only owning function holder: the factories and lifecycle functions of the component contexts.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace Morvellan::Core {

namespace Detail {

template <class R, class... Args>
struct UniqueFunctionImpl
{
	class ICallback
	{
	public:
		virtual R invoke(Args... args) = 0;
		virtual void destroy() = 0;

	protected:
		~ICallback() = default;
	};

	// Holds a plain function pointer or a lambda.
	template <class F>
	class Impl final : public ICallback
	{
	public:
		explicit Impl(F f) : function(std::move(f)) {}
		R invoke(Args... args) override { return function(std::forward<Args>(args)...); }
		void destroy() override { delete this; }

	private:
		~Impl() = default;
		F function;
	};
};

} // namespace Detail

template <class Signature>
class UniqueFunction;

template <class R, class... Args>
class UniqueFunction<R(Args...)>
{
public:
	using Callback = typename Detail::UniqueFunctionImpl<R, Args...>::ICallback;

	UniqueFunction() = default;
	UniqueFunction(std::nullptr_t) {}
	template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, UniqueFunction>
	                                            && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
	UniqueFunction(F&& f)
	: callback(new typename Detail::UniqueFunctionImpl<R, Args...>::template Impl<std::decay_t<F>>(std::forward<F>(f)))
	{
	}
	UniqueFunction(UniqueFunction&& other) noexcept : callback(std::exchange(other.callback, nullptr)) {}
	UniqueFunction& operator=(UniqueFunction&& other) noexcept
	{
		if (this != &other)
		{
			reset();
			callback = std::exchange(other.callback, nullptr);
		}
		return *this;
	}
	UniqueFunction(const UniqueFunction&) = delete;
	UniqueFunction& operator=(const UniqueFunction&) = delete;
	~UniqueFunction() { reset(); }

	explicit operator bool() const { return callback != nullptr; }

	// Calling an empty holder is a caller error, as with a null function pointer.
	R operator()(Args... args) const { return callback->invoke(std::forward<Args>(args)...); }

	void reset()
	{
		if (Callback* held = std::exchange(callback, nullptr))
			held->destroy();
	}

private:
	Callback* callback = nullptr;
};

} // namespace Morvellan::Core
