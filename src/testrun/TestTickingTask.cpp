/*
 * Each run of the timer task makes the test take one tick.
 */
#include "TestTickingTask.h"

#include "Test.h"

void TestTickingTask::Run()
{
    test_.Tick();
}
