// The connection of the first embedded-host mode: the host names a database profile in the
// open request's connection text, and its connection service holds the connection.
#include <cwchar>
#include <string>

#include "kxcommon/kc_propbag.h"
#include "kxcommon/kc_string.h"
#include "layout/painter_utils.h"
#include "shell/painter.h"

namespace gvd {

namespace {

// Only spaces and tabs are stripped. The blank-text test comes first because both searches would
// find nothing there; otherwise " a b " has first 1 and last 3, so 3 characters, "a b", are kept.
std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// "key=value" pairs separated by ";" into the bag: false for a pair without "=" or key.
bool FillBag(IKcPropBag* bag, const wchar_t* text) {
  const std::wstring all = text ? text : L"";
  size_t start = 0;
  // The test is <= so that a start equal to the size still gets a pass. "a=1;b=2" is cut at 3 and
  // then at its end, 7, which sets start to 8 and ends the loop.
  while (start <= all.size()) {
    size_t end = all.find(L';', start);
    if (end == std::wstring::npos) end = all.size();
    const std::wstring pair = Trimmed(all.substr(start, end - start));
    start = end + 1;
    // Empty pairs are skipped, so a trailing or doubled ";" is accepted.
    if (pair.empty()) continue;
    // The first "=" splits the pair, so a value may hold more of them: "k=a=b" gives key "k" and
    // value "a=b".
    const size_t equals = pair.find(L'=');
    // Pairs before a bad one are already in the bag by now, so after false the callers must not
    // read it.
    if (equals == std::wstring::npos) return false;
    const std::wstring key = Trimmed(pair.substr(0, equals));
    if (key.empty() || FAILED(bag->SetValue(key.c_str(), Trimmed(pair.substr(equals + 1)).c_str()))) return false;
  }
  return true;
}

// The value is returned as a string of its own, so it stays valid once the caller releases the
// bag. A failed look-up and a null value both give the fallback.
std::wstring BagValue(IKcPropBag* bag, const wchar_t* key, const wchar_t* fallback) {
  const wchar_t* value = nullptr;
  return SUCCEEDED(bag->GetValue(key, &value)) && value ? value : fallback;
}

}  // namespace

// One malformed pair anywhere in the text makes the answer empty, even when the key itself was
// well formed. An empty answer therefore does not tell a missing key from a bad text.
std::wstring pgvHostPropertyValue(const wchar_t* text, const wchar_t* key) {
  IKcPropBag* bag = nullptr;
  if (!key || FAILED(KcPropBagCreate(&bag)) || !bag) return L"";
  const std::wstring value = FillBag(bag, text) ? BagValue(bag, key, L"") : L"";
  bag->Release();
  return value;
}

void* PDX_DatabaseSignon(SyIdeContext* ide, IKX_DBConnectionManager* service, const wchar_t*, HWND,
                         const wchar_t* profile, const wchar_t*, int, int, int) {
  if (!service || !profile) return nullptr;
  IKX_DBConnection* connection = nullptr;
  // "-1" is not looked up as a name: it asks the service for its current connection.
  if (wcscmp(profile, L"-1") == 0) {
    service->GetCurrent(nullptr, &connection);
  } else {
    IKcString* name = nullptr;
    KcStringCreate(profile, &name);
    if (name) {
      service->FindConnection(name, &connection);
      name->Release();
    }
  }
  if (!connection) return nullptr;
  KcDbTransaction* record = nullptr;
  connection->GetTransaction(&record);
  connection->Release();
  // The current transaction is replaced only when a record was found, so a failed sign-on leaves
  // it as it was.
  if (record && ide) SySetCurrentTransaction(ide, record);
  return record;
}

void* pgvConnectForHost(SyIdeContext* ide, const wchar_t* text, IKX_DBConnection** holder) {
  // Cleared before the first check, so that each early return leaves the caller a null holder.
  if (holder) *holder = nullptr;
  if (!ide || !ide->services) return nullptr;
  IKcPropBag* bag = nullptr;
  if (FAILED(KcPropBagCreate(&bag)) || !bag) return nullptr;
  if (!FillBag(bag, text)) {
    bag->Release();
    return nullptr;
  }
  // Without a profile entry, and so for a null or empty text too, the host's current connection is
  // used.
  const std::wstring profile = BagValue(bag, L"profile", L"-1");
  const std::wstring database = BagValue(bag, L"database", L"");
  bag->Release();
  IKX_DBConnectionManager* service = nullptr;
  if (FAILED(ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&service))) || !service)
    return nullptr;
  const std::wstring caption = pgvFormatString(3602).substr(0, 100);
  auto* record = static_cast<KcDbTransaction*>(
      PDX_DatabaseSignon(ide, service, caption.c_str(), ide->mainWindow, profile.c_str(), database.c_str(), 0, 0, 1));
  // The sign-on hands back only the record, so the connection is looked up again from it. The
  // outcome of this look-up does not change the result.
  if (record && holder) service->FindMatchingConnection(&record, holder);
  service->Release();
  return record;
}

}  // namespace gvd
