// qndev.dll (tests only): a stand-in of the Qendra host's service library. Every lookup
// through QNDEV_GetInterface appends "qndev {IID}" to the file KX_QNDEV_LOG names; it
// answers the web-settings interface only (E_NOINTERFACE for any other id). That interface
// logs "qndev get IDS NAME=VALUE..." and "qndev set ..." as the wizard stand-in does, a get
// answers the item "Host" = "Qendra" and the message "qendra", and both answer S_OK.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "services/web_settings.h"

namespace {

void Log(const std::wstring& line) {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = GetEnvironmentVariableW(L"KX_QNDEV_LOG", path, MAX_PATH * 2);
  if (!n || n >= MAX_PATH * 2) return;
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  if (FILE* file = _wfopen(path, L"ab")) {
    bytes += "\n";
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
}

std::wstring Request(const wchar_t* side, const int32_t* ids, const WebSettingItem* items) {
  std::wstring line = std::wstring(L"qndev ") + side + L" ";
  for (const int32_t* id = ids; id && *id; ++id) line += (id == ids ? L"" : L",") + std::to_wstring(*id);
  for (const WebSettingItem* item = items; item && item->name; ++item)
    line += std::wstring(L" ") + item->name + L"=" + (item->value ? item->value : L"");
  return line;
}

class WebSettingsHost final : public IKX_WebSettingsHost {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_WebSettingsHost) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // One object for the process: the counts do nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetSettings(const int32_t* ids, const WebSettingItem* items, WebSettingItem** out,
                           BSTR* message) override {
    Log(Request(L"get", ids, items));
    if (out) {
      *out = static_cast<WebSettingItem*>(CoTaskMemAlloc(2 * sizeof(WebSettingItem)));
      if (*out) {
        (*out)[0] = WebSettingItem{SysAllocString(L"Host"), SysAllocString(L"Qendra")};
        (*out)[1] = WebSettingItem{nullptr, nullptr};
      }
    }
    if (message) *message = SysAllocString(L"qendra");
    return S_OK;
  }
  STDMETHODIMP SetSettings(const int32_t* ids, const WebSettingItem* items, BSTR* message) override {
    Log(Request(L"set", ids, items));
    if (message) *message = SysAllocString(L"qendra");
    return S_OK;
  }
};

WebSettingsHost g_webSettings;

}  // namespace

extern "C" HRESULT WINAPI QNDEV_GetInterface(REFIID iid, void** object) {
  wchar_t text[64] = {};
  StringFromGUID2(iid, text, 64);
  Log(std::wstring(L"qndev ") + text);
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IKX_WebSettingsHost)) return E_NOINTERFACE;
  *object = static_cast<IKX_WebSettingsHost*>(&g_webSettings);
  return S_OK;
}
