// kxgenerictpl DLL: appends the generic application template to DLL (kxgeneric.dll). The
// template's entries begin with "KX$$$GENERIC"; the application's name stands as
// "kx$$$generic$app$" in their names, comments and source texts. A library appended
// earlier is replaced.
#include <windows.h>

#include <cstdio>
#include <string>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"

namespace {

struct Entry {
  const wchar_t* name;
  const wchar_t* comment;
  const wchar_t* text;
};

const Entry kEntries[] = {
    {L"KX$$$GENERIC$APP$.sra", L"The application kx$$$generic$app$",
     L"forward\r\nglobal type kx$$$generic$app$ from application\r\nend type\r\nend forward\r\n\r\n"
     L"global type kx$$$generic$app$ from application\r\nend type\r\nglobal kx$$$generic$app$ kx$$$generic$app$\r\n"},
    {L"KX$$$GENERIC$APP$_main.srw", L"The main window of kx$$$generic$app$",
     L"forward\r\nglobal type kx$$$generic$app$_main from window\r\nend type\r\nend forward\r\n\r\n"
     L"global type kx$$$generic$app$_main from window\r\nstring title = \"kx$$$generic$app$\"\r\nend type\r\n"
     L"global kx$$$generic$app$_main kx$$$generic$app$_main\r\n"},
};

int MakeLibrary(const std::wstring& path) {
  DeleteFileW(path.c_str());
  if (KcLibCreateEx(nullptr, path.c_str(), L"the generic application template", KC_LIB_FORM_UNICODE) != 0) return 1;
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) return 1;
  bool ok = true;
  for (const Entry& entry : kEntries) {
    KcLibEntryRecord description{};
    wcsncpy(description.comment, entry.comment, KC_LIB_MAX_COMMENT);
    if (KcLibEntryOpen(lib, entry.name, KC_LIB_READWRITE, &description) != 0) {
      ok = false;
      continue;
    }
    const uint32_t bytes = static_cast<uint32_t>(wcslen(entry.text) * sizeof(wchar_t));
    ok = KcLibEntryWrite(lib, entry.text, bytes) == static_cast<int>(bytes) && ok;
    ok = KcLibEntryClose(lib) == 0 && ok;
  }
  return KcLibClose(lib) == 0 && ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  KcSetQuiet(1);
  if (argc != 2) {
    fwprintf(stderr, L"usage: kxgenerictpl DLL\n");
    return 2;
  }
  const std::wstring module = argv[1];
  const std::wstring library = module + L".kxl";
  int rc = MakeLibrary(library);
  if (rc == 0) rc = KcLibAppendToExecutable(nullptr, library.c_str(), module.c_str()) == 0 ? 0 : 1;
  DeleteFileW(library.c_str());
  if (rc != 0) fwprintf(stderr, L"kxgenerictpl: cannot append the template to %ls\n", module.c_str());
  return rc;
}
