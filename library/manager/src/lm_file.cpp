#include "lm_file.h"

namespace kxlib {

PoolWString LM_BaseOperation::ResolvePath(const wchar_t* path, KxPoolSet* pool) const {
  PoolWString found(MAX_PATH, L'\0', PoolAllocator<wchar_t>(pool));
  for (int attempt = 0; attempt < 2; ++attempt) {
    wchar_t* filePart = nullptr;
    const DWORD n = SearchPathW(nullptr, path, nullptr, static_cast<DWORD>(found.size()), found.data(), &filePart);
    if (n == 0) break;
    if (n < found.size()) {
      found.resize(n);
      return found;
    }
    found.resize(n + 1);
  }
  found.assign(path);
  return found;
}

HANDLE LM_BaseOperation::OpenFile(const wchar_t* path, int mode) const {
  const DWORD access = mode == 1 ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS, nullptr);
}

bool LM_BaseOperation::FileExists(const wchar_t* path) const {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LM_BaseOperation::FileSize(HANDLE file, uint64_t& size) const {
  LARGE_INTEGER li{};
  if (!GetFileSizeEx(file, &li)) return false;
  size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

bool LM_BaseOperation::ReadAt(HANDLE file, uint64_t position, void* buffer, uint32_t count, uint32_t& got) const {
  got = 0;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < count) {  // a read may deliver less than asked before the end
    DWORD n = 0;
    if (!ReadFile(file, out + got, count - got, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

bool LM_BaseOperation::CloseFile(HANDLE file) const { return CloseHandle(file) != FALSE; }

}  // namespace kxlib
