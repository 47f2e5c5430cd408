// kxrtdefault DLL: appends the library of the built-in default application to DLL (the
// run-time module kxruntime.dll). The library holds the application's source entry and its
// compiled entry; a library appended earlier is replaced.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_model.h"

namespace {

const wchar_t kApplication[] = L"__kx_default_application";
const wchar_t kSource[] =
    L"global type __kx_default_application from application\r\nend type\r\n"
    L"global __kx_default_application __kx_default_application\r\n";

bool Write(KCLIB lib, const std::wstring& name, const void* data, uint32_t bytes, const wchar_t* comment) {
  KcLibEntryRecord description{};
  wcsncpy(description.comment, comment, KC_LIB_MAX_COMMENT);
  if (KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, &description) != 0) return false;
  const bool written = KcLibEntryWrite(lib, data, bytes) == static_cast<int>(bytes);
  return KcLibEntryClose(lib) == 0 && written;
}

// The library beside the module: the source entry as import stores it, and the compiled
// entry in the run time's form (the object's kind, then its name with the terminator).
int MakeLibrary(const std::wstring& path) {
  DeleteFileW(path.c_str());
  if (KcLibCreateEx(nullptr, path.c_str(), L"the built-in default application", KC_LIB_FORM_UNICODE) != 0) return 1;
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return 1;
  const std::wstring name(kApplication);
  const uint32_t kind = RT_SYS_APPLICATION;
  std::vector<unsigned char> compiled(sizeof kind + (name.size() + 1) * sizeof(wchar_t));
  std::memcpy(compiled.data(), &kind, sizeof kind);
  std::memcpy(compiled.data() + sizeof kind, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  const bool ok = Write(lib, name + L".sra", kSource, static_cast<uint32_t>(wcslen(kSource) * sizeof(wchar_t)), L"") &&
                  Write(lib, name + L".apl", compiled.data(), static_cast<uint32_t>(compiled.size()), L"");
  return KcLibClose(lib) == 0 && ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  if (argc != 2) {
    fwprintf(stderr, L"usage: kxrtdefault DLL\n");
    return 2;
  }
  const std::wstring module = argv[1];
  const std::wstring library = module + L".kxl";
  int rc = MakeLibrary(library);
  if (rc == 0) rc = KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"kxrtdefault: cannot append the default application to %ls\n", module.c_str());
  return rc;
}
