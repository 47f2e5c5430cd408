// Whether a library object's export text equals its exported source file in the
// library's source folder (the folder kxlibrary's KX_SourceControl_GetKXLSrcPath names).
#include <windows.h>

#include <cwchar>

#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

namespace {

bool SourceFolder(const wchar_t* library, wchar_t* folder) {
  HMODULE painter = GetModuleHandleW(L"kxlibrary.dll");
  using GetPath = HRESULT (*)(const wchar_t*, wchar_t*);
  auto get = painter ? reinterpret_cast<GetPath>(
                           reinterpret_cast<void*>(GetProcAddress(painter, "KX_SourceControl_GetKXLSrcPath")))
                     : nullptr;
  return get && get(library, folder) == S_OK;
}

}  // namespace

// 1 when the export text of the library's source entry `name` equals the text of the file
// of that name in the library's source folder; 0 when they differ or either cannot be read.
KXSAPI int KX_IsObjectSrcSame(void* reserved1, const wchar_t* library, void* reserved2, const wchar_t* name) {
  (void)reserved1;
  (void)reserved2;
  if (!library || !name || !*name) return 0;
  wchar_t folder[MAX_PATH + 1] = {};
  if (!SourceFolder(library, folder)) return 0;
  const size_t length = wcslen(folder) + 1 + wcslen(name);
  if (length > MAX_PATH) return 0;
  wchar_t path[MAX_PATH + 1];
  swprintf(path, MAX_PATH + 1, L"%ls\\%ls", folder, name);
  int characters = 0;
  wchar_t* file = KcFileReadText(path, &characters, nullptr);
  if (!file) return 0;
  int same = 0;
  KCPOOL pool = KcPoolCreate(0);
  KCLIB handle = pool ? KcLibOpen(pool, library, KC_LIB_READ, 0) : nullptr;
  if (handle) {
    uint32_t textLength = 0;
    wchar_t* text = KcLibEntryExportText(handle, pool, name, &textLength);
    same = text && textLength == static_cast<uint32_t>(characters) &&
           wmemcmp(text, file, static_cast<size_t>(characters)) == 0;
    if (text) KcPoolFree(pool, text);
    KcLibClose(handle);
  }
  if (pool) KcPoolDestroy(pool);
  KcDelete(file);
  return same;
}
