// Replacing a file so that a crash at any moment leaves either the old content or the new one,
// never a partial file: the content goes to a temporary file in the same directory, is flushed
// to disk, and is put in place of the target in one step. Only a directory that refuses new
// files forces the one exception, an in-place rewrite (below).
#pragma once

#include <string>
#include <string_view>

namespace vg::os {

// A failed save's words ("cannot write <path>: <reason>"); empty when the save succeeded.
struct SaveError {
  std::string text;
  explicit operator bool() const { return !text.empty(); }
};

// Writes `contents` as the whole of the file at `path`, private to the user: with permission
// `mode` where files have permission bits (the process's umask does not apply), by the
// profile's default access rights where they do not. When `path` is a symbolic link, the file
// it points to is replaced and the link kept. The directory must exist.
//
// An existing file without write permission for its owner (or for this process) is left as it
// is: "cannot write <path>: Permission denied". When the directory refuses the temporary file
// (permission, read-only) but the file exists and is writable, it is rewritten in place: the new
// content written over the old in one write, padded with blanks to the old length, then the file
// shortened and flushed. A kill at any moment leaves the old content or the new, the new perhaps
// followed by blanks; never an empty or cut file. Temporary files
// of this process's user older than ten minutes, left by saves that were killed, are removed.
SaveError WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode = 0600);

// The step that puts the finished temporary file in place. Tests replace it to fail at that
// moment; returns the previous function. Same contract as rename(2): 0, or -1 with errno set.
using RenameFunc = int (*)(const char* from, const char* to);
RenameFunc SetRenameFuncForTesting(RenameFunc func);

// The moments of an in-place rewrite at which tests stop the process; null (the default) passes.
enum class InPlaceStepPoint { kBeforeWrite, kAfterWrite, kAfterShorten };
using InPlaceStepFunc = void (*)(InPlaceStepPoint point);
InPlaceStepFunc SetInPlaceStepFuncForTesting(InPlaceStepFunc func);

}  // namespace vg::os
