// Base folders of the program on Linux (XDG base directories, a private temporary folder, the
// bundle-like tree around the executable) and the item queries of type detection.
#include "foundation/path/linux/ProgramFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvellan::ProgramFolders {

namespace {

bool assignUtf8(String& result, const std::string& text)
{
	String decoded;
	if (text.empty() || !decoded.fromUTF8(text.c_str()))
		return false;
	result.take(decoded);
	return true;
}

std::string withoutTrailingSlashes(std::string text)
{
	while (text.size() > 1 && text.back() == '/')
		text.pop_back();
	return text;
}

// XDG variables count only when they hold an absolute path.
std::string absoluteEnvironment(const char8* variable)
{
	const char8* value = std::getenv(variable);
	if (value && value[0] == '/')
		return withoutTrailingSlashes(value);
	return {};
}

std::string executablePath()
{
	char8 buffer[PATH_MAX];
	ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (n <= 0)
		return {};
	buffer[n] = 0;
	return buffer;
}

std::string parentOf(const std::string& path)
{
	std::string::size_type slash = path.rfind('/');
	if (slash == std::string::npos)
		return {};
	return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastComponent(const char8* path)
{
	std::string text = withoutTrailingSlashes(path ? path : "");
	std::string::size_type slash = text.rfind('/');
	return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string& givenProgramName()
{
	static std::string name;
	return name;
}

} // namespace

void setProgramName(const char8* utf8Name)
{
	givenProgramName() = utf8Name ? utf8Name : "";
}

String getProgramName()
{
	String result;
	if (!givenProgramName().empty() && assignUtf8(result, givenProgramName()))
		return result;
	std::string name = lastComponent(executablePath().c_str());
	if (!assignUtf8(result, name))
		assignUtf8(result, program_invocation_short_name);
	return result;
}

bool getSettingsFolderUtf8(std::string& result)
{
	std::string base = absoluteEnvironment("XDG_CONFIG_HOME");
	if (base.empty())
	{
		std::string home = absoluteEnvironment("HOME");
		if (home.empty())
			return false;
		base = (home == "/" ? std::string() : home) + "/.config";
	}
	std::string name = givenProgramName();
	if (name.empty())
		name = lastComponent(executablePath().c_str());
	if (name.empty() && program_invocation_short_name)
		name = program_invocation_short_name;
	if (name.empty())
		return false;
	result = base + "/" + name;
	return true;
}

bool getSettingsFolder(String& result)
{
	std::string folder;
	if (!getSettingsFolderUtf8(folder))
		return false;
	return assignUtf8(result, folder);
}

bool getTemporaryItemsFolder(String& result)
{
	// Made once per process with mkdtemp: a private folder (mode 0700) that no other user can
	// have placed in a shared temporary folder beforehand.
	static std::once_flag once;
	static std::string folder;
	std::call_once(once, [] {
		std::string base = absoluteEnvironment("TMPDIR");
		if (base.empty())
			base = "/tmp";
		std::string name = lastComponent(executablePath().c_str());
		if (name.empty())
			name = "program";
		std::string pattern = (base == "/" ? std::string() : base) + "/" + name + "-XXXXXX";
		if (mkdtemp(pattern.data()))
			folder = pattern;
	});
	return assignUtf8(result, folder);
}

bool getBundleContentsFolder(String& result)
{
	// The executable sits in Contents/<platform folder>/; Contents is the folder above that.
	std::string executable = executablePath();
	if (executable.empty())
		return false;
	std::string contents = parentOf(parentOf(executable));
	return assignUtf8(result, contents);
}

bool isPackage(const char8* nativePath)
{
	static const char8* const kPackageExtensions[] = {".app", ".bundle", ".vst3", ".component"};
	struct stat info;
	if (!nativePath || !*nativePath || stat(nativePath, &info) != 0 || !S_ISDIR(info.st_mode))
		return false;
	std::string name = lastComponent(nativePath);
	for (const char8* extension : kPackageExtensions)
	{
		std::size_t n = std::strlen(extension);
		if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0)
			return true;
	}
	return false;
}

bool isInvisible(const char8* nativePath)
{
	std::string name = lastComponent(nativePath);
	return !name.empty() && name[0] == '.';
}

} // namespace Morvellan::ProgramFolders
