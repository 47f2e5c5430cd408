// Source-control revisions of library entries (kc_lib.h): the block "~scc.dat".
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"

namespace {

const wchar_t kBlock[] = L"~scc.dat";

using Records = std::vector<std::pair<std::wstring, std::wstring>>;

// A pool for one call: the caller's, else one of its own.
class CallPool {
 public:
  explicit CallPool(KCPOOL given) : pool_(given ? given : KcPoolCreate(0)), own_(!given) {}
  ~CallPool() {
    if (own_ && pool_) KcPoolDestroy(pool_);
  }
  CallPool(const CallPool&) = delete;
  CallPool& operator=(const CallPool&) = delete;
  KCPOOL get() const { return pool_; }

 private:
  KCPOOL pool_;
  bool own_;
};

// The block's records; 0 (also for a library without the block) or an error.
int ReadRecords(KCPOOL pool, const wchar_t* path, Records& records) {
  records.clear();
  if (!path) return KC_LIB_E_ARGUMENT;
  CallPool work(pool);
  if (!work.get()) return KC_LIB_E_NO_MEMORY;
  KCLIB handle = KcLibOpen(work.get(), path, KC_LIB_READ, 0);
  if (!handle) return KC_LIB_E_IO;
  std::wstring text;
  int status = KcLibEntryOpen(handle, kBlock, KC_LIB_READ, nullptr);
  if (status == 0) {
    std::string bytes;
    char chunk[16384];
    int n = 0;
    while ((n = KcLibEntryRead(handle, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    KcLibEntryClose(handle);
    status = n < 0 ? n : 0;
    text.assign(bytes.size() / 2, L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  } else if (status == KC_LIB_E_NOT_FOUND) {
    status = 0;
  }
  KcLibClose(handle);
  if (status != 0) return status;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(L"\r\n", at);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(at, end - at);
    at = end;
    while (at < text.size() && (text[at] == L'\r' || text[at] == L'\n')) ++at;
    const size_t tab = line.find(L'\t');
    if (tab == 0 || tab == std::wstring::npos || tab > KC_LIB_MAX_NAME) continue;
    records.emplace_back(line.substr(0, tab), line.substr(tab + 1, 259));
  }
  return 0;
}

// Writes the records as the block (removes the block when there are none).
int WriteRecords(KCPOOL pool, const wchar_t* path, const Records& records) {
  CallPool work(pool);
  if (!work.get()) return KC_LIB_E_NO_MEMORY;
  KCLIB handle = KcLibOpen(work.get(), path, KC_LIB_READWRITE, 0);
  if (!handle) return KC_LIB_E_IO;
  int status = 0;
  if (records.empty()) {
    status = KcLibEntryDelete(handle, kBlock);
  } else {
    std::wstring text = L"\xFEFF";
    for (const auto& record : records) text += record.first + L"\t" + record.second + L"\r\n";
    status = KcLibEntryOpen(handle, kBlock, KC_LIB_READWRITE, nullptr);
    if (status == 0) {
      const int wrote = KcLibEntryWrite(handle, text.data(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
      const int closed = KcLibEntryClose(handle);
      status = wrote < 0 ? wrote : closed;
    }
  }
  const int closed = KcLibClose(handle);
  return status != 0 ? status : closed;
}

}  // namespace

KCAPI int KcLibReadRevisions(KCPOOL pool, const wchar_t* path, KcLibRevisionProc callback, void* userData) {
  Records records;
  const int status = ReadRecords(pool, path, records);
  if (status != 0) return status;
  if (callback)
    for (const auto& record : records) callback(record.first.c_str(), record.second.c_str(), userData);
  return static_cast<int>(records.size());
}

KCAPI int KcLibEntrySetRevision(KCPOOL pool, const wchar_t* path, const wchar_t* entry, const wchar_t* revision) {
  if (!path || !entry || !revision || std::wcspbrk(revision, L"\r\n")) return KC_LIB_E_ARGUMENT;
  const size_t length = std::wcslen(entry);
  if (length == 0 || length > KC_LIB_MAX_NAME || std::wcspbrk(entry, L"\t\r\n")) return KC_LIB_E_BAD_NAME;
  Records records;
  const int status = ReadRecords(pool, path, records);
  if (status != 0) return status;
  bool found = false;
  for (auto& record : records)
    if (_wcsicmp(record.first.c_str(), entry) == 0) record.second = revision, found = true;
  if (!found) records.emplace_back(entry, revision);
  return WriteRecords(pool, path, records);
}

KCAPI int KcLibEntryClearRevision(KCPOOL pool, const wchar_t* path, const wchar_t* entry) {
  if (!path || !entry) return KC_LIB_E_ARGUMENT;
  Records records;
  const int status = ReadRecords(pool, path, records);
  if (status != 0) return status;
  const size_t before = records.size();
  std::erase_if(records, [entry](const auto& record) { return _wcsicmp(record.first.c_str(), entry) == 0; });
  if (records.size() == before) return KC_LIB_E_NOT_FOUND;
  return WriteRecords(pool, path, records);
}
