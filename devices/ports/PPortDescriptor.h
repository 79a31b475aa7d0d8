// Records that describe ports without holding them: the persistent descriptor of one port and the
// query that filters the registered ports.
#pragma once

#include "devices/ports/PPort.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvellan {

class PDeviceReference;

class PPortDescriptor : public CmObject
{
public:
	PPortDescriptor() = default;
	explicit PPortDescriptor(const std::string& id) : id(id) {}
	PPortDescriptor(const PPortDescriptor& other) = default;

	MORV_TYPE_TEST(PPortDescriptor, CmObject)
	MORV_DECLARE_CLASS_RECORD
	PPortDescriptor* clone() const override { return new PPortDescriptor(*this); }

	// Nothing is written for an invalid id.
	bool storeAttributes(FAttributes& attributes) override;
	// Whether "ID" was present.
	bool restoreAttributes(FAttributes& attributes) override;

	void fillFromPort(const PPort* port);
	// Only for a reference naming a device and a port.
	bool fillFromReference(const PDeviceReference& reference, const char8* typeName, bool isOutput);
	bool matches(const PPort* port, bool relaxed) const;
	static IAudioPort* getAudioPortInterface(const PPort* port);

	std::string id;
	std::string type;
	std::string subtype;
	std::string systemName;
	std::string userName;
	std::string role;
};

class PPortQuery
{
public:
	enum Direction : int16
	{
		kOutputs = 0, // ports whose isOutput answers true
		kInputs = 1,
		kBothDirections = 2
	};
	enum Visibility : int16
	{
		kVisible = 0,
		kHiddenOnly = 1,
		kAnyVisibility = 2
	};
	enum Connection : int16
	{
		kConnected = 0,
		kUnconnected = 1,
		kFirstNotExclusive = 2,
		kAnyConnection = 3
	};
	using Filter = std::function<int32(PPort*)>;

	PPortQuery(int16 direction, const char8* type) : direction(direction), type(type ? type : "") {}

	PPortQuery& addBackend(const char8* name);
	PPortQuery& excludeBackend(const char8* name);
	PPortQuery& setDevice(PDeviceNode* node)
	{
		device = node;
		return *this;
	}
	void excludePort(PPort* port) { excludedPorts.push_back(port); }
	bool matches(PPort* port) const;

	int16 direction;
	int16 visibility = kVisible;
	int16 connection = kAnyConnection;
	std::string type;
	std::string backends;
	std::string excludedBackends;
	PDeviceNode* device = nullptr;
	std::vector<PPort*> excludedPorts;
	Filter filter;
};

} // namespace Morvellan
