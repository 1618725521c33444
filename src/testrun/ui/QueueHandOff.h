#pragma once

// Qt's event queue carries data between threads behind locks of its own
// that ThreadSanitizer does not see; these marks tell it that what one thread
// wrote before it queued something is visible to the thread that takes it
// out. They do nothing in other builds.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
inline void MarkQueued(const void* item)
{
    __tsan_release(const_cast<void*>(item));
}
inline void MarkTaken(const void* item)
{
    __tsan_acquire(const_cast<void*>(item));
}
#else
inline void MarkQueued(const void*) {}
inline void MarkTaken(const void*) {}
#endif
