#pragma once
// Stands in for a nearly full disk: no file this process writes may grow past the limit.
// A write that would is refused (EFBIG) when SIGXFSZ is ignored, and otherwise stops the
// process with SIGXFSZ, as if it had been killed halfway.
#include <sys/resource.h>

namespace testsupport {

inline void limitFileSize(rlim_t bytes)
{
    const struct rlimit limit
    {
        bytes, bytes
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace testsupport
