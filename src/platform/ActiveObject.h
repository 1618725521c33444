#pragma once

class ActiveObjectManager;

// An object whose loop runs on a thread of its own. It must be stopped and
// joined before it, or anything its loop uses, is destroyed.
class ActiveObject {
public:
    explicit ActiveObject(ActiveObjectManager& manager) : manager_(manager) {}
    virtual ~ActiveObject() = default;
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    // Launches the loop; when no thread can be had the loop simply does not
    // run. Nothing happens while the loop runs already.
    void Start();
    // Asks the loop to return and waits until its thread has ended.
    void StopAndJoin();

    // The loop, on the object's own thread.
    virtual void Run() = 0;
    // Makes Run return soon; called from the owner's thread.
    virtual void RequestStop() = 0;

protected:
    // Called by Start on the owner's thread before the loop is launched: the
    // place to clear a stop request, since clearing it in Run would lose a
    // stop that comes before the new thread gets going.
    virtual void PrepareRun() {}

private:
    ActiveObjectManager& manager_;
};
