#include "audioengine/core/graph/VstProcessNode.h"

#include "foundation/thread/Logging.h"

#include <cstring>

namespace Morvellan::AudioEngine {

namespace {

// Nodes are built on the main thread and, for export buses, on the exporter's thread at the same time: an id must
// never be handed out twice.
std::atomic<int64_t> nextNodeId{0};

const Logging::LogCategory engineCategory{"Morvellan::AudioEngine"};

} // namespace

VstProcessNode::VstProcessNode(const char16_t* text, int32_t length)
    : id(nextNodeId.fetch_add(1, std::memory_order_relaxed))
{
    if (text && length > 0)
        name.assign(text, static_cast<std::size_t>(length));
    if (name.empty())
        Logging::logf<Logging::LogLevel::Warning>(Logging::getLogger(engineCategory), "", "", 0,
                                                  "initialized process node with id %i with empty name",
                                                  static_cast<int>(id));
    wrapper = new CmProcessNode(this);
}

VstProcessNode::~VstProcessNode()
{
    if (parent)
    {
        parent->children.remove(this);
        parent = nullptr;
    }
    if (wrapper)
        wrapper->setNode(nullptr);
    releaseWrapper();
}

bool VstProcessNode::isTypeOf(const char* typeName, bool) const
{
    return typeName && std::strcmp(typeName, "VstProcessNode") == 0;
}

void VstProcessNode::addChild(VstProcessNode* node)
{
    if (!node || children.contains(node))
        return;
    node->parent = this;
    node->bufferConfigurationChanged();
    node->sampleRateChanged();
    node->setProcessContext(processContext);
    children.add(node);
}

void VstProcessNode::removeChild(VstProcessNode* node)
{
    if (node && children.remove(node))
        node->parent = nullptr;
}

void VstProcessNode::clearChildren()
{
    for (VstProcessNode* child : children)
        if (child)
            child->parent = nullptr;
    children.clear();
}

void VstProcessNode::releaseWrapper()
{
    if (wrapper)
    {
        wrapper->release();
        wrapper = nullptr;
    }
}

void VstProcessNode::replaceWrapper(CmProcessNode* newWrapper)
{
    if (wrapper)
        wrapper->setNode(nullptr);
    releaseWrapper();
    wrapper = newWrapper;
    if (wrapper)
        wrapper->setNode(this);
}

void VstProcessNode::bufferConfigurationChanged()
{
    for (VstProcessNode* child : children)
        child->bufferConfigurationChanged();
}

void VstProcessNode::sampleRateChanged()
{
    for (VstProcessNode* child : children)
        child->sampleRateChanged();
}

void VstProcessNode::suspend()
{
    for (VstProcessNode* child : children)
        child->suspend();
}

void VstProcessNode::resume()
{
    for (VstProcessNode* child : children)
        child->resume();
}

void VstProcessNode::offlineProcessingChanged(bool offline)
{
    for (VstProcessNode* child : children)
        child->offlineProcessingChanged(offline);
}

void VstProcessNode::restartProcessing()
{
    for (VstProcessNode* child : children)
        child->restartProcessing();
}

void VstProcessNode::startProcessing()
{
    if (!active)
        return;
    for (VstProcessNode* child : children)
        child->startProcessing();
}

void VstProcessNode::stopProcessing()
{
    if (!active)
        return;
    for (VstProcessNode* child : children)
        child->stopProcessing();
}

void VstProcessNode::rampIn(bool engineWide)
{
    if (!active)
        return;
    for (VstProcessNode* child : children)
        child->rampIn(engineWide);
}

void VstProcessNode::rampOut(bool engineWide)
{
    if (!active)
        return;
    for (VstProcessNode* child : children)
        child->rampOut(engineWide);
}

bool VstProcessNode::allowsPrefetch()
{
    for (VstProcessNode* child : children)
        if (!child->allowsPrefetch())
            return false;
    return true;
}

bool VstProcessNode::needsRealtime()
{
    for (VstProcessNode* child : children)
        if (child->needsRealtime())
            return true;
    return false;
}

void VstProcessNode::setProcessContext(ProcessContext* context)
{
    for (VstProcessNode* child : children)
        child->setProcessContext(context);
    processContext = context;
}

CmProcessNode* getCmProcessNode(VstProcessNode* node)
{
    return node ? node->getWrapper() : nullptr;
}

ProcessContext* getProcessContext(VstProcessNode* node)
{
    return node ? node->getContext() : nullptr;
}

VstProcessNode* getTypedProcessNode(CmObject* object, const char* nodeClass)
{
    if (!object || !object->isTypeOf("CmProcessNode", true))
        return nullptr;
    VstProcessNode* node = static_cast<CmProcessNode*>(object)->getNode();
    return node && node->isTypeOf(nodeClass, true) ? node : nullptr;
}

VstProcessNode* getVstOpBus(CmObject* object)
{
    return getTypedProcessNode(object, "VstOpBus");
}

VstProcessNode* getVstOpVurodBus(CmObject* object)
{
    return getTypedProcessNode(object, "VstOpVurodBus");
}

VstProcessNode* getVstOpChildBus(CmObject* object)
{
    return getTypedProcessNode(object, "VstOpChildBus");
}

VstProcessNode* getVstOpFreezePlayer(CmObject* object)
{
    return getTypedProcessNode(object, "VstOpFreezePlayer");
}

} // namespace Morvellan::AudioEngine
