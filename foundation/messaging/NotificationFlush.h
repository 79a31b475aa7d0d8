// The pump of the main thread: deferred change reports, posted messages and queued jobs, delivered in one go.
#pragma once

namespace Morvellan {

namespace Threading {
class JobQueue;
}

// Nothing happens while *busy is true. Otherwise: deferred updates, one pass of the messenger, deferred
// updates again (those the messages caused), then, with runJobs, the jobs queued when the job step starts.
void flushPendingNotifications(const bool* busy, bool runJobs);

// The process-wide job queue behind the event queue; never null.
Threading::JobQueue* getJobQueue();
// Discards every queued job unrun.
void clearJobQueue();

} // namespace Morvellan
