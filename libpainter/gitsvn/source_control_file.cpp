// The settings file object: the Git and SVN settings of kx.ini's section "SourceControl"
// and the proxy settings, whose passwords are kept protected for the current user.
#include <windows.h>
#include <wincrypt.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "front_end.h"
#include "item_files.h"
#include "kxsystem.h"

namespace SourceControlNS {

namespace {

constexpr wchar_t kSection[] = L"SourceControl";
constexpr wchar_t kProxySection[] = L"SourceControlProxy";
constexpr wchar_t kPrefix[] = L"dpapi:";
constexpr int kValueLength = 260;
constexpr int kStoredLength = 4096;  // a protected value is far longer than its text

std::wstring Read(const wchar_t* section, const wchar_t* key, int length) {
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  SyProfileGetString(SyGetIdeContext(), section, key, L"", buffer.data(), length);
  buffer[static_cast<size_t>(length)] = L'\0';
  std::wstring value(buffer.data());
  wmemset(buffer.data(), L'\0', buffer.size());
  return value;
}

void Copy(wchar_t* buffer, long length, const std::wstring& text) {
  if (!buffer || length <= 0) return;
  const size_t count = text.size() < static_cast<size_t>(length) ? text.size() : static_cast<size_t>(length) - 1;
  wmemcpy(buffer, text.c_str(), count);
  buffer[count] = L'\0';
}

bool IsPasswordKey(const wchar_t* key) { return key && _wcsicmp(key, L"ProxyPassword") == 0; }

// The clear text of a stored password; a value that is not protected is handed over as
// it stands once and written back protected.
std::wstring ReadPassword(const wchar_t* section, const wchar_t* key) {
  std::wstring stored = Read(section, key, kStoredLength);
  std::wstring clear;
  if (IsProtectedValue(stored.c_str())) {
    if (!UnprotectValue(stored.c_str(), clear)) clear.clear();
  } else if (!stored.empty()) {
    clear = stored;
    const std::wstring protectedValue = ProtectValue(clear);
    if (!protectedValue.empty()) SyProfileWriteString(SyGetIdeContext(), section, key, protectedValue.c_str());
  }
  WipeText(stored);
  return clear;
}

class CSourceControlFile final : public ISourceControlFile {
 public:
  // The item operations end with 0 on any exception; the object stays usable.
  long GetItemPath(void* ideObject, void* browser, void* item, wchar_t* path, long) override {
    if (!browser) return 0;
    return Guarded([&] { return m_items.GetItemPath(ideObject, item, path); });
  }
  long EnumItemFiles(void* ideObject, void* browser, void* selection, ItemFileProc callback, void* data,
                     int32_t* empty) override {
    if (!browser) return 0;
    return Guarded([&] { return m_items.EnumItemFiles(ideObject, selection, callback, data, empty); });
  }
  long GetSelectionTarget(void* selection, wchar_t* target) override {
    return Guarded([&] { return ItemFiles::GetSelectionTarget(selection, target); });
  }
  long IsWorkspaceItem(void* item) override {
    return Guarded([&] { return ItemFiles::IsWorkspaceItem(item); });
  }
  long IsTargetItem(void* item) override {
    return Guarded([&] { return ItemFiles::IsTargetItem(item); });
  }

  long GetProxySettings(wchar_t* url, long urlLength, int32_t* port, wchar_t* user, long userLength, wchar_t* password,
                        long passwordLength, int32_t* timeout) override {
    if (!url && !user && !password) return 0;
    const wchar_t* section = kSection;
    const wchar_t* keys[4] = {L"ProxyPort", L"ProxyUsername", L"ProxyPassword", L"ProxyTimeout"};
    std::wstring address = Read(kSection, L"ProxyUrl", urlLength > 0 ? static_cast<int>(urlLength) : kValueLength);
    if (address.empty()) {
      address = Read(kProxySection, L"Url", urlLength > 0 ? static_cast<int>(urlLength) : kValueLength);
      if (address.empty()) return 0;
      section = kProxySection;
      keys[0] = L"Port";
      keys[1] = L"Username";
      keys[2] = L"Password";
      keys[3] = L"Timeout";
    }
    SyIdeContext* context = SyGetIdeContext();
    Copy(url, urlLength, address);
    if (port) *port = SyProfileGetInt(context, section, keys[0], 80);
    if (user) Copy(user, userLength, Read(section, keys[1], userLength > 0 ? static_cast<int>(userLength) : 1));
    if (password) {
      std::wstring clear = ReadPassword(section, keys[2]);
      Copy(password, passwordLength, clear);
      WipeText(clear);
    }
    if (timeout) *timeout = SyProfileGetInt(context, section, keys[3], 10);
    return 1;
  }

  long GetSetting(const wchar_t* key, wchar_t* value) override {
    if (!key) return 0;
    std::wstring text = IsPasswordKey(key) ? ReadPassword(kSection, key) : Read(kSection, key, kValueLength);
    if (text.empty()) return 0;
    if (value) Copy(value, kValueLength, text);
    WipeText(text);
    return 1;
  }

  long SetSetting(const wchar_t* key, const wchar_t* value) override {
    if (!key) return 0;
    std::wstring stored = value ? value : L"";
    if (IsPasswordKey(key) && !stored.empty()) {
      std::wstring protectedValue = ProtectValue(stored);
      WipeText(stored);
      if (protectedValue.empty()) return 0;
      stored = protectedValue;
    }
    return SyProfileWriteString(SyGetIdeContext(), kSection, key, stored.c_str()) ? 1 : 0;
  }

  void Destroy() override { delete this; }

 private:
  template <class Operation>
  static long Guarded(Operation operation) {
    try {
      return operation();
    } catch (...) {
      return 0;
    }
  }
  ItemFiles m_items;
};

}  // namespace

ISourceControlFile* NewSourceControlFile() { return new (std::nothrow) CSourceControlFile(); }

void WipeText(wchar_t* text) {
  if (!text) return;
  for (volatile wchar_t* p = text; *p; ++p) *p = L'\0';
}

void WipeText(std::wstring& text) {
  volatile wchar_t* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = L'\0';
  text.clear();
}

bool IsProtectedValue(const wchar_t* value) { return value && wcsncmp(value, kPrefix, wcslen(kPrefix)) == 0; }

std::wstring ProtectValue(const std::wstring& clear) {
  DATA_BLOB in{static_cast<DWORD>(clear.size() * sizeof(wchar_t)),
               reinterpret_cast<BYTE*>(const_cast<wchar_t*>(clear.data()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  DWORD length = 0;
  std::wstring text;
  if (CryptBinaryToStringW(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &length)) {
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (CryptBinaryToStringW(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, buffer.data(), &length))
      text = kPrefix + std::wstring(buffer.data());
  }
  LocalFree(out.pbData);
  return text;
}

bool UnprotectValue(const wchar_t* stored, std::wstring& clear) {
  clear.clear();
  if (!stored) return false;
  if (!IsProtectedValue(stored)) {
    clear = stored;
    return true;
  }
  const wchar_t* base64 = stored + wcslen(kPrefix);
  DWORD size = 0;
  if (!*base64 || !CryptStringToBinaryW(base64, 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr)) return false;
  std::vector<BYTE> blob(size);
  if (!CryptStringToBinaryW(base64, 0, CRYPT_STRING_BASE64, blob.data(), &size, nullptr, nullptr)) return false;
  DATA_BLOB in{size, blob.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  clear.assign(reinterpret_cast<const wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

}  // namespace SourceControlNS
