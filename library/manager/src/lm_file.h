// The reader's file layer: path resolution and positioned reads over Win32 files.
#pragma once

#include "lm_alloc.h"

#include <windows.h>

#include <cstdint>

namespace kxlib {

class LM_BaseOperation {
 public:
  virtual ~LM_BaseOperation() = default;

  // The path found by the system's file search (the executable's directory, the
  // current directory, the system directories, the PATH); the path as given when the
  // search finds nothing. The result is text of the pool.
  PoolWString ResolvePath(const wchar_t* path, KxPoolSet* pool) const;

  // Opens an existing file for reading (mode 1) or reading and writing (modes 2, 3),
  // shared for reading and writing. INVALID_HANDLE_VALUE on failure.
  HANDLE OpenFile(const wchar_t* path, int mode) const;
  bool FileExists(const wchar_t* path) const;
  bool FileSize(HANDLE file, uint64_t& size) const;
  // Reads up to `count` bytes at `position`; false on a seek or read failure. `got`
  // receives the bytes read (0 at or behind the end of the file).
  bool ReadAt(HANDLE file, uint64_t position, void* buffer, uint32_t count, uint32_t& got) const;
  bool CloseFile(HANDLE file) const;
};

}  // namespace kxlib
