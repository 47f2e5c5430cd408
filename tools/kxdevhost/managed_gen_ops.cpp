// kxdevhost --gen OP: the managed generators' own operations of the main table, called by
// position as the IDE calls them: `validate` (position 28), `macros` (26) and `runproject`
// (KXIGeneratorRunProject position 4, whose request the frame prints), and the frame's line
// for a run request.
#include <windows.h>

#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// One build macro as the managed generators hand them out: two string objects.
struct Macro {
  KXIString* name;
  KXIString* value;
};

typedef int(__attribute__((thiscall)) * ValidateFn)(void* self);
typedef Macro*(__attribute__((thiscall)) * MacrosFn)(void* self, int* count);

// The function at a position of the generator's main table.
template <typename Fn>
Fn MainSlot(KXIGenerator* generator, int position) {
  void** table = *reinterpret_cast<void***>(generator);
  return reinterpret_cast<Fn>(table[position]);
}

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value))) return L"null";
  return ShownText(value);
}

}  // namespace

std::wstring RunRequestLine(const SyRunRequest* request) {
  return L"request " + ShownText(request->application) + L"|" + ShownText(request->arguments) + L"|" +
         ShownText(request->startIn) + L"|" + ShownText(request->applicationName) + L"|" +
         std::to_wstring(request->kind);
}

bool ManagedGenOperation(const std::wstring& op, const std::vector<std::wstring>&, size_t&) {
  if (op == L"validate") {
    KXIGenerator* generator = DrivenGenerator();
    const int valid = MainSlot<ValidateFn>(generator, 28)(generator);
    PumpGenMessages();
    HostLine(L"valid " + std::to_wstring(valid));
    return true;
  }
  if (op == L"macros") {
    KXIGenerator* generator = DrivenGenerator();
    int count = -1;
    Macro* macros = MainSlot<MacrosFn>(generator, 26)(generator, &count);
    if (!macros) {
      HostLine(L"count -");
      return true;
    }
    HostLine(L"count " + std::to_wstring(count));
    for (int i = 0; i < count; ++i) {
      HostLine(TextOf(macros[i].name) + L"=" + TextOf(macros[i].value));
      if (macros[i].name) macros[i].name->Release();
      if (macros[i].value) macros[i].value->Release();
    }
    // The pairs follow their count in one block of the shared heap.
    KcDelete(macros - 1);
    return true;
  }
  if (op == L"runproject") {
    KXIGeneratorRunProject* run = DrivenPart<KXIGeneratorRunProject>(IID_KXIGeneratorRunProject);
    if (!run) {
      HostLine(HexCode(KX_GEN_FAIL));
      return true;
    }
    const HRESULT hr = run->Debug();
    run->Release();
    PumpGenMessages();
    HostLine(HexCode(static_cast<uint32_t>(hr)));
    return true;
  }
  return false;
}

}  // namespace kxdevhost
