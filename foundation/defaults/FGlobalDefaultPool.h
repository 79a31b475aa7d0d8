// The one defaults pool of the process: loaded at start-up, saved at shutdown, kept in "Defaults.xml"
// of the settings folder or in one file per group, with the hooks of the services that load after it
// and save before it, and the permissions that keep the stored preferences out of one run.
#pragma once

#include "foundation/defaults/FDefaultPool.h"

namespace Morvellan {

class FGlobalDefaultPool : public FDefaultPool
{
public:
	// The first pool made becomes the instance; it also registers the pool interfaces with the
	// class factory (once per process).
	FGlobalDefaultPool();
	// A copy with the storage flags; never the instance.
	FGlobalDefaultPool(const FGlobalDefaultPool& other);
	~FGlobalDefaultPool() override;

	// The process's pool, built during static initialisation.
	static FGlobalDefaultPool* instance();

	// The process's pool is a static object: references change nothing. Copies live on the heap
	// and are counted as any object, so that releasing one frees it.
	uint32 addRef() override { return counted ? FDefaultPool::addRef() : 1; }
	uint32 release() override { return counted ? FDefaultPool::release() : 1; }

	MORV_TYPE_TEST(FGlobalDefaultPool, FDefaultPool)

	CmObject* clone() const override { return new FGlobalDefaultPool(*this); }
	// Per-group files only: the group's own file, else null.
	FDefaults* loadDefaults(const char8* name) override;

	// Reads the stored defaults unless the load permission refuses; false when nothing was read.
	bool load();
	// Lets the auto-savers restore themselves, runs the loaded hooks and allows saving.
	bool restoreAutoSavers();
	// Answers whether saving was allowed at all (the pool was loaded), not whether writing worked;
	// before restoreAutoSavers nothing runs, so a failed start never overwrites the stored defaults.
	bool save(bool runHooks);

	// Single file: moved to "Defaults (Trashed)"; per group: the folder deleted.
	bool trashDefaults();
	// Single file: copied to "Defaults.xml.backup"; per group: the folder copied to "Defaults (Backup)".
	bool backupDefaults();
	// Puts a backup back in place and removes it; nothing happens without a backup.
	bool restoreDefaultsBackup();

	void setPerGroupFiles(bool state) { perGroupFiles = state; }
	bool isPerGroupFiles() const { return perGroupFiles; }
	bool isLoaded() const { return loaded; }
	// The application's preferences still live in this pool (a file from before they moved out).
	bool hasLegacyPreferences() const { return legacyPreferences; }

	// The group of the marker "Preferences extraced" (spelled as the stored files have it).
	static constexpr const char8* kOwnGroup = "FGlobalDefaultPool";
	static constexpr const char8* kPreferencesExtracted = "Preferences extraced";

private:
	void readAutoSaverFile();
	void savePerGroupFiles();

	bool counted = false;
	bool perGroupFiles = false;
	bool loaded = false;
	bool legacyPreferences = false;
};

} // namespace Morvellan
