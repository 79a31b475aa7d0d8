// Task records: construction in pool blocks, the fixed run order and the end of dropped tasks.
#include "foundation/dispatcher/Task.h"

#include "foundation/dispatcher/Group.h"
#include "foundation/dispatcher/ObjectPool.h"
#include "foundation/dispatcher/Queue.h"

#include <cstdlib>
#include <new>

namespace Morvellan::Dispatcher::Detail {

void* allocateTask()
{
    if (ObjectPool* pool = currentTaskPool())
        return pool->allocate(sizeof(Task));
    void* block = std::aligned_alloc(16, ObjectPool::kBlockSize);
    if (!block)
        throw "Not enough memory!";
    return block;
}

void releaseTask(void* block)
{
    if (!block)
        return;
    if (ObjectPool* pool = currentTaskPool())
        pool->release(block);
    else
        std::free(block);
}

Task* constructTask(void* block, std::function<void()> body, bool barrier, bool autoRelease)
{
    Task* task = new (block) Task;
    task->body = std::move(body);
    task->barrier = barrier;
    task->autoRelease = autoRelease;
    return task;
}

Task* newTask(std::function<void()> body, bool barrier, bool autoRelease)
{
    void* block = allocateTask();
    try
    {
        return constructTask(block, std::move(body), barrier, autoRelease);
    }
    catch (...)
    {
        releaseTask(block);
        throw;
    }
}

void setCompletion(Task* task, std::function<void()> completion)
{
    task->completion = std::move(completion);
}

std::function<void()> runTask(Task* task)
{
    task->body();
    if (Queue* queue = task->queue)
        queue->taskFinished(task);
    if (std::shared_ptr<Group> group = std::move(task->group))
        group->taskDone();
    std::function<void()> completion = std::move(task->completion);
    task->completion = nullptr;
    if (task->autoRelease)
        freeTask(task);
    return completion;
}

void destroyTask(Task* task)
{
    if (task->completion)
    {
        std::function<void()> completion = std::move(task->completion);
        task->completion = nullptr;
        completion();
    }
    task->body = nullptr;
    // A dropped task still counted in its group would keep every waiter of the group waiting for ever.
    if (std::shared_ptr<Group> group = std::move(task->group))
        group->taskDone();
}

void freeTask(Task* task)
{
    task->~Task();
    releaseTask(task);
}

void dropTask(Task* task)
{
    destroyTask(task);
    if (task->autoRelease)
        freeTask(task);
}

} // namespace Morvellan::Dispatcher::Detail
