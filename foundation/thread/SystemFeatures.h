// System-feature query and the audio-workgroup calls of the real-time audio threads.
#pragma once

#include <cstdint>

namespace Morvellan::System {

enum SystemFeature : int32_t
{
    kWorkgroupApi = 0,   // the workgroup calls exist on this system
    kAudioWorkgroups = 1 // audio threads join the audio device's workgroup
};

// Opaque workgroup handle of the audio device; none on this platform.
using AudioWorkgroup = void*;

// Token a workgroup member keeps between join and leave.
struct WorkgroupJoinToken
{
    uint8_t bytes[40] = {};
};

bool isSystemFeatureAvailable(int32_t feature);
// True when joined, or when the system has no workgroup calls (nothing to join).
bool joinWorkgroup(AudioWorkgroup workgroup, WorkgroupJoinToken& token);
// True when left; false when the system has no workgroup calls.
bool leaveWorkgroup(AudioWorkgroup workgroup, WorkgroupJoinToken& token);

} // namespace Morvellan::System
