#include "audioengine/streams/SpeakerArrangementUIRemapper.h"

namespace Morvellan {

namespace {
FObject* remapper = nullptr;
}

SpeakerArrangementUIRemapper::SpeakerArrangementUIRemapper()
{
	// 22.2: L R C Lfe Ls Rs Lc Rc Cs Lfe2 Sl Sr Tfl Tfr Tfc Tc Trl Trr Tsl Tsr Trc Bfc Bfl Bfr.
	orders[43] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 12, 14, 13, 11, 15, 17, 19, 20, 16, 22, 21, 23};
}

SpeakerArrangementUIRemapper* SpeakerArrangementUIRemapper::instance(bool create)
{
	if (remapper || !create || FObject::isSingletonShutdown())
		return static_cast<SpeakerArrangementUIRemapper*>(remapper);
	FObject::lockSingletons();
	if (!remapper)
	{
		remapper = new SpeakerArrangementUIRemapper();
		FObject::addSingleton(&remapper);
	}
	FObject::unlockSingletons();
	return static_cast<SpeakerArrangementUIRemapper*>(remapper);
}

const std::vector<int32>* SpeakerArrangementUIRemapper::find(int32 type) const
{
	auto at = orders.find(type);
	return at == orders.end() ? nullptr : &at->second;
}

} // namespace Morvellan
