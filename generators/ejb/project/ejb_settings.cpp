// The EJB proxy project's settings record, its EJB record and the connection defaults of
// the registry.
#include "ejb_settings.h"

#include <windows.h>

#include <cwchar>
#include <string>

// ---- The settings record

KXGEPGServerInfo::KXGEPGServerInfo() {
  for (KXIString** field : {&hostName, &loginId, &loginPassword, &deploymentLibrary, &namePrefix, &libraryComments})
    CreateKXIString(L"", field);
}

KXGEPGServerInfo::~KXGEPGServerInfo() {
  for (KXIString* field : {hostName, loginId, loginPassword, deploymentLibrary, namePrefix, libraryComments})
    if (field) field->Release();
}

HRESULT KXGEPGServerInfo::SetText(KXIString** field, const wchar_t* text) {
  if (!field) return KX_GEN_FAIL;
  KXIString* made = nullptr;
  // The new object is made before the old one is released, so a failed creation leaves the field
  // intact and `text` may point into the field's own old string.
  const HRESULT status = CreateKXIString(text ? text : L"", &made);
  if (status < 0 || !made) return status < 0 ? status : KX_GEN_FAIL;
  if (*field) (*field)->Release();
  *field = made;
  return status;
}

void KXGEPGServerInfo::Share(KXIString** field, KXIString* value) {
  if (!field || !value) return;
  // The reference is added before the old one is dropped; otherwise sharing the object the field
  // already holds could destroy it.
  value->AddRef();
  if (*field) (*field)->Release();
  *field = value;
}

std::wstring KXGEPGServerInfo::Text(KXIString* field) {
  const wchar_t* value = nullptr;
  return field && field->GetText(&value) >= 0 && value ? std::wstring(value) : std::wstring();
}

// ---- The EJB record

KXGEPGTextSet::KXGEPGTextSet(int32_t slotCount) : capacity(slotCount > 0 ? slotCount : 0), slots(capacity) {}

int32_t KXGEPGTextSet::Find(const wchar_t* text) const {
  if (!text) return -1;
  for (int32_t i = 0; i < capacity; ++i)
    if (slots[i] && *slots[i] == text) return i;
  return -1;
}

int32_t KXGEPGTextSet::Add(const wchar_t* text, int32_t recount) {
  const wchar_t* value = text ? text : L"";
  // Equal texts share a slot: adding "x", "y", "x" to an empty record answers 0, 1, 0, and slot 2
  // stays empty.
  const int32_t present = Find(value);
  if (present >= 0) return present;
  if (recount) Count();
  // With the default 20 slots, the 21st distinct text finds count at 20 and grows the capacity to
  // 30.
  if (count >= capacity) {
    capacity = count + 10;
    slots.resize(capacity);
  }
  slots[count] = std::wstring(value);
  return count++;
}

int32_t KXGEPGTextSet::Count() {
  int32_t filled = 0;
  for (const auto& slot : slots)
    if (slot) ++filled;
  count = filled;
  return count;
}

const wchar_t* KXGEPGTextSet::Current(int32_t* index) const {
  if (cursor < 0 || cursor >= capacity) {
    if (index) *index = -1;
    return nullptr;
  }
  if (index) *index = cursor;
  return slots[cursor] ? slots[cursor]->c_str() : nullptr;
}

const wchar_t* KXGEPGTextSet::Next(int32_t* index) {
  ++cursor;
  // The walk covers empty slots too: with 3 texts in 20 slots, indexes 3 to 19 give null with
  // their own index, so only index -1 marks the end. The cursor then falls back to 2, and a
  // further call gives slot 3 again. Without texts it falls to -1, and the next call starts at
  // slot 0.
  if (cursor >= capacity) {
    cursor = count - 1;
    if (index) *index = -1;
    return nullptr;
  }
  return Current(index);
}

const wchar_t* KXGEPGTextSet::At(int32_t index) const {
  return index >= 0 && index < capacity && slots[index] ? slots[index]->c_str() : nullptr;
}

// ---- The connection defaults

namespace kxejb {

namespace {

// The value as text when it is a string of fewer than 256 bytes with its terminator;
// false (missing) otherwise.
bool ReadValue(HKEY key, const wchar_t* name, std::wstring* text) {
  wchar_t buffer[128] = {};
  DWORD type = 0, bytes = sizeof buffer;
  // A value larger than the buffer makes the query fail, so it counts as missing rather than being
  // cut.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // Registry strings may be stored without a terminator. A value filling all 256 bytes counts as
  // 128 characters, so the scan is limited to 127.
  buffer[127] = L'\0';
  const size_t characters = bytes / sizeof(wchar_t);
  *text = std::wstring(buffer, wcsnlen(buffer, characters < 128 ? characters : 127));
  return true;
}

std::wstring ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // The length goes in counting the terminator and comes back without it.
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &length) ? std::wstring(name, length) : std::wstring(L"localhost");
}

}  // namespace

HRESULT LoadConnectionDefaults(KXGEPGServerInfo* settings) {
  if (!settings) return KX_GEN_FAIL;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kConnectionKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  std::wstring text;
  HRESULT status =
      KXGEPGServerInfo::SetText(&settings->hostName, ReadValue(key, L"Server", &text) ? text : ComputerName());
  // 9000 stands in only for a missing value; text that does not start with a number gives 0.
  settings->portNumber =
      ReadValue(key, L"Port", &text) ? static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10)) : 9000;
  status = KXGEPGServerInfo::SetText(&settings->loginId, ReadValue(key, L"LogID", &text) ? text : L"ocladmin");
  status = KXGEPGServerInfo::SetText(&settings->loginPassword, ReadValue(key, L"LogPass", &text) ? text : L"");
  RegCloseKey(key);
  return status;
}

}  // namespace kxejb
