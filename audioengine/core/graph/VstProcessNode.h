// Base of every node of the engine's processing graph: a process-wide id, a name, a parent, child nodes, an active
// flag and the process context the node runs in. Most operations pass the call on to the children; operators and
// units override them. The model side reaches a node through its classic-object wrapper.
#pragma once

#include "audioengine/realtime/VstArrayList.h"
#include "foundation/base/objects/CmObject.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Morvellan::AudioEngine {

class ProcessContext;
class VstProcessNode;

// The classic-object face of an engine node; it may outlive the node and then answers without one.
class CmProcessNode : public CmObject
{
public:
    explicit CmProcessNode(VstProcessNode* node = nullptr)
        : node(node)
    {
    }

    MORV_TYPE_TEST(CmProcessNode, CmObject)

    VstProcessNode* getNode() const { return node; }
    void setNode(VstProcessNode* newNode) { node = newNode; }

    bool isEqual(CmObject* other) const override { return (void)other, false; }
    bool writeBinary(FArchive&) override { return false; }
    bool notify(FMessage*) override { return false; }
    MetaClass* metaClass() const override { return nullptr; }

private:
    VstProcessNode* node;
};

class VstProcessNode
{
public:
    // A name longer than the string limit throws std::length_error.
    VstProcessNode(const char16_t* name, int32_t length);
    virtual ~VstProcessNode();
    VstProcessNode(const VstProcessNode&) = delete;
    VstProcessNode& operator=(const VstProcessNode&) = delete;

    virtual const char* className() const { return "VstProcessNode"; }
    virtual bool isA(const char* name) const { return isTypeOf(name, false); }
    virtual bool isTypeOf(const char* name, bool askBaseClasses) const;

    virtual void setName(const std::u16string& newName) { name = newName; }
    // A node that is already a child is not added again.
    virtual void addChild(VstProcessNode* node);
    virtual void bufferConfigurationChanged();
    virtual void sampleRateChanged();
    virtual void suspend();
    virtual void resume();
    virtual void setActive(bool value) { active = value; }
    virtual void offlineProcessingChanged(bool offline);
    virtual void restartProcessing();
    virtual void startProcessing();
    virtual void stopProcessing();
    virtual int32_t processBlock() { return 0; }
    virtual void rampIn(bool engineWide);
    virtual void rampOut(bool engineWide);
    // True when every child allows it (or there are none).
    virtual bool allowsPrefetch();
    // True when a child needs it.
    virtual bool needsRealtime();
    // The whole subtree follows.
    virtual void setProcessContext(ProcessContext* context);

    void removeChild(VstProcessNode* node);
    void setParent(VstProcessNode* node) { parent = node; }
    // The children lose their parent; they are not deleted.
    void clearChildren();
    void releaseWrapper();

    int64_t getId() const { return id; }
    const std::u16string& getName() const { return name; }
    VstProcessNode* getParent() const { return parent; }
    bool isActive() const { return active; }
    ProcessContext* getContext() const { return processContext; }
    CmProcessNode* getWrapper() const { return wrapper; }
    int32_t childCount() const { return children.size(); }
    VstProcessNode* childAt(int32_t i) const { return children.get(i); }

protected:
    // Takes over the reference of the new wrapper; the old one loses its node and is released.
    void replaceWrapper(CmProcessNode* newWrapper);

private:
    CmProcessNode* wrapper = nullptr;
    int64_t id;
    std::u16string name;
    VstProcessNode* parent = nullptr;
    Structures::Realtime::VstArrayList<VstProcessNode*> children{16};
    bool active = true;
    ProcessContext* processContext = nullptr;
};

// Helpers for operators.
CmProcessNode* getCmProcessNode(VstProcessNode* node);
ProcessContext* getProcessContext(VstProcessNode* node);

// The engine node behind a classic object when it is a process-node wrapper whose node is of the class.
VstProcessNode* getTypedProcessNode(CmObject* object, const char* nodeClass);
VstProcessNode* getVstOpBus(CmObject* object);
VstProcessNode* getVstOpVurodBus(CmObject* object);
VstProcessNode* getVstOpChildBus(CmObject* object);
VstProcessNode* getVstOpFreezePlayer(CmObject* object);

} // namespace Morvellan::AudioEngine
