// Job queues: the queue lock guards the entries only, jobs run outside it so that they may queue further jobs.
#include "foundation/thread/JobQueue.h"

#include <cerrno>
#include <system_error>
#include <vector>

namespace Morvellan::Threading {

JobQueue::JobQueue()
: mutex(Mutex::create())
{
    if (!mutex)
        throw std::system_error(ENOMEM, std::system_category(), "could not create the job queue's mutex");
}

JobQueue::~JobQueue()
{
    clear();
}

void JobQueue::append(Entry entry)
{
    {
        MutexGuard guard(*mutex);
        entries.push_back(std::move(entry));
    }
    if (Model::IQueueWorker* current = worker.load())
        current->wake();
}

void JobQueue::push(std::unique_ptr<Model::IJob>&& job)
{
    if (!job)
        return;
    append(Entry{std::move(job), nullptr});
}

bool JobQueue::execute(std::unique_ptr<Model::IJob> job)
{
    if (!job)
        return false;
    Model::IQueueWorker* current = worker.load();
    if (!current || current->isCurrentThread())
    {
        job->run();
        return true;
    }
    auto completion = Semaphore::create(0);
    if (!completion)
        throw std::system_error(ENOMEM, std::system_category(), "could not create a job completion semaphore");
    append(Entry{std::move(job), completion.get()});
    completion->wait(-1);
    return false;
}

int32_t JobQueue::processOne()
{
    Entry entry;
    {
        MutexGuard guard(*mutex);
        if (entries.empty())
            return 0;
        entry = std::move(entries.front());
        entries.pop_front();
    }
    entry.job->run();
    if (entry.completion)
        entry.completion->signal();
    int32_t remaining = 0;
    {
        MutexGuard guard(*mutex);
        remaining = static_cast<int32_t>(entries.size());
    }
    entry.job.reset();
    return remaining;
}

void JobQueue::processAll()
{
    size_t count = 0;
    {
        MutexGuard guard(*mutex);
        count = entries.size();
    }
    for (size_t i = 0; i < count; ++i)
        processOne();
}

void JobQueue::clear()
{
    std::deque<Entry> discarded;
    {
        MutexGuard guard(*mutex);
        discarded.swap(entries);
    }
    for (Entry& entry : discarded)
    {
        entry.job.reset();
        if (entry.completion)
            entry.completion->signal();
    }
}

JobQueue& globalJobQueue()
{
    static JobQueue queue;
    return queue;
}

void EventQueue::push(std::unique_ptr<Model::IJob>&& job)
{
    globalJobQueue().push(std::move(job));
}

bool EventQueue::execute(std::unique_ptr<Model::IJob> job)
{
    return globalJobQueue().execute(std::move(job));
}

int32_t EventQueue::processOne()
{
    return globalJobQueue().processOne();
}

void EventQueue::processAll()
{
    globalJobQueue().processAll();
}

void EventQueue::clear()
{
    globalJobQueue().clear();
}

bool EventQueue::isWorkerThread()
{
    Model::IQueueWorker* worker = globalJobQueue().getWorker();
    return worker && worker->isCurrentThread();
}

} // namespace Morvellan::Threading
