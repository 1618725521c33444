/*
 * Makes a file read-only for as long as the guard lives. It removes the write bits and, when the
 * calling thread holds the permission-override capability in its effective set, drops it there
 * with raw capability syscalls. The destructor raises the capability again before it restores the
 * exact permission bits it saved.
 */
#include "ReadOnlyFile.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// The calling thread's capability sets (the raw calls act on this thread
// alone, unlike the C library's process-wide wrappers).
struct Capabilities {
    // Version 3 takes two 32-bit data words. Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

Capabilities Current()
{
    Capabilities caps;
    if (syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::runtime_error("The thread's capabilities cannot be read.");
    return caps;
}

// CAP_DAC_OVERRIDE is below 32, so its bit lives in data[0].
constexpr __u32 kOverride = 1u << CAP_DAC_OVERRIDE;

void SetOverride(bool on)
{
    Capabilities caps = Current();
    // Only the effective set changes. The permitted set keeps the bit, which is what lets the
    // destructor raise it again.
    caps.data[0].effective = on ? caps.data[0].effective | kOverride : caps.data[0].effective & ~kOverride;
    if (syscall(SYS_capset, &caps.header, caps.data) != 0)
        throw std::runtime_error("The thread's capabilities cannot be changed.");
}

} // namespace

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path)
    : path_(std::move(path)), permissions_(std::filesystem::status(path_).permissions())
{
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // The flag is remembered so that the destructor raises the capability only for a thread that
    // had it.
    if ((Current().data[0].effective & kOverride) != 0) {
        SetOverride(false);
        overrideDropped_ = true;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (overrideDropped_)
        SetOverride(true);
    std::filesystem::permissions(path_, permissions_, std::filesystem::perm_options::replace);
}
