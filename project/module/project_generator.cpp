// Which generator a project entry of a library belongs to.
#include <windows.h>

#include <cstring>
#include <string>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"

namespace {

// {70E5D400-94BA-11D0-98A8-00805F8A0DA5}: the executable-application generator.
constexpr GUID kExecutableGenerator = {0x70E5D400, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// Reads exactly `bytes` bytes of the open entry; false when fewer come.
bool ReadWhole(KCLIB lib, void* buffer, uint32_t bytes) {
  uint32_t total = 0;
  while (total < bytes) {
    const int n = KcLibEntryRead(lib, static_cast<char*>(buffer) + total, bytes - total);
    if (n <= 0) return false;
    total += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace

// The generator of the project entry "NAME.srj": 0 with the id of its "GeneratorID:"
// header, or of the executable-application generator for an entry without one; E_FAIL
// when the entry cannot be opened or is shorter than its header says.
extern "C" HRESULT GetProjectGeneratorID(void*, const wchar_t* library, const wchar_t* project, GUID* id) {
  if (!id) return E_FAIL;
  *id = GUID{};
  if (!library || !project) return E_FAIL;
  KCLIB lib = KcLibOpen(nullptr, library, KC_LIB_READ, 0);
  if (!lib) return E_FAIL;
  HRESULT hr = E_FAIL;
  if (KcLibEntryOpen(lib, (std::wstring(project) + L".srj").c_str(), KC_LIB_READ, nullptr) == 0) {
    wchar_t head[12];
    if (ReadWhole(lib, head, sizeof head)) {
      if (memcmp(head, L"GeneratorID:", sizeof head) != 0) {
        *id = kExecutableGenerator;
        hr = S_OK;
      } else {
        wchar_t text[39] = {};
        if (ReadWhole(lib, text, 38 * sizeof(wchar_t))) {
          RtGuidFromString(text, id);
          hr = S_OK;
        }
      }
    }
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  return hr;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
