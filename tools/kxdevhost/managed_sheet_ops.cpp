// kxdevhost --gen OP: the managed generators' sheet operations: their modal sheet shown by
// the generator itself under the dialog watcher, the project painter's user-interface host
// of an embedded sheet ("host modified N"), and a check box set without a line.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"
#include "kxcommon/kc_base.h"
#include "kxgenshare/kxgenshare_pages.h"

namespace kxdevhost {

namespace {

// The painter's side of an embedded sheet: SetModified (slot 3) prints "host modified N".
class ModifiedHost final : public KXIGeneratorUIHost {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall SetModified(int modified) override {
    HostLine(L"host modified " + std::to_wstring(modified));
    return S_OK;
  }
};

ModifiedHost g_modifiedHost;

BOOL CALLBACK FindHostWindow(HWND window, LPARAM data) {
  wchar_t text[64] = L"";
  GetWindowTextW(window, text, 64);
  if (wcscmp(text, L"kxdevhost generator") != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

// The current page of the embedded sheet, else of the modal sheet the thread shows.
HWND CurrentPage() {
  HWND host = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindHostWindow, reinterpret_cast<LPARAM>(&host));
  HWND sheet = host ? FindWindowExW(host, nullptr, L"#32770", nullptr) : nullptr;
  return sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

}  // namespace

KXIUnknown* SheetSink(const std::vector<std::wstring>& args, size_t& next) {
  if (HasArgument(args, next) && args[next] == L"modified") {
    ++next;
    return &g_modifiedHost;
  }
  return DriverChangeSink();
}

bool ManagedSheetOperation(const std::wstring& op, const std::vector<std::wstring>& args, size_t& next) {
  if (op == L"sheet" && HasArgument(args, next) && args[next] == L"modal") {
    ++next;
    // The generator's ShowProperties (slot 11) shows its sheet modally (the run time made not
    // quiet for it); the watcher drives it.
    const int quiet = KcIsQuiet();
    KcSetQuiet(0);
    const HRESULT hr = DrivenGenerator()->Reserved11();
    KcSetQuiet(quiet);
    PumpGenMessages();
    HostLine(HexCode(static_cast<uint32_t>(hr)));
    return true;
  }
  if (op == L"check") {
    const long id = TakeNumber(args, next, L"ID");
    const long on = TakeNumber(args, next, L"0|1");
    HWND page = CurrentPage();
    HWND box = page ? GetDlgItem(page, static_cast<int>(id)) : nullptr;
    if (!box) {
      HostLine(L"none");
      return true;
    }
    // As a user's click that leaves the box in that state.
    SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
    PumpGenMessages();
    return true;
  }
  return false;
}

}  // namespace kxdevhost
