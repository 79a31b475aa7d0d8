// Linux has no audio workgroups: the feature query answers no and the join and leave calls have nothing to do.
#include "foundation/thread/SystemFeatures.h"

namespace Morvellan::System {

bool isSystemFeatureAvailable(int32_t /*feature*/)
{
    return false;
}

bool joinWorkgroup(AudioWorkgroup /*workgroup*/, WorkgroupJoinToken& /*token*/)
{
    return true;
}

bool leaveWorkgroup(AudioWorkgroup /*workgroup*/, WorkgroupJoinToken& /*token*/)
{
    return false;
}

} // namespace Morvellan::System
