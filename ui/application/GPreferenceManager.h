// The preference tree as the engine adapters use it; the manager comes with the application framework.
#pragma once

namespace Morvellan {

class GPreferenceManager
{
public:
	// A boolean preference bound to the flag, stored under group and key, added under the tree path
	// (parts joined by '/', made when missing).
	virtual void addBoolPreference(const char* text, bool* flag, const char* group, const char* key,
	                               const char* path) = 0;

	// Null when there is none.
	static GPreferenceManager* instance() { return current; }
	static void setInstance(GPreferenceManager* manager) { current = manager; }

protected:
	virtual ~GPreferenceManager() = default;

private:
	static inline GPreferenceManager* current = nullptr;
};

} // namespace Morvellan
