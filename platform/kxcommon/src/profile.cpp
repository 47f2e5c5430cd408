// The settings file kx.ini, read and written through the private-profile functions.
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_webforms.h"

#include <windows.h>

#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr DWORD kValueCapacity = 4096;

std::mutex g_lock;
std::wstring g_path;  // empty: not chosen yet

// The answers read from the file, kept while it stays as it was when they were read: the
// same size and last-write time (the stamp the system's own profile cache goes by), no
// write through these functions and no other file chosen since. A key's answer is its
// value, or nothing when the key is absent.
struct Stamp {
  bool exists = false;
  DWORD sizeLow = 0, sizeHigh = 0;
  FILETIME written{};
  bool operator==(const Stamp& other) const {
    return exists == other.exists && sizeLow == other.sizeLow && sizeHigh == other.sizeHigh &&
           written.dwLowDateTime == other.written.dwLowDateTime &&
           written.dwHighDateTime == other.written.dwHighDateTime;
  }
};
constexpr size_t kKeptAnswers = 1024;
std::mutex g_keptLock;
std::wstring g_keptPath;
Stamp g_keptStamp;
std::map<std::pair<std::wstring, std::wstring>, std::pair<bool, std::wstring>> g_kept;

Stamp StampOf(const std::wstring& path) {
  Stamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    stamp.exists = true;
    stamp.sizeLow = data.nFileSizeLow;
    stamp.sizeHigh = data.nFileSizeHigh;
    stamp.written = data.ftLastWriteTime;
  }
  return stamp;
}

void ForgetAnswers() {
  std::lock_guard<std::mutex> guard(g_keptLock);
  g_kept.clear();
  g_keptPath.clear();
}

std::wstring FullPath(const wchar_t* path) {
  wchar_t full[MAX_PATH * 2];
  const DWORD n = GetFullPathNameW(path, MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) return {};
  return full;
}

std::wstring DefaultPath() {
  wchar_t value[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"KX_INI", value, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) {
    std::wstring full = FullPath(value);
    if (!full.empty()) return full;
  }
  n = GetModuleFileNameW(nullptr, value, MAX_PATH * 2);
  if (n == 0 || n >= MAX_PATH * 2) return FullPath(L"kx.ini");
  std::wstring exe(value, n);
  const size_t slash = exe.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1)) + L"kx.ini";
}

std::wstring Path() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_path.empty()) g_path = DefaultPath();
  return g_path;
}

int Copy(const std::wstring& text, wchar_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return 0;
  const size_t n = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The value of a key, or nothing when the key is absent.
bool Read(const wchar_t* section, const wchar_t* key, std::wstring& out) {
  if (!section || !key) return false;
  const std::wstring path = Path();
  const Stamp stamp = StampOf(path);
  std::pair<std::wstring, std::wstring> name(section, key);
  {
    std::lock_guard<std::mutex> guard(g_keptLock);
    if (g_keptPath != path || !(g_keptStamp == stamp)) {
      g_kept.clear();
      g_keptPath = path;
      g_keptStamp = stamp;
    }
    const auto kept = g_kept.find(name);
    if (kept != g_kept.end()) {
      if (kept->second.first) out = kept->second.second;
      return kept->second.first;
    }
  }
  // A marker default tells an absent key from an empty value.
  static const wchar_t kAbsent[] = L"\x01\x02<absent>\x02\x01";
  std::wstring buffer(kValueCapacity, L'\0');
  const DWORD n = GetPrivateProfileStringW(section, key, kAbsent, buffer.data(), kValueCapacity, path.c_str());
  buffer.resize(n);
  const bool present = buffer != kAbsent;
  {
    // Kept only when the file did not change under the read.
    std::lock_guard<std::mutex> guard(g_keptLock);
    if (g_keptPath == path && g_keptStamp == stamp && StampOf(path) == stamp) {
      if (g_kept.size() >= kKeptAnswers) g_kept.clear();
      g_kept.emplace(std::move(name), std::make_pair(present, present ? buffer : std::wstring()));
    }
  }
  if (!present) return false;
  out = std::move(buffer);
  return true;
}

}  // namespace

KCAPI int KcProfileGetInt(const wchar_t* section, const wchar_t* key, int defaultValue) {
  try {
    std::wstring value;
    if (!Read(section, key, value)) return defaultValue;
    const wchar_t* p = value.c_str();
    while (*p == L' ' || *p == L'\t') ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') return defaultValue;
    long long v = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
      v = v * 10 + (*p - L'0');
      if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
  } catch (...) {
    return defaultValue;
  }
}

KCAPI int KcProfileGetString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                             int capacity) {
  if (!buffer || capacity < 1) return 0;
  try {
    std::wstring value;
    if (!Read(section, key, value)) value = defaultValue ? defaultValue : L"";
    return Copy(value, buffer, capacity);
  } catch (...) {
    buffer[0] = 0;
    return 0;
  }
}

KCAPI int KcProfileWriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (!section || !key) return 0;
  try {
    const std::wstring path = Path();
    // A new file is made in UTF-16 (its byte-order mark first), so that every value
    // keeps its characters; the system's profile functions then write it so.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      static const unsigned char kMark[] = {0xFF, 0xFE};
      DWORD written = 0;
      WriteFile(file, kMark, sizeof kMark, &written, nullptr);
      CloseHandle(file);
    }
    const BOOL written = WritePrivateProfileStringW(section, key, value, path.c_str());
    ForgetAnswers();
    return written ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcProfileWriteInt(const wchar_t* section, const wchar_t* key, int value) {
  wchar_t text[16];
  _snwprintf(text, 15, L"%d", value);
  text[15] = 0;
  return KcProfileWriteString(section, key, text);
}

KCAPI int KcProfileSetPath(const wchar_t* path) {
  try {
    std::wstring full;
    if (path && *path) {
      full = FullPath(path);
      if (full.empty()) return 0;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    g_path = full;  // empty: chosen again on next use
    ForgetAnswers();
    return 1;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcProfileGetPath(wchar_t* buffer, int capacity) {
  try {
    const std::wstring path = Path();
    Copy(path, buffer, capacity);
    return static_cast<int>(path.size());
  } catch (...) {
    if (buffer && capacity > 0) buffer[0] = 0;
    return 0;
  }
}

KCAPI int KcProfileAvailable(void) {
  try {
    const DWORD attributes = GetFileAttributesW(Path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KCAPI int16_t KcProfileGetShort(const wchar_t* section, const wchar_t* key, int16_t defaultValue) {
  const int value = KcProfileGetInt(section, key, defaultValue);
  return static_cast<int16_t>(value > SHRT_MAX ? SHRT_MAX : value < SHRT_MIN ? SHRT_MIN : value);
}

KCAPI int KcProfileGetStringEx(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                               int capacity) {
  return KcProfileGetString(section, key, defaultValue, buffer, capacity);
}

KCAPI int KcGetPathSetting(const wchar_t* name, wchar_t* buffer, int capacity) {
  return KcProfileGetString(L"Paths", name, L"", buffer, capacity);
}

KCAPI int KcWebFormsEnabled(void) { return KcProfileGetInt(L"kx", L"WebForms", 1) != 0 ? 1 : 0; }
