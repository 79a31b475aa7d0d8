// The start-up step that prepares the user's settings folder: a first start receives the settings of an
// earlier version (when asked) and the factory presets of the application bundle.
#pragma once

#include <string>

namespace Morvellan::ProgramAdministration {

// What the step needs of the application object, which is made by the application framework and may be
// absent early in the process.
class IApplication
{
public:
	virtual ~IApplication() = default;
	virtual void setSplashMessage(const char* text) = 0;
	virtual int getMajorVersion() const = 0;
};

void setApplication(IApplication* application);

// Answers true in every case; fills the settings folder when it has no entries.
bool initializeSettings(bool takeOverPreviousVersion);
// The work of the step; false when a copy fails.
bool setUpSettingsFolder(bool takeOverPreviousVersion);

// Folders the step works on, from the program information.
std::string settingsFolder();
std::string factoryPresetsFolder();
// By default "Presets" in the bundle's "Contents"; tests and tools point it at another folder.
void setFactoryPresetsFolder(const std::string& folder);

} // namespace Morvellan::ProgramAdministration
