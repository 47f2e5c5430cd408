// kxgenerictpl DLL: appends the generic application template to DLL (kxgeneric.dll). The
// template's entries begin with "KX$$$GENERIC"; the application's name stands as
// "kx$$$generic$app$" in their names, comments and source texts. A library appended
// earlier is replaced.
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "kxcommon/kc_lib_embed.h"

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

// Every entry of the template, each written even when one before it fails.
bool WriteEntries(KCLIB lib) {
  bool ok = true;
  for (const Entry& entry : kEntries)
    ok = KcLibPutEntry(lib, entry.name, entry.text, static_cast<uint32_t>(wcslen(entry.text) * sizeof(wchar_t)),
                       entry.comment) &&
         ok;
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  return KcLibEmbedMain(argc, argv, L"kxgenerictpl", L"the generic application template", L"the template",
                        WriteEntries);
}
