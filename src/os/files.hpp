// Files and directories: paths, reading a whole file, private directories, and the trace file's
// careful open. Failures are errno values (the system's own codes are translated to them), so
// that callers word them with std::strerror on every system.
#pragma once

#include <string>

namespace vg::os {

// The separator a path is joined with, and whether `c` separates a path's parts.
char PathSeparator();
bool IsPathSeparator(char c);

bool PathExists(const std::string& path);

// The whole file appended to `out`, or the errno of the failure.
int ReadFileBytes(const std::string& path, std::string& out);

// mkdir -p, every directory made here private to the user; existing ones are left as they are.
// 0, or the errno of the failure with the directory it concerns in `failed`.
int MakePrivateDirectories(const std::string& dir, std::string& failed);

// A file opened for appending the trace, as a descriptor, or -1 with the reason in `why`. It is
// made private to the user when created; a file that someone else could have planted (a link,
// a FIFO, another user's file) is refused, and the open never waits.
int OpenTraceFile(const std::string& path, std::string& why);

}  // namespace vg::os
