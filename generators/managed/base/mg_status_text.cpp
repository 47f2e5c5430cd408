// A generator's status summary through a temporary file, read back into a string object.
#include "mg_status_text.h"

#include <cstdio>
#include <string>

namespace kxmg {

HRESULT StatusTextThroughFile(const std::wstring& text, KXIString** out) {
  if (!out) return KX_GEN_FAIL;
  // The summary passes through a temporary file of the system's temporary folder.
  wchar_t folder[MAX_PATH + 1] = {}, path[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"kxw", 0, path)) return KX_GEN_FAIL;
  FILE* file = _wfopen(path, L"wb");
  if (!file) {
    DeleteFileW(path);
    return KX_GEN_FAIL;
  }
  const size_t written = fwrite(text.data(), sizeof(wchar_t), text.size(), file);
  const bool closed = fclose(file) == 0;
  if (written != text.size() || !closed) {
    DeleteFileW(path);
    return KX_GEN_FAIL;
  }
  std::wstring back;
  file = _wfopen(path, L"rb");
  if (file) {
    wchar_t chunk[2048];
    size_t n = 0;
    while ((n = fread(chunk, sizeof(wchar_t), 2048, file)) > 0) back.append(chunk, n);
    fclose(file);
  }
  DeleteFileW(path);
  return CreateKXIString(back.c_str(), out) >= 0 && *out ? 0 : KX_GEN_FAIL;
}

}  // namespace kxmg
