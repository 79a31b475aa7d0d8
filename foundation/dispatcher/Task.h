// The dispatcher's unit of work: a 128-byte record with a body, an optional completion and its queue and group.
#pragma once

#include <functional>
#include <memory>

namespace Morvellan::Dispatcher::Detail {

class Queue;
class Group;

struct Task
{
    std::shared_ptr<Group> group;
    Queue* queue = nullptr;
    std::function<void()> body;
    std::function<void()> completion;
    bool barrier = false;
    // Returns its block to the pool as soon as it has run (or was dropped); otherwise its owner releases it.
    bool autoRelease = true;
};

static_assert(sizeof(Task) <= 128, "a task must fit one pool block");

// A block from the current task pool, or from the heap while no pool is current. Throws "Not enough memory!".
void* allocateTask();
// Gives a block back to where allocateTask would take it from.
void releaseTask(void* block);

Task* constructTask(void* block, std::function<void()> body, bool barrier, bool autoRelease);
// allocateTask and constructTask in one.
Task* newTask(std::function<void()> body, bool barrier = false, bool autoRelease = true);
void setCompletion(Task* task, std::function<void()> completion);

// Body, then the queue's taskFinished, then the group's taskDone; an auto-release task is freed. Returns the
// completion, which the caller calls.
std::function<void()> runTask(Task* task);
// The end of a task that will not run: its completion runs, its body is destroyed uncalled, and it leaves its
// group (so that nobody waits for it). The block stays with the caller.
void destroyTask(Task* task);
// Destroys the record and returns its block.
void freeTask(Task* task);
// destroyTask, and the block goes back when the task is auto-release (the owner of any other task frees it).
void dropTask(Task* task);

} // namespace Morvellan::Dispatcher::Detail
