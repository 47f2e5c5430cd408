// The buffered output file of the save files and the data-file writers: a save writes a
// cell at a time, so bytes gather in a buffer and go to the system only when it is full.
// The first refused write sticks: every later write fails too, and so does the close.
#pragma once

#include <windows.h>

#include <stdint.h>

namespace kcfile {

class BufferedFile {
 public:
  static constexpr uint32_t kBufferBytes = 64 * 1024;

  BufferedFile() = default;
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile();

  // The buffer, before the file: a failed allocation then leaves no file behind.
  bool Allocate();
  // Creates (or empties) the file; allocates the buffer first when that was not done.
  bool Create(const wchar_t* path);
  bool Write(const void* bytes, size_t count);
  // Room for `bytes` (at most kBufferBytes) at the buffer's end, flushing first when
  // needed, or null; Commit then counts what was written there.
  char* Space(uint32_t bytes);
  uint32_t Room() const { return kBufferBytes - used_; }
  void Commit(uint32_t bytes) { used_ += bytes; }
  // Writes over bytes already written, at `offset` from the start.
  bool WriteAt(uint32_t offset, const void* bytes, size_t count);
  bool Flush();
  // Flushes and closes -> true when every byte reached the file.
  bool Close();
  // Closes and deletes the file (a writer whose open failed half-way).
  void Discard();
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  wchar_t* path_ = nullptr;
  char* buffer_ = nullptr;
  uint32_t used_ = 0;
  bool failed_ = false;
};

}  // namespace kcfile
