// One input or output of a device node and the links between ports. The connection list is
// published copy-on-write so that event delivery on a receive thread never sees a half-changed list
// while the main thread connects and disconnects.
#pragma once

#include "foundation/base/objects/CmObject.h"
#include "foundation/base/objects/FUnknown.h"

#include <atomic>
#include <string>
#include <vector>

namespace Morvellan {

class FAttributes;
class FMessage;
class MEvent;
class PDeviceNode;
class PPort;

// The face of a port that components and registry listeners see.
class IPort : public FUnknown
{
public:
	static constexpr FUID iid{0x5B6E1A20, 0x7F3C4D11, 0x9A2B6C3D, 0x4E5F6071};

	virtual bool getIDText(std::string& out) = 0;
	virtual bool matchesType(const char8* kind) const = 0;
	virtual bool matchesSubtype(const char8* name) const = 0;
	virtual bool isOutput() const = 0;
	virtual std::string getSystemName() const = 0;
	virtual const char8* getDeviceIDText() const = 0;
	virtual std::string getDisplayName() const = 0;
	virtual bool setUserNameText(const char8* text) = 0;
	virtual bool isVisible() const = 0;
	virtual void setVisible(bool state) = 0;
	virtual bool isConnected() const = 0;
};

// A device node that lists ports (the device layer implements it), for the event walk.
class IPortOwner
{
public:
	virtual ~IPortOwner() = default;
	virtual int32 countPorts(bool inputs) const = 0;
	virtual PPort* getPort(bool inputs, int32 index) const = 0;
};

// The audio-port face: the role a port plays in the bus it serves.
class IAudioPort
{
public:
	virtual ~IAudioPort() = default;
	virtual const char8* getRoleName() const = 0;
};

class PPort : public CmObject, public IPort
{
public:
	enum Flags : uint32
	{
		kInput = 0x01,
		kMultiConnection = 0x02,
		kRegistered = 0x04,
		kHidden = 0x08,
		kExclusive = 0x10,
		kInactive = 0x20,
		kNoPropagation = 0x40,
		kConnectFirst = 0x80,
		kExcluded = 0x100
	};

	// Registry report codes.
	enum : int32
	{
		kRegisteredChanged = 100,
		kUserNameChanged = 101,
		kVisibilityChanged = 102,
		kConnectionsChanged = 103
	};

	explicit PPort(PDeviceNode* owner = nullptr, const char8* name = nullptr);
	// Copies owner, connection list (the partners are not told), flags, serial number and names.
	PPort(const PPort& other);
	PPort& operator=(const PPort&) = delete;
	~PPort() override;

	tresult queryInterface(const TUID id, void** obj) override;
	uint32 addRef() override { return FObject::addRef(); }
	uint32 release() override { return FObject::release(); }

	MORV_TYPE_TEST(PPort, CmObject)
	MORV_DECLARE_CLASS_RECORD
	PPort* clone() const override = 0;

	PDeviceNode* getOwner() const { return owner; }
	void setOwner(PDeviceNode* node) { owner = node; }
	uint32 getFlags() const { return flags.load(std::memory_order_relaxed); }
	bool hasFlag(uint32 flag) const { return (getFlags() & flag) != 0; }
	void setFlag(uint32 flag, bool state);
	int32 getSerialNumber() const { return serialNumber; }

	bool isOutput() const override { return !hasFlag(kInput); }
	virtual const char8* getType() const { return nullptr; }
	bool matchesType(const char8* kind) const override;
	virtual const char8* getSubtype() const { return nullptr; }
	bool matchesSubtype(const char8* name) const override;
	// The persistent id: letter, '|', device name, '|', port name; false and empty without one.
	virtual bool getID(std::string& out) const;
	virtual bool getSystemKey(std::string&) const { return false; }
	// The owner's name when the owner is a tree node; true when not empty.
	virtual bool getDeviceName(std::string& out) const;
	virtual void setName(const char8* text) { name = text ? text : ""; }
	virtual const std::string& getName() const { return name; }
	std::string getSystemName() const override { return name; }
	virtual const std::string& getUserName() const { return userName; }
	virtual void setUserName(const char8* text);
	std::string getDisplayName() const override;
	bool isVisible() const override { return !hasFlag(kHidden); }
	void setVisible(bool state) override;
	virtual bool getIndex(int32&) const { return false; }
	virtual bool open() { return true; }
	virtual bool close() { return true; }
	virtual void setActive(bool state);
	virtual void onConnectionActivityChanged(PPort*) {}

	virtual bool connect(PPort* other);
	virtual bool disconnect(PPort* other);
	virtual bool disconnectAll();
	int32 getConnectionCount() const;
	PPort* getConnection(int32 index) const;
	bool isConnected() const override { return getConnectionCount() > 0; }

	virtual void propagateRemoveEvents(CmObject* creator);
	// Follows the signal path downstream; a port already visited in the walk is not walked again.
	virtual void removeEvents(CmObject* creator);
	virtual void notifyConnections(FMessage* message);
	// Safe on a receive thread: reads a published connection array.
	virtual void sendEvent(MEvent* event);
	// 0 not taken, 1 taken, 2 taken and no further port is to see it.
	virtual int32 receiveEvent(MEvent*) { return 0; }

	virtual bool writeAttributes(FAttributes& attributes);
	virtual bool readAttributes(FAttributes& attributes);
	virtual bool addConnection(PPort* other);
	virtual bool removeConnection(PPort* other);

	bool getIDText(std::string& out) override { return getID(out); }
	const char8* getDeviceIDText() const override;
	bool setUserNameText(const char8* text) override
	{
		setUserName(text);
		return true;
	}

	bool readBinary(FArchive& archive) override;
	bool writeBinary(FArchive& archive) override;
	bool storeAttributes(FAttributes&) override { return true; }
	bool restoreAttributes(FAttributes&) override { return true; }

	// Process-wide numbering from 1, never reused.
	static void assignSerialNumber(PPort* port);
	// Copies from's list, disconnects from, then connects to with each partner in order.
	static void takeOverConnections(PPort* to, PPort* from);
	static bool isFirstConnectionExclusive(const PPort* port);
	static bool isConnectedTo(const PPort* port, const PPort* other);
	static PPort* getFirstRegisteredConnection(const PPort* port);

	// Readers (any thread) and the retire list of the copy-on-write connection arrays.
	struct ConnectionArray
	{
		std::vector<PPort*> ports;
	};

	// Counts the arrays currently published or retired, for tests of the reclamation.
	static int64 liveConnectionArrays();

protected:
	friend class PPortRegistry;
	// Publishes a new list; the old one is freed once no reader holds it.
	void publish(std::vector<PPort*>&& list);
	void reclaim(bool all);
	void reportChange(int32 code);

	PDeviceNode* owner;
	std::atomic<ConnectionArray*> connections;
	std::atomic<int32> readers{0};
	std::vector<ConnectionArray*> retired;
	std::atomic<uint32> flags{0};
	int32 serialNumber = -1;
	std::string name;
	std::string userName;
	mutable std::string deviceNameCache;
};

class PInput : public PPort
{
public:
	explicit PInput(PDeviceNode* owner = nullptr, const char8* name = nullptr) : PPort(owner, name) { setFlag(kInput, true); }
	MORV_TYPE_TEST(PInput, PPort)
	MORV_DECLARE_CLASS_RECORD
	PInput* clone() const override { return new PInput(*this); }
};

class POutput : public PPort
{
public:
	explicit POutput(PDeviceNode* owner = nullptr, const char8* name = nullptr) : PPort(owner, name) {}
	MORV_TYPE_TEST(POutput, PPort)
	MORV_DECLARE_CLASS_RECORD
	POutput* clone() const override { return new POutput(*this); }
};

class PMultiInput : public PInput
{
public:
	explicit PMultiInput(PDeviceNode* owner = nullptr, const char8* name = nullptr) : PInput(owner, name)
	{
		setFlag(kMultiConnection, true);
	}
	MORV_TYPE_TEST(PMultiInput, PInput)
	MORV_DECLARE_CLASS_RECORD
	PMultiInput* clone() const override { return new PMultiInput(*this); }
};

class PMultiOutput : public POutput
{
public:
	explicit PMultiOutput(PDeviceNode* owner = nullptr, const char8* name = nullptr) : POutput(owner, name)
	{
		setFlag(kMultiConnection, true);
	}
	MORV_TYPE_TEST(PMultiOutput, POutput)
	MORV_DECLARE_CLASS_RECORD
	PMultiOutput* clone() const override { return new PMultiOutput(*this); }
};

// Port id texts: "I" (no input flag) or "O", '|', device name, '|', port name; compared case-sensitively.
namespace PPortID {

// Empty and false when either name is missing or empty.
bool set(std::string& out, const char8* deviceName, const char8* portName, bool systemInput);
bool isValid(const std::string& id);
bool isSystemInput(const std::string& id);
// Between the first and the last bar; false (out untouched) without two bars.
bool getDevicePart(const std::string& id, std::string& out);
// After the last bar; false without two bars.
bool getPortPart(const std::string& id, std::string& out);

} // namespace PPortID

} // namespace Morvellan
