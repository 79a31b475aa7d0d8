// The settings-folder start-up step.
#include "foundation/settings/ProgramAdministration.h"

#include "foundation/core/CoreHooks.h"
#include "foundation/system/ProgramInfo.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace Morvellan::ProgramAdministration {

namespace fs = std::filesystem;

namespace {

IApplication* theApplication = nullptr;
std::string presetsOverride;

void splash(const char* text)
{
	if (theApplication)
		theApplication->setSplashMessage(text);
}

std::string withoutTrailingSlash(std::string text)
{
	while (text.size() > 1 && text.back() == '/')
		text.pop_back();
	return text;
}

bool folderExists(const fs::path& path)
{
	std::error_code error;
	return fs::is_directory(path, error);
}

// True also for a folder that does not exist.
bool isFolderEmpty(const fs::path& path)
{
	std::error_code error;
	fs::directory_iterator it(path, error);
	return error || it == fs::directory_iterator();
}

// Copies every entry; goes on after a failed entry and answers whether all succeeded. An existing file
// is not replaced (a failed entry); an existing sub-folder is used as it is.
bool copyFolder(const fs::path& source, const fs::path& destination, int depth)
{
	std::error_code error;
	fs::directory_iterator it(source, error);
	if (error)
		return false;
	bool ok = true;
	for (const fs::directory_entry& entry : it)
	{
		const fs::path target = destination / entry.path().filename();
		std::error_code entryError;
		if (entry.is_directory(entryError))
		{
			if (depth == 0)
				continue;
			if (!fs::is_directory(target, entryError) && !fs::create_directories(target, entryError))
			{
				ok = false;
				continue;
			}
			if (!copyFolder(entry.path(), target, depth < 0 ? depth : depth - 1))
				ok = false;
		}
		else
		{
			if (fs::exists(target, entryError))
			{
				ok = false;
				continue;
			}
			fs::create_directories(destination, entryError);
			if (!fs::copy_file(entry.path(), target, fs::copy_options::none, entryError))
				ok = false;
		}
	}
	return ok;
}

// Removes, depth first, every sub-folder that holds no file; true when the folder held no file at all.
bool removeEmptyFolders(const fs::path& folder)
{
	std::error_code error;
	fs::directory_iterator it(folder, error);
	if (error)
		return true;
	bool empty = true;
	std::vector<fs::path> entries;
	for (const fs::directory_entry& entry : it)
		entries.push_back(entry.path());
	for (const fs::path& path : entries)
	{
		std::error_code entryError;
		if (fs::is_directory(fs::symlink_status(path, entryError)))
		{
			if (removeEmptyFolders(path))
				fs::remove(path, entryError);
			else
				empty = false;
		}
		else
			empty = false;
	}
	return empty;
}

struct ProgramVersion
{
	int major = 0;
	int minor = 0;
};

// The major and minor numbers of a version text: the first integer, then the digits after the first ".".
ProgramVersion parseProgramVersion(const std::string& text)
{
	ProgramVersion version;
	std::size_t i = 0;
	while (i < text.size() && !(text[i] >= '0' && text[i] <= '9') && text[i] != '.')
		++i;
	while (i < text.size() && text[i] >= '0' && text[i] <= '9')
		version.major = version.major * 10 + (text[i++] - '0');
	if (i < text.size() && text[i] == '.')
	{
		++i;
		while (i < text.size() && text[i] >= '0' && text[i] <= '9')
			version.minor = version.minor * 10 + (text[i++] - '0');
	}
	return version;
}

std::string displayName(const std::string& product, const ProgramVersion& version)
{
	std::string name = product + " " + std::to_string(version.major);
	if (version.minor != 0)
		name += "." + std::to_string(version.minor);
	return name;
}

unsigned lowestMajorVersion()
{
	static unsigned lowest = 0;
	static std::once_flag once;
	std::call_once(once, [] {
		int major = theApplication ? theApplication->getMajorVersion()
		                           : parseProgramVersion(Core::getAppIdentity().version).major;
		lowest = static_cast<unsigned>(major - 2);
	});
	return lowest;
}

fs::path findPreviousSettingsFolder(const fs::path& settings)
{
	const fs::path parent = settings.parent_path();
	if (parent.empty() || parent == settings)
		return {};
	const Core::AppIdentity& identity = Core::getAppIdentity();
	ProgramVersion version = parseProgramVersion(identity.version);
	bool ended = false;
	while (!ended)
	{
		if (static_cast<unsigned>(version.major) < lowestMajorVersion())
			break;
		const fs::path candidate = parent / displayName(identity.programName, version);
		if (folderExists(candidate) && !isFolderEmpty(candidate))
			return candidate;
		if (version.minor > 0)
			--version.minor;
		else if (version.major > 0)
		{
			--version.major;
			version.minor = 9;
		}
		else
			ended = true;
	}
	return {};
}

} // namespace

void setApplication(IApplication* application)
{
	theApplication = application;
}

std::string settingsFolder()
{
	return withoutTrailingSlash(System::getProgramInfo().preferencesFolder);
}

void setFactoryPresetsFolder(const std::string& folder)
{
	presetsOverride = withoutTrailingSlash(folder);
}

std::string factoryPresetsFolder()
{
	if (!presetsOverride.empty())
		return presetsOverride;
	std::string contents = withoutTrailingSlash(System::getProgramInfo().contentsFolder);
	return contents.empty() ? std::string() : contents + "/Presets";
}

bool initializeSettings(bool takeOverPreviousVersion)
{
	splash("Initialize settings");
	const std::string settings = settingsFolder();
	if (!settings.empty() && isFolderEmpty(settings))
		setUpSettingsFolder(takeOverPreviousVersion);
	return true;
}

bool setUpSettingsFolder(bool takeOverPreviousVersion)
{
	const fs::path settings = settingsFolder();
	if (settings.empty())
		return false;
	// A folder that does not exist counts as removed: a first start must still receive its presets.
	std::error_code error;
	if (fs::exists(fs::symlink_status(settings, error)))
	{
		if (fs::remove_all(settings, error) == static_cast<std::uintmax_t>(-1) || error)
			return false;
	}

	if (takeOverPreviousVersion)
	{
		const fs::path previous = findPreviousSettingsFolder(settings);
		if (!previous.empty())
		{
			splash("Getting settings from previous program version");
			fs::create_directories(settings, error);
			if (!copyFolder(previous, settings, -1))
				return false;
		}
	}

	const std::string presetsText = factoryPresetsFolder();
	if (!presetsText.empty())
	{
		const fs::path presets = presetsText;
		// Made when missing, as the bundle's standard folder is; it then counts as existing.
		fs::create_directories(presets, error);
		if (folderExists(presets))
		{
			splash("Importing factory presets");
			if (!copyFolder(presets, settings / "Presets", -1))
				return false;
		}
	}
	return removeEmptyFolders(settings);
}

} // namespace Morvellan::ProgramAdministration
