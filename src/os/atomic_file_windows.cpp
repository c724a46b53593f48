#include "os/atomic_file.hpp"
#include "os/atomic_file_common.hpp"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "os/text_windows.hpp"

namespace vg::os {
namespace {

// rename(2)'s contract over the system's replace, which also puts the change on disk before it
// returns.
int MoveIntoPlace(const char* from, const char* to) {
  if (MoveFileExW(windows::Widen(from).c_str(), windows::Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  errno = windows::LastErrno();
  return -1;
}

RenameFunc g_rename = &MoveIntoPlace;
using detail::InPlaceStep;
using detail::SystemError;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 || (slash == 2 && path[1] == ':') ? slash + 1 : slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinName(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) return dir + name;
  return dir + "\\" + name;
}

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    DWORD n = 0;
    const DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
    if (!WriteFile(file, data.data(), chunk, &n, nullptr) || n == 0) return false;
    data.remove_prefix(n);
  }
  return true;
}

// A save killed mid-way leaves its temporary file, tokens and all; once it is this old no save
// can still be writing it.
constexpr ULONGLONG kStaleTemporaryAge = 10ULL * 60 * 10000000;  // in 100 ns

void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(windows::Widen(JoinName(dir, prefix + "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const ULONGLONG now = ticks(now_time);
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (now - ticks(found.ftLastWriteTime) < kStaleTemporaryAge) continue;
    DeleteFileW(windows::Widen(JoinName(dir, windows::Narrow(found.cFileName))).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A read-only file is not to be replaced behind its owner's back.
SaveError RefuseUnwritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(windows::Widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return SystemError("cannot write", path, EACCES);
  }
  return {};
}

// The directory refuses a new file, yet the file itself may be writable: rewriting it in place
// keeps what would otherwise be lost (a token pair already issued). The new content goes over the
// old in one write, padded with blanks to the old length, and only then is the file shortened: a
// kill at any moment leaves the old content or the new one, never an empty or cut file.
SaveError WriteInPlace(const std::string& path, std::string_view contents, int create_error) {
  const HANDLE file = CreateFileW(windows::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemError("cannot create a temporary file for", path, create_error);
  LARGE_INTEGER old_size{};
  std::string padded(contents);
  if (GetFileSizeEx(file, &old_size) && static_cast<unsigned long long>(old_size.QuadPart) > padded.size()) {
    padded.append(static_cast<std::size_t>(old_size.QuadPart) - padded.size(), ' ');
  }
  InPlaceStep(InPlaceStepPoint::kBeforeWrite);
  bool written = WriteAll(file, padded);
  InPlaceStep(InPlaceStepPoint::kAfterWrite);
  if (written && padded.size() > contents.size()) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(contents.size());
    written = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  }
  InPlaceStep(InPlaceStepPoint::kAfterShorten);
  written = written && FlushFileBuffers(file);
  const int err = windows::LastErrno();
  CloseHandle(file);
  if (!written) return SystemError("cannot write", path, err);
  return {};
}

}  // namespace

RenameFunc SetRenameFuncForTesting(RenameFunc func) {
  RenameFunc previous = g_rename;
  g_rename = func != nullptr ? func : &MoveIntoPlace;
  return previous;
}

// The new file takes the access rights of its directory, which below the user's profile is the
// user alone: there are no permission bits to set, so `mode` has nothing to say here.
SaveError WriteFileAtomic(const std::string& path, std::string_view contents, unsigned) {
  const std::string dir = DirectoryOf(path);
  if (auto err = RefuseUnwritable(path)) return err;
  const std::string prefix = "." + BaseName(path) + ".tmp-";
  RemoveStaleTemporaries(dir, prefix);

  std::string temp_name;
  HANDLE file = INVALID_HANDLE_VALUE;
  int create_error = 0;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp_name = JoinName(
        dir, prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64() + attempt));
    file = CreateFileW(windows::Widen(temp_name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      create_error = windows::LastErrno();
      if (create_error != EEXIST) break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    if (create_error == EACCES || create_error == EROFS) return WriteInPlace(path, contents, create_error);
    return SystemError("cannot create a temporary file for", path, create_error);
  }

  const bool written = WriteAll(file, contents);
  const bool flushed = written && FlushFileBuffers(file);
  const int err = windows::LastErrno();
  CloseHandle(file);
  if (!flushed) {
    DeleteFileW(windows::Widen(temp_name).c_str());
    return SystemError(written ? "cannot flush" : "cannot write", path, err);
  }
  if (g_rename(temp_name.c_str(), path.c_str()) != 0) {
    const int rename_error = errno;
    DeleteFileW(windows::Widen(temp_name).c_str());
    return SystemError("cannot replace", path, rename_error);
  }
  return {};
}

}  // namespace vg::os
