/*
 * Writes a new file through one heap buffer. Create must succeed before bytes go in; Write copies
 * into the buffer through Space, which calls Flush when there is too little room, and WriteAt
 * patches bytes already in the file. A failed system write sets failed_, and Flush and Space then
 * refuse further work. Close writes the rest and reports the outcome, while Discard drops the
 * buffer and deletes the file.
 */
#include "buffered_file_internal.h"

#include <cstring>
#include <cwchar>

#include "kxcommon/kc_pool.h"

namespace kcfile {

BufferedFile::~BufferedFile() {
  Close();
  KcDelete(buffer_);
  KcDelete(path_);
}

bool BufferedFile::Allocate() {
  if (!buffer_) buffer_ = static_cast<char*>(KcNew(kBufferBytes));
  return buffer_ != nullptr;
}

bool BufferedFile::Create(const wchar_t* path) {
  if (!Allocate()) return false;
  const size_t length = wcslen(path);
  // The path copy is allocated before the file is made, so running out of memory here leaves no
  // file that Discard could not name.
  auto* kept = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (!kept) return false;
  file_ = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    // KcDelete may change the thread's last error, so the code from CreateFileW is kept and put
    // back for the caller.
    const DWORD error = GetLastError();
    KcDelete(kept);
    SetLastError(error);
    return false;
  }
  // Only a file made here is ever deleted by Discard.
  wmemcpy(kept, path, length + 1);
  KcDelete(path_);
  path_ = kept;
  return true;
}

bool BufferedFile::Flush() {
  if (failed_ || file_ == INVALID_HANDLE_VALUE) return false;
  const char* at = buffer_;
  uint32_t left = used_;
  while (left) {
    DWORD written = 0;
    if (!WriteFile(file_, at, left, &written, nullptr) || written == 0) {
      failed_ = true;
      return false;
    }
    at += written;
    left -= written;
  }
  used_ = 0;
  return true;
}

char* BufferedFile::Space(uint32_t bytes) {
  if (failed_ || file_ == INVALID_HANDLE_VALUE) return nullptr;
  if (Room() < bytes && !Flush()) return nullptr;
  return buffer_ + used_;
}

bool BufferedFile::Write(const void* bytes, size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count) {
    char* space = Space(1);
    if (!space) return false;
    const uint32_t part = count < Room() ? static_cast<uint32_t>(count) : Room();
    memcpy(space, at, part);
    used_ += part;
    at += part;
    count -= part;
  }
  return !failed_;
}

bool BufferedFile::WriteAt(uint32_t offset, const void* bytes, size_t count) {
  // The buffer must be empty first: the file position is then the true end, which is saved in
  // `end` and restored after the patch.
  if (!Flush()) return false;
  LARGE_INTEGER at, end, zero;
  at.QuadPart = offset;
  zero.QuadPart = 0;
  DWORD written = 0;
  const bool ok = SetFilePointerEx(file_, zero, &end, FILE_CURRENT) &&
                  SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) &&
                  WriteFile(file_, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count &&
                  SetFilePointerEx(file_, end, nullptr, FILE_BEGIN);
  if (!ok) failed_ = true;
  return ok;
}

bool BufferedFile::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return !failed_;
  Flush();
  if (!CloseHandle(file_)) failed_ = true;
  file_ = INVALID_HANDLE_VALUE;
  return !failed_;
}

void BufferedFile::Discard() {
  used_ = 0;
  // The handle was opened without delete sharing, so it must be closed before DeleteFileW can
  // succeed.
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  if (path_) DeleteFileW(path_);
  failed_ = true;
}

}  // namespace kcfile
