// Program and system information on Linux: the bundle from the own image's path (dladdr), the settings
// folder under XDG_CONFIG_HOME shared with the native paths, machine-wide data under /usr/local/share, the
// user's full name from the password database's GECOS field, host and system from gethostname and uname.
#include "foundation/system/ProgramInfo.h"

#include "foundation/core/CoreHooks.h"
#include "foundation/path/linux/ProgramFolders.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace Morvellan::System {

namespace {

ProgramInfo& programInfo()
{
	static ProgramInfo info;
	return info;
}

Core::String parentOf(const Core::String& path)
{
	Core::String::size_type slash = path.rfind('/');
	if (slash == Core::String::npos)
		return {};
	return slash == 0 ? Core::String("/") : path.substr(0, slash);
}

Core::String lastComponent(const Core::String& path)
{
	Core::String::size_type slash = path.rfind('/');
	return slash == Core::String::npos ? path : path.substr(slash + 1);
}

Core::String toForwardSlashes(Core::String text)
{
	for (char& c : text)
		if (c == '\\')
			c = '/';
	return text;
}

struct MainBundle
{
	std::once_flag once;
	Core::String path;
};

MainBundle& mainBundle()
{
	static MainBundle bundle;
	return bundle;
}

void createMainBundle()
{
	std::call_once(mainBundle().once, [] {
		Core::String executable;
		if (!getExecutablePath(executable))
			return;
		Core::String folder = parentOf(parentOf(parentOf(executable)));
		if (!folder.empty() && folder != "/")
			mainBundle().path = folder;
	});
}

} // namespace

bool getExecutablePath(Core::String& path)
{
	Dl_info info{};
	if (!dladdr(reinterpret_cast<void*>(&getExecutablePath), &info) || !info.dli_fname || !*info.dli_fname)
		return false;
	Core::String found = info.dli_fname;
	// The main program's own image is reported by the name it was started with; make it absolute.
	if (found.front() != '/')
	{
		char resolved[4096];
		ssize_t n = readlink("/proc/self/exe", resolved, sizeof(resolved) - 1);
		if (n <= 0)
			return false;
		found.assign(resolved, static_cast<size_t>(n));
	}
	path = found;
	return true;
}

const Core::String& getMainBundle()
{
	createMainBundle();
	return mainBundle().path;
}

void releaseMainBundle()
{
	createMainBundle();
	mainBundle().path.clear();
}

void setProgramName(const char* text, size_t length)
{
	ProgramInfo info;
	info.programName.assign(text ? text : "", text ? length : 0);
	const Core::String& bundle = getMainBundle();
	if (!bundle.empty())
	{
		info.bundleName = lastComponent(bundle);
		info.contentsFolder = bundle + "/Contents";
	}
	// One source with the native paths' settings folder: the name given here names it.
	ProgramFolders::setProgramName(info.programName.c_str());
	// A name that is not UTF-8 cannot name a folder.
	String check;
	if (!info.programName.empty() && check.fromUTF8(info.programName.c_str()))
	{
		std::string folder;
		if (ProgramFolders::getSettingsFolderUtf8(folder))
			info.preferencesFolder = toForwardSlashes(folder);
	}
	const Core::String& company = Core::getAppIdentity().company;
	if (!company.empty())
		info.sharedSupportFolder = "/usr/local/share/" + company;

	ProgramInfo& current = programInfo();
	current.programName = info.programName;
	current.bundleName = info.bundleName;
	current.contentsFolder = info.contentsFolder;
	current.preferencesFolder = info.preferencesFolder;
	current.sharedSupportFolder = info.sharedSupportFolder;
}

const ProgramInfo& getProgramInfo()
{
	return programInfo();
}

const SystemInfo& getSystemInfo()
{
	static const SystemInfo info = [] {
		SystemInfo gathered;
		long size = sysconf(_SC_GETPW_R_SIZE_MAX);
		std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
		passwd entry{};
		passwd* found = nullptr;
		if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_gecos)
		{
			// The full name is the first comma-separated GECOS field.
			Core::String gecos = found->pw_gecos;
			gathered.userFullName = gecos.substr(0, gecos.find(','));
		}
		char host[256] = {};
		if (gethostname(host, sizeof(host) - 1) == 0)
			gathered.hostName = host;
		struct utsname names;
		if (uname(&names) == 0)
		{
			gathered.machine = names.machine;
			gathered.osName = names.sysname;
			std::sscanf(names.release, "%d.%d.%d", &gathered.osVersionMajor, &gathered.osVersionMinor,
			            &gathered.osVersionBugFix);
		}
		gathered.userId = std::to_string(getuid());
		return gathered;
	}();
	return info;
}

} // namespace Morvellan::System
