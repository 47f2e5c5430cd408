// kxsysfunc.dll: the system-function module the compiler uses on marked texts of generated
// C. CreateSysFuncInterface(1) reads and writes a file's whole text; (0) transforms a text
// into one of the same length and back: letters turn by 13 places and digits by 5, every
// other character stays, so that applying it twice gives the text again.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kxnative/kxn_ide.h"

namespace {

struct SysFunc : KXN_SysFunc {
  std::string buffer;
};

void __stdcall Release(KXN_SysFunc* self) { delete static_cast<SysFunc*>(self); }

int __stdcall ReadWholeFile(KXN_SysFunc* self, const wchar_t* path, char** bytes, uint32_t* count) {
  if (!self || !path || !bytes || !count) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  auto* me = static_cast<SysFunc*>(self);
  me->buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  *bytes = me->buffer.data();
  *count = static_cast<uint32_t>(me->buffer.size());
  return 1;
}

int __stdcall WriteWholeFile(KXN_SysFunc*, const wchar_t* path, const char* bytes, uint32_t count) {
  if (!path || (!bytes && count)) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes, count);
  return out ? 1 : 0;
}

int __stdcall Transform(KXN_SysFunc*, const wchar_t* in, wchar_t* out, uint32_t count) {
  if (!in || !out) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    const wchar_t c = in[i];
    if (c >= L'a' && c <= L'z') out[i] = static_cast<wchar_t>(L'a' + (c - L'a' + 13) % 26);
    else if (c >= L'A' && c <= L'Z') out[i] = static_cast<wchar_t>(L'A' + (c - L'A' + 13) % 26);
    else if (c >= L'0' && c <= L'9') out[i] = static_cast<wchar_t>(L'0' + (c - L'0' + 5) % 10);
    else out[i] = c;
  }
  return 1;
}

const KXN_SysFuncSlots kFileText = {Release, ReadWholeFile, WriteWholeFile, nullptr};
const KXN_SysFuncSlots kTransform = {Release, nullptr, nullptr, Transform};

}  // namespace

extern "C" __declspec(dllexport) KXN_SysFunc* __stdcall CreateSysFuncInterface(int kind) {
  if (kind != KXN_SYSFUNC_TRANSFORM && kind != KXN_SYSFUNC_FILE_TEXT) return nullptr;
  auto* made = new (std::nothrow) SysFunc;
  if (made) made->slots = kind == KXN_SYSFUNC_FILE_TEXT ? &kFileText : &kTransform;
  return made;
}
