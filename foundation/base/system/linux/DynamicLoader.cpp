// Bundles and plain libraries on the ELF loader: a bundle is a folder "Name.<ext>" whose shared object is
// "Contents/x86_64-linux/Name.so"; everything is opened by absolute path with dlopen.
#include "foundation/base/system/DynamicLoader.h"

#include "foundation/base/threads/FLock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Morvellan::DynamicLoader {

struct Bundle
{
	std::string path; // absolute, without a trailing '/'
	int32 references = 1;
	void* code = nullptr; // the loader's handle while the code is loaded
};

namespace {

constexpr const char8* kCodeFolder = "/Contents/x86_64-linux/";

// Libraries the program may load by bare name, leaving the choice of file to the system's search path.
constexpr const char8* kNamedSystemLibraries[] = {"libsoxr.so.0"};

Base::Thread::FLock& bundleLock()
{
	static Base::Thread::FLock* lock = new Base::Thread::FLock("DynamicLoader");
	return *lock;
}

// Never destroyed: libraries may be released by other objects' destructors at exit.
std::vector<Bundle*>& openBundles()
{
	static auto* bundles = new std::vector<Bundle*>;
	return *bundles;
}

bool isAbsolute(const char8* path)
{
	return path && path[0] == '/';
}

std::string executableOf(const std::string& bundlePath)
{
	std::string name = bundlePath.substr(bundlePath.rfind('/') + 1);
	const std::size_t dot = name.rfind('.');
	if (dot != std::string::npos && dot > 0)
		name.erase(dot);
	return bundlePath + kCodeFolder + name + libraryExtension();
}

} // namespace

Bundle* createBundle(const char8* path)
{
	if (!isAbsolute(path))
		return nullptr;
	std::string folder(path);
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	struct stat info;
	if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
		return nullptr;

	Base::Thread::FGuard guard(bundleLock());
	auto& bundles = openBundles();
	auto it = std::find_if(bundles.begin(), bundles.end(), [&](const Bundle* b) { return b->path == folder; });
	if (it != bundles.end())
	{
		++(*it)->references;
		return *it;
	}
	auto* bundle = new Bundle{folder};
	bundles.push_back(bundle);
	return bundle;
}

bool loadBundleExecutable(Bundle* bundle)
{
	if (!bundle)
		return false;
	Base::Thread::FGuard guard(bundleLock());
	if (!bundle->code)
		bundle->code = ::dlopen(executableOf(bundle->path).c_str(), RTLD_NOW | RTLD_LOCAL);
	return bundle->code != nullptr;
}

void* bundleFunction(Bundle* bundle, const char8* name)
{
	if (!bundle || !name)
		return nullptr;
	Base::Thread::FGuard guard(bundleLock());
	return bundle->code ? ::dlsym(bundle->code, name) : nullptr;
}

void releaseBundle(Bundle* bundle, bool unloadWhenLastOwner)
{
	if (!bundle)
		return;
	Base::Thread::FGuard guard(bundleLock());
	if (unloadWhenLastOwner && bundle->references == 1 && bundle->code)
	{
		::dlclose(bundle->code);
		bundle->code = nullptr;
	}
	if (--bundle->references > 0)
		return;
	auto& bundles = openBundles();
	bundles.erase(std::remove(bundles.begin(), bundles.end(), bundle), bundles.end());
	// Code still loaded here stays mapped, as it was not asked to go.
	delete bundle;
}

const char8* bundleExtension()
{
	return ".bundle";
}

const char8* libraryExtension()
{
	return ".so";
}

bool isNamedSystemLibrary(const char8* name)
{
	if (!name)
		return false;
	for (const char8* known : kNamedSystemLibraries)
		if (std::strcmp(name, known) == 0)
			return true;
	return false;
}

void* loadImage(const char8* path)
{
	if (!isAbsolute(path) && !isNamedSystemLibrary(path))
		return nullptr;
	return ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* imageFunction(void* image, const char8* name)
{
	if (!image || !name)
		return nullptr;
	return ::dlsym(image, name);
}

bool imagePathOf(const void* address, std::string& path)
{
	Dl_info info{};
	if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
		return false;
	if (isAbsolute(info.dli_fname))
	{
		path = info.dli_fname;
		return true;
	}
	// The main program is reported by the name it was started with, which may be relative or bare.
	if (std::strcmp(info.dli_fname, program_invocation_name) == 0)
	{
		char buffer[PATH_MAX];
		const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (n <= 0)
			return false;
		path.assign(buffer, static_cast<std::size_t>(n));
		return true;
	}
	char* resolved = ::realpath(info.dli_fname, nullptr);
	if (!resolved)
		return false;
	path = resolved;
	std::free(resolved);
	return true;
}

} // namespace Morvellan::DynamicLoader
