// kxrtdefault DLL: appends the library of the built-in default application to DLL (the
// run-time module kxruntime.dll). The library holds the application's source entry and its
// compiled entry; a library appended earlier is replaced.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib_embed.h"
#include "kxruntime/rt_model.h"

namespace {

const wchar_t kApplication[] = L"__kx_default_application";
const wchar_t kSource[] =
    L"global type __kx_default_application from application\r\nend type\r\n"
    L"global __kx_default_application __kx_default_application\r\n";

// The source entry as import stores it, and the compiled entry in the run time's form
// (the object's kind, then its name with the terminator).
bool WriteEntries(KCLIB lib) {
  const std::wstring name(kApplication);
  const uint32_t kind = RT_SYS_APPLICATION;
  std::vector<unsigned char> compiled(sizeof kind + (name.size() + 1) * sizeof(wchar_t));
  std::memcpy(compiled.data(), &kind, sizeof kind);
  std::memcpy(compiled.data() + sizeof kind, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return KcLibPutEntry(lib, (name + L".sra").c_str(), kSource, static_cast<uint32_t>(wcslen(kSource) * sizeof(wchar_t)),
                       L"") &&
         KcLibPutEntry(lib, (name + L".apl").c_str(), compiled.data(), static_cast<uint32_t>(compiled.size()), L"");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  return KcLibEmbedMain(argc, argv, L"kxrtdefault", L"the built-in default application", L"the default application",
                        WriteEntries);
}
