// The provider operations on lists of files: get, check out, check in, undo check-out,
// add and remove in batches of "sccmaxarraysize" names, the status queries (plain and
// with versions) and the probes of the extended entry points.
#include <objbase.h>

#include <cstring>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

enum Kind { kGet, kCheckout, kCheckin, kUncheckout, kAdd, kRemove };

const wchar_t* const kTitles[] = {L"SccGetLatest()",  L"SccCheckout()", L"SccCheckin()",
                                  L"SccUncheckout()", L"SccAdd()",      L"SccRemove()"};

// The message of a plain operation's provider code (0: none) and whether it cancels.
UINT MessageOf(int kind, long rc) {
  switch (rc) {
    case SCC_I_OPERATIONCANCELED:
      return kind == kCheckin || kind == kUncheckout ? 7031 : 0;
    case SCC_E_NOTCHECKEDOUT:
      return kind == kCheckin || kind == kUncheckout ? 7035 : 7014;
    case SCC_E_ALREADYCHECKEDOUT:
    case SCC_E_FILEISLOCKED:
    case SCC_E_FILEOUTEXCLUSIVE:
      return kind == kCheckout ? 7032 : 7014;
    case SCC_E_ACCESSFAILURE:
      return 7030;
    case SCC_E_CHECKINCONFLICT:
      return kind == kCheckin ? 7036 : 7014;
    case SCC_E_FILEALREADYEXISTS:
      return kind == kAdd ? 7025 : 7014;
    case SCC_E_FILENOTCONTROLLED:
      return kind == kAdd ? 7014 : 7034;
    case SCC_E_FILEISCHECKEDOUT:
      return kind == kGet || kind == kRemove ? 7032 : 7014;
    case SCC_E_NOSPECIFIEDVERSION:
      return kind == kGet ? 7047 : 7014;
    case SCC_E_OPNOTSUPPORTED:
      return kind == kGet || kind == kRemove ? 7033 : 7014;
    case SCC_E_VERIFYMERGE:
    case SCC_E_FIXMERGE:
      return kind == kCheckin ? 7037 : 7014;
    case SCC_E_PROJNOTOPEN:
      return kind == kGet || kind == kCheckout ? 7043 : 7014;
    case SCC_E_NOTAUTHORIZED:
      return 7013;
    default:
      return 7014;
  }
}

// The names as the provider takes them, freed with the object.
struct AnsiNames {
  explicit AnsiNames(std::vector<std::string> names) : texts(std::move(names)) {
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<LPCSTR> pointers;
};

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

long ExtendedCallback(void* data, SccQueryInfoExRecord* record) {
  SccBatchResult* result = static_cast<SccBatchResult*>(data);
  if (!result || !record) return 1;
  if (result->layout == 1) result->layout = record->size == 36 ? 3 : 2;
  if (result->layout == 3 && record->one != 1) return 1;
  int index = -1;
  for (int pass = 0; pass < 2 && index < 0; ++pass) {
    const int from = pass == 0 ? result->callbacksProcessed : 0;
    const int to = pass == 0 ? result->fileCount : result->callbacksProcessed;
    for (int i = from; i < to && i < result->fileCount; ++i)
      if (record->fileName && lstrcmpiA(result->names[i], record->fileName) == 0) {
        index = i;
        break;
      }
  }
  const char* text = result->textSelector == 1 ? reinterpret_cast<const char*>(record->reserved2[0]) : record->revision;
  if (index >= 0) {
    if (result->found) result->found[index] = 1;
    if (text && result->texts) {
      const std::wstring wide = Wide(text);
      wchar_t* copy = static_cast<wchar_t*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
      if (copy) {
        wmemcpy(copy, wide.c_str(), wide.size() + 1);
        if (result->texts[index]) CoTaskMemFree(result->texts[index]);
        result->texts[index] = copy;
      }
    }
  }
  ++result->callbacksProcessed;
  return 1;
}

}  // namespace

std::vector<std::string> Engine::ProviderNames(int count, const wchar_t* const* names) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::wstring name = names[i] ? names[i] : L"";
    if (caseSensitive_ && caseNames_) caseNames_->Real(name, name, log_, settings_.logLevel);
    texts.push_back(Narrow(name));
  }
  return texts;
}

HRESULT Engine::PlainOperation(int kind, int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                               long* fileOptions) {
  static const Entry kEntries[] = {kSccGet, kSccCheckout, kSccCheckin, kSccUncheckout, kSccAdd, kSccRemove};
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !session->provider->entries[kEntries[kind]]) return E_FAIL;
  if (count <= 0 || !names) return kind == kGet ? S_OK : E_FAIL;
  SMS_Provider& provider = *session->provider;
  WaitCursor cursor;
  const wchar_t* title = kTitles[kind];
  const int batch = settings_.maxArraySize;
  AnsiNames ansi(ProviderNames(count, names));
  std::string commentText;
  bool withComment = comment != nullptr;
  if (comment) commentText = Narrow(comment);
  if (kind == kCheckout) {
    withComment = comment && provider.checkoutCommentLength > 0;
    if (withComment && commentText.size() > static_cast<size_t>(provider.checkoutCommentLength))
      commentText.resize(provider.checkoutCommentLength);
  }
  const bool interactive =
      kind == kGet || kind == kRemove || !options || *static_cast<uint32_t*>(options) != KX_SCC_OPTIONS_NO_UI;
  HWND window = interactive ? GetActiveWindow() : nullptr;
  LPCMDOPTS passed = interactive ? options : nullptr;
  HRESULT result = S_OK;
  bool failed = false;
  for (int start = 0; start < count && result != 1; start += batch) {
    const long n = count - start < batch ? count - start : batch;
    LPCSTR* batchNames = ansi.pointers.data() + start;
    const char* text = withComment ? commentText.c_str() : nullptr;
    long rc = SCC_OK;
    switch (kind) {
      case kGet:
        rc = provider.Get<SccGetFn>(kSccGet)(provider.context, window, n, batchNames, 0, passed);
        break;
      case kUncheckout:
        rc = provider.Get<SccUncheckoutFn>(kSccUncheckout)(provider.context, window, n, batchNames, 0, passed);
        break;
      case kAdd: {
        std::vector<long> zero(n, 0);
        rc = provider.Get<SccAddFn>(kSccAdd)(provider.context, window, n, batchNames, text,
                                             fileOptions ? fileOptions + start : zero.data(), passed);
        break;
      }
      default:
        rc = provider.Get<SccCheckoutFn>(kEntries[kind])(provider.context, window, n, batchNames, text, 0, passed);
        break;
    }
    if (rc == SCC_OK) {
      result = S_OK;
      continue;
    }
    const UINT id = MessageOf(kind, rc);
    if (rc == SCC_I_OPERATIONCANCELED) result = 1;
    else result = E_FAIL, failed = true;
    if (id == 7025)
      WriteMessage(log_, 1, 1, id, title, n == 1 ? names[start] : L" **Unknown due to batch SCC request** ");
    else if (id == 7043) WriteMessage(log_, 1, 1, id, provider.names.project.c_str());
    else if (id == 7047) WriteMessage(log_, 1, 1, id, names[0]);
    else if (id == 7033 && kind == kGet) WriteMessage(log_, 1, 1, id, L"SccGet()");
    else if (id == 7036 || id == 7037) WriteMessage(log_, 1, 1, id, L" ");
    else if (id) WriteMessage(log_, 1, 1, id, title);
  }
  if (kind == kGet) {
    if (failed && result != 1) result = E_FAIL;
  } else {
    for (int i = 0; i < count; ++i)
      if (names[i]) InvalidateStatus(names[i]);
  }
  return result;
}

STDMETHODIMP Engine::GetLatest(int count, const wchar_t* const* names, void* options) {
  return PlainOperation(kGet, count, names, nullptr, options, nullptr);
}
STDMETHODIMP Engine::Checkout(int count, const wchar_t* const* names, const wchar_t* comment, void* options) {
  return PlainOperation(kCheckout, count, names, comment, options, nullptr);
}
STDMETHODIMP Engine::Checkin(int count, const wchar_t* const* names, const wchar_t* comment, void* options) {
  return PlainOperation(kCheckin, count, names, comment, options, nullptr);
}
STDMETHODIMP Engine::Uncheckout(int count, const wchar_t* const* names, void* options) {
  return PlainOperation(kUncheckout, count, names, nullptr, options, nullptr);
}
STDMETHODIMP Engine::Add(int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                         long* fileOptions) {
  return PlainOperation(kAdd, count, names, comment, options, fileOptions);
}
STDMETHODIMP Engine::Remove(int count, const wchar_t* const* names, const wchar_t* comment, void* options) {
  return PlainOperation(kRemove, count, names, comment, options, nullptr);
}

STDMETHODIMP Engine::QuickDiff(const wchar_t*, int, int) { return E_NOTIMPL; }
STDMETHODIMP Engine::Diff(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, const wchar_t*) {
  return E_NOTIMPL;
}
STDMETHODIMP Engine::History(int, const wchar_t* const*, void*) { return E_NOTIMPL; }
STDMETHODIMP Engine::Properties(const wchar_t*) { return E_NOTIMPL; }
STDMETHODIMP Engine::StatusAndDiff(int, const wchar_t* const*, const wchar_t* const*, const wchar_t* const*, uint32_t,
                                   uint32_t, int32_t*, wchar_t**) {
  return E_NOTIMPL;
}
STDMETHODIMP Engine::SupportsCheckoutEx(int*) { return E_NOTIMPL; }
STDMETHODIMP Engine::SupportsCheckinEx(int*) { return E_NOTIMPL; }
STDMETHODIMP Engine::SupportsUncheckoutEx(int*) { return E_NOTIMPL; }
STDMETHODIMP Engine::CheckinEx(int, const wchar_t* const*, const wchar_t*, void*, void*) { return E_NOTIMPL; }
STDMETHODIMP Engine::CheckoutEx(int, const wchar_t* const*, const wchar_t*, void*, void*) { return E_NOTIMPL; }
STDMETHODIMP Engine::UncheckoutEx(int, const wchar_t* const*, void*, void*) { return E_NOTIMPL; }
STDMETHODIMP Engine::RunScc() { return E_NOTIMPL; }
STDMETHODIMP Engine::CompareEntryWithFile(const wchar_t*, const wchar_t*, const wchar_t*, int32_t*) {
  return E_NOTIMPL;
}
STDMETHODIMP Engine::MakeAnsiNameArray(int, const wchar_t* const*, char*** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP Engine::FreeAnsiNameArray(int, char**) { return E_NOTIMPL; }

STDMETHODIMP Engine::QueryInfo(int count, const wchar_t* const* names, int32_t* statuses) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !names || !statuses) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  auto query = provider.Get<SccQueryInfoFn>(kSccQueryInfo);
  if (!query || !provider.projectOpen) return E_FAIL;
  AnsiNames ansi(ProviderNames(count, names));
  HRESULT result = S_OK;
  for (int start = 0; start < count; start += settings_.maxArraySize) {
    const long n = count - start < settings_.maxArraySize ? count - start : settings_.maxArraySize;
    if (query(provider.context, n, ansi.pointers.data() + start, reinterpret_cast<long*>(statuses) + start) != 0)
      result = E_FAIL;
  }
  return result;
}

STDMETHODIMP Engine::QueryInfoEx(int count, const wchar_t* const* names, int32_t* statuses, void* results) {
  std::shared_ptr<SMS_Session> session = Session();
  SccBatchResult* caller = static_cast<SccBatchResult*>(results);
  if (!session || !session->provider || !names || !statuses || !caller) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  auto query = provider.Get<SccQueryInfoExFn>(kSccQueryInfoEx);
  if (!query) return E_FAIL;
  AnsiNames ansi(ProviderNames(count, names));
  HRESULT result = S_OK;
  for (int start = 0; start < count; start += settings_.maxArraySize) {
    const int n = count - start < settings_.maxArraySize ? count - start : settings_.maxArraySize;
    SccBatchResult record{caller->pool,
                          0,
                          n,
                          0,
                          caller->found ? caller->found + start : nullptr,
                          nullptr,
                          const_cast<char**>(ansi.pointers.data()) + start,
                          caller->texts ? caller->texts + start : nullptr,
                          revisionMode_};
    const long rc = query(provider.context, n, ansi.pointers.data() + start, reinterpret_cast<long*>(statuses) + start,
                          ExtendedCallback, &record);
    revisionMode_ = record.layout;
    if (record.callbacksProcessed != n)
      WriteLog(log_,
               (L"Info: SccQueryInfoEx called with " + std::to_wstring(n) + L" files.  " +
                std::to_wstring(record.callbacksProcessed) + L" callbacks processed.")
                   .c_str(),
               2, 1);
    else if (provider.logLevel > 1)
      WriteLog(log_, (L"SccQueryInfoEx(): " + std::to_wstring(n) + L" files.").c_str(), 2, 3);
    result = rc == 0 ? S_OK : static_cast<HRESULT>(static_cast<uint32_t>(rc) | 0x80000000u);
  }
  return result;
}

STDMETHODIMP Engine::SupportsQueryInfoEx(int* supported) {
  if (!supported) return E_FAIL;
  *supported = 0;
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !session->provider->entries[kSccQueryInfoEx]) return S_OK;
  SMS_Provider& provider = *session->provider;
  if (!provider.probed[0]) {
    provider.probed[0] = 1;
    const std::wstring test = provider.names.localPath.substr(0, 260) + L"\\testscc.txt";
    const wchar_t* names[] = {test.c_str()};
    int32_t status = 0, found = 0;
    wchar_t* text = nullptr;
    SccBatchResult record{nullptr, 0, 1, 0, &found, nullptr, nullptr, &text, 0};
    sessionHost_.queryMode = 3;
    const HRESULT rc = QueryInfoEx(1, names, &status, &record);
    sessionHost_.queryMode = 1;
    if (text) CoTaskMemFree(text);
    if (rc < 0 && (static_cast<uint32_t>(rc) & 0xFFFF) == 0xFFF2) {
      provider.entries[kSccQueryInfoEx] = nullptr;
      return S_OK;
    }
  }
  *supported = 1;
  return S_OK;
}

HRESULT Engine::ProviderStatus(int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses,
                               wchar_t** libraryVersions, wchar_t** providerVersions) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  if (!provider.entries[kSccQueryInfo] || !provider.projectOpen) return E_FAIL;
  int extended = 0;
  if (flags & 0x10) SupportsQueryInfoEx(&extended);
  std::vector<wchar_t*> texts(count, nullptr);
  std::vector<int32_t> found(count, 0);
  if (extended) {
    SccBatchResult record{nullptr, 0, 0, 0, found.data(), nullptr, nullptr, texts.data(), revisionMode_};
    const HRESULT rc = QueryInfoEx(count, names, statuses, &record);
    if (rc != S_OK)
      WriteLog(log_,
               (L"Unexpected RC. Srcctl::Status(). SccQueryInfoEx RC=" +
                std::to_wstring(static_cast<long>(static_cast<int16_t>(rc & 0xFFFF))))
                   .c_str(),
               1, 1);
  } else {
    AnsiNames ansi(ProviderNames(count, names));
    auto query = provider.Get<SccQueryInfoFn>(kSccQueryInfo);
    for (int start = 0; start < count; start += settings_.maxArraySize) {
      const long n = count - start < settings_.maxArraySize ? count - start : settings_.maxArraySize;
      const long rc =
          query(provider.context, n, ansi.pointers.data() + start, reinterpret_cast<long*>(statuses) + start);
      if (rc != 0)
        WriteLog(log_, (L"Unexpected RC. Srcctl::Status(). SccQueryInfo RC=" + std::to_wstring(rc)).c_str(), 1, 1);
    }
  }
  for (int i = 0; i < count; ++i) {
    int32_t& status = statuses[i];
    if (flags & 0x8) status &= ~SCC_STATUS_OUTOFDATE;
    else if (status != 0 && !(status & SCC_STATUS_OUTOFDATE)) status |= KX_SCC_STATUS_DIFF_NOT_DONE;
    const std::wstring providerText = texts[i] ? std::wstring(texts[i]).substr(0, 259) : std::wstring();
    if (texts[i]) CoTaskMemFree(texts[i]);
    if (!libraryVersions && !(flags & 0x4) && !extended) continue;
    if (providerVersions && providerVersions[i]) wcscpy(providerVersions[i], providerText.c_str());
    std::wstring libraryVersion;
    bool cached = false, updated = false;
    {
      EnterCriticalSection(&stateLock_);
      const auto entry = cache_.find(names[i]);
      if (entry != cache_.end()) {
        cached = true;
        libraryVersion = entry->second.version.substr(0, 259);
      }
      LeaveCriticalSection(&stateLock_);
    }
    if (cached && libraryVersions && libraryVersions[i]) wcscpy(libraryVersions[i], libraryVersion.c_str());
    if (cached && extended && (status & KX_SCC_STATUS_DIFF_NOT_DONE) && !libraryVersion.empty() &&
        !providerText.empty()) {
      if (lstrcmpiW(libraryVersion.c_str(), providerText.c_str()) != 0) status |= SCC_STATUS_OUTOFDATE;
      else status &= ~SCC_STATUS_OUTOFDATE;
      if (provider.logLevel > 2)
        WriteLog(log_,
                 (L"STAT_DiffByVersion:   Scc Version=" + providerText + L"  Kxl Version=" + libraryVersion).c_str(), 2,
                 3);
      status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
    }
    if (flags & 0x4) {
      EnterCriticalSection(&stateLock_);
      const int now = MinutesOfDay();
      CacheNode& node = cache_[names[i]];
      if (status == 0 || status == SCC_STATUS_DELETED) node.version.clear();
      node.status = status;
      node.stale = 0;
      node.hour = now / 60;
      node.minute = now % 60;
      LeaveCriticalSection(&stateLock_);
      updated = true;
    }
    if (provider.logLevel > 2) {
      wchar_t statusText[200];
      FormatStatusText(status, statusText, 200);
      std::wstring line =
          L"Srcctl::Status(): " + std::wstring(updated ? L"Cache Updated. " : L"") + names[i] + statusText;
      if (!libraryVersion.empty() && !(status & SCC_STATUS_OUTOFDATE)) line += L"  KxlVer: " + libraryVersion;
      WriteLog(log_, line.substr(0, 2599).c_str(), 3, 3);
    }
  }
  return S_OK;
}

STDMETHODIMP Engine::Status(int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses,
                            wchar_t** libraryVersions, wchar_t** providerVersions) {
  if (!names || !statuses || count < 0) return E_FAIL;
  auto slot = [](wchar_t** array, int i) { return array ? array[i] : nullptr; };
  const int state = connection_.state;
  // Offline there is no provider session: the cache answers.
  if (!session_ && state != KX_SCC_OFFLINE) return E_FAIL;
  if (state == KX_SCC_OFFLINE) {
    HRESULT last = S_OK;
    for (int i = 0; i < count; ++i) {
      last = GetCachedStatus(names[i], &statuses[i], slot(libraryVersions, i));
      if (last != S_OK) statuses[i] = 0;
    }
    return count == 1 ? last : S_OK;
  }
  if (state == KX_SCC_REFRESHING && !(flags & 0x20)) {
    HRESULT last = S_OK;
    for (int i = 0; i < count; ++i) {
      if (GetStatus(names[i], &statuses[i], slot(libraryVersions, i)) == S_OK) continue;
      last = GetCachedStatus(names[i], &statuses[i], slot(libraryVersions, i));
      EnqueueRefresh(names[i]);
    }
    return count == 1 ? last : S_OK;
  }
  if (!(flags & 0x1)) {
    for (int i = 0; i < count; ++i) {
      if (GetStatus(names[i], &statuses[i], slot(libraryVersions, i)) >= 0) continue;
      wchar_t* library[] = {slot(libraryVersions, i)};
      wchar_t* provider[] = {slot(providerVersions, i)};
      ProviderStatus(1, &names[i], flags | 0x1, &statuses[i], library, provider);
    }
    return S_OK;
  }
  return ProviderStatus(count, names, flags, statuses, libraryVersions, providerVersions);
}

}  // namespace kxscc
