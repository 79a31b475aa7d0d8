// A registered port that stands for a missing one: it carries the missing port's id, type and
// names, holds the connections made to it until the real port returns, and asks the registry to drop
// it once its last connection is gone.
#pragma once

#include "devices/ports/PPortDescriptor.h"

namespace Morvellan {

class PAliasPort : public PPort, public IAudioPort
{
public:
	explicit PAliasPort(PPortDescriptor* descriptor);
	// Shares the descriptor with a reference of its own.
	PAliasPort(const PAliasPort& other);
	~PAliasPort() override;

	MORV_TYPE_TEST(PAliasPort, PPort)
	MORV_DECLARE_CLASS_RECORD
	PAliasPort* clone() const override { return new PAliasPort(*this); }

	PPortDescriptor* getDescriptor() const { return descriptor; }
	const std::string& getMissingSubtype() const { return descriptor->subtype; }

	const char8* getType() const override { return descriptor->type.c_str(); }
	const char8* getSubtype() const override { return "alias"; }
	bool getID(std::string& out) const override;
	bool getDeviceName(std::string& out) const override;
	std::string getSystemName() const override;
	std::string getDisplayName() const override;
	bool removeConnection(PPort* other) override;
	const char8* getRoleName() const override { return descriptor->role.c_str(); }

private:
	PPortDescriptor* descriptor;
};

} // namespace Morvellan
