#pragma once

#include <cstdint>

#include <sys/stat.h>

// What tells a file on disk apart from another one and from its own earlier
// state: where it lives (device, inode), its length and its last write.
struct SFileIdentity
{
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    uint64_t nSize = 0;
    int64_t nModifiedSeconds = 0;
    int64_t nModifiedNanoseconds = 0;

    static SFileIdentity FromStatus(const struct stat& status)
    {
        SFileIdentity identity;
        identity.nDevice = static_cast<uint64_t>(status.st_dev);
        identity.nInode = static_cast<uint64_t>(status.st_ino);
        identity.nSize = static_cast<uint64_t>(status.st_size);
        identity.nModifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
        identity.nModifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
        return identity;
    }

    bool operator==(const SFileIdentity&) const = default;

    // True when status is of a regular file that is still this one, unchanged.
    bool Matches(const struct stat& status) const { return S_ISREG(status.st_mode) && FromStatus(status) == *this; }
};
