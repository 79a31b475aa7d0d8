// Track-loop handlers; their bodies come with the tracks.
#pragma once

namespace Morvellan {

// What a track-loop handler is made from; owned by the caller.
struct TrackLoopHandlerParam
{
	static constexpr const char* kComponentName = "TrackLoopHandlerParam";
	void* track = nullptr;
};

class ITrackLoopHandler
{
public:
	static constexpr const char* kComponentName = "ITrackLoopHandler";
	virtual ~ITrackLoopHandler() = default;
};

class IGlobalTrackLoopHandler
{
public:
	static constexpr const char* kComponentName = "IGlobalTrackLoopHandler";
	virtual ~IGlobalTrackLoopHandler() = default;
};

} // namespace Morvellan
