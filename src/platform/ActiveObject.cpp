#include "ActiveObject.h"

#include "ActiveObjectManager.h"

void ActiveObject::Start()
{
    PrepareRun();
    try {
        manager_.Launch(*this);
    } catch (const ActiveObjectManager::ELaunchFailed&) {
        // Without a thread the loop does not run; the owner sees no data.
    }
}

void ActiveObject::StopAndJoin()
{
    RequestStop();
    manager_.Join(*this);
}
