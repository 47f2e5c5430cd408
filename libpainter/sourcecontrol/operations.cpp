// The provider operations on lists of files: get, check out, check in, undo check-out,
// add and remove in batches of "sccmaxarraysize" names, the status queries (plain and
// with versions) and the probes of the extended entry points.
#include <objbase.h>

#include <cstring>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// The values index both kTitles and the kEntries table in PlainOperation, so a new kind or a
// changed order must be carried into both tables.
enum Kind { kGet, kCheckout, kCheckin, kUncheckout, kAdd, kRemove };

const wchar_t* const kTitles[] = {L"SccGetLatest()",  L"SccCheckout()", L"SccCheckin()",
                                  L"SccUncheckout()", L"SccAdd()",      L"SccRemove()"};

// The message of a plain operation's provider code (0: none) and whether it cancels.
UINT MessageOf(int kind, long rc) {
  // 7014 is the general message. A code gets its own message only for the kinds that single it
  // out: SCC_E_FILEISLOCKED gives 7032 for a check-out and 7014 for a get. The return value is
  // just the message number; PlainOperation recognises a cancel by comparing the code itself.
  switch (rc) {
    case SCC_I_OPERATIONCANCELED:
      // 0 keeps the log silent, so a cancelled get, check-out, add or remove leaves no message,
      // while a cancelled check-in or undo writes 7031.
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
  // The strings are moved into place first, because pointers holds addresses inside them. texts
  // must not change, and the object must not be copied, while a provider call uses pointers.
  explicit AnsiNames(std::vector<std::string> names) : texts(std::move(names)) {
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<LPCSTR> pointers;
};

// Shows the wait cursor for the lifetime of the object, so each return path of an operation
// restores the cursor that was there before. Copying is deleted because a second destructor would
// restore it twice.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// The provider calls this for files of the batch while an extended call is still running. data
// must be the ExCallbackRecord that ExtendedOperation built. The result is 1 on each path, also
// when the record is skipped.
long ExtendedCallback(void* data, SccQueryInfoExRecord* record) {
  ExCallbackRecord* own = static_cast<ExCallbackRecord*>(data);
  SccBatchResult* result = own ? &own->batch : nullptr;
  if (!result || !record) return 1;
  // A layout of 1 means not yet known; the first record settles it by its size, 36 giving 3 and
  // anything else 2. ExtendedOperation saves the value in revisionMode_, so later calls need not
  // find out again.
  if (result->layout == 1) result->layout = record->size == 36 ? 3 : 2;
  // Such a record is skipped before the counter is raised, so it does not show up in
  // callbacksProcessed.
  if (result->layout == 3 && record->one != 1) return 1;
  int index = -1;
  // The search starts at the number of records handled so far, since a provider that answers in
  // order is then matched at the first comparison, and of two equal names the later one gets its
  // turn. The second pass covers the earlier names. With 5 files and 2 records handled it tries 2,
  // 3, 4 and then 0, 1.
  for (int pass = 0; pass < 2 && index < 0; ++pass) {
    const int from = pass == 0 ? result->callbacksProcessed : 0;
    const int to = pass == 0 ? result->fileCount : result->callbacksProcessed;
    // The second bound matters in the second pass: callbacksProcessed can exceed fileCount when
    // the provider sends more records than files.
    for (int i = from; i < to && i < result->fileCount; ++i)
      if (record->fileName && lstrcmpiA(result->names[i], record->fileName) == 0) {
        index = i;
        break;
      }
  }
  // textSelector picks the field that carries the text: 1 reads a string pointer from the first
  // reserved value, any other number takes the revision.
  const char* text = result->textSelector == 1 ? reinterpret_cast<const char*>(record->reserved2[0]) : record->revision;
  if (index >= 0 && result->found) result->found[index] = 1;
  // An unmatched name or a missing text is only logged. The record still counts as processed, and
  // a matched file without text keeps its found mark.
  if (index < 0 || !text) {
    std::wstring line = L"Unable to process revision information for ";
    line += record->fileName ? Wide(record->fileName).substr(0, 260) : std::wstring(L"<Bad lpFileName pointer>");
    if (!record->revision) line += L"  <NULL revision number>";
    if (own->engine) own->engine->Log(line.c_str(), 0, 1);
  }
  if (index >= 0) {
    if (text && result->texts) {
      const std::wstring wide = Wide(text);
      // The copy belongs to whoever supplied the texts array and must be released with
      // CoTaskMemFree, as ProviderStatus and ProbeExtended do.
      wchar_t* copy = static_cast<wchar_t*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
      if (copy) {
        wmemcpy(copy, wide.c_str(), wide.size() + 1);
        // A file can be reported twice; the earlier text is freed so that it does not leak. If the
        // allocation failed, the earlier text stays in place.
        if (result->texts[index]) CoTaskMemFree(result->texts[index]);
        result->texts[index] = copy;
      }
    }
  }
  // This count is both the starting point of the next search and the number ExtendedOperation
  // compares with the size of the batch.
  ++result->callbacksProcessed;
  return 1;
}

// The data behind KeepFolderFile. folder must have no trailing separator, because the callback
// expects the separator right after its last character.
struct FolderListing {
  std::string folder;
  std::vector<std::wstring> files;
};

// Keeps the controlled files that lie directly in the folder.
BOOL KeepFolderFile(void* data, BOOL, long status, LPCSTR name) {
  FolderListing* listing = static_cast<FolderListing*>(data);
  if (!listing || !name || status == SCC_STATUS_INVALID || status == SCC_STATUS_NOTCONTROLLED) return TRUE;
  const size_t n = listing->folder.size();
  // With folder C:\proj, n is 7 and name[7] must be a separator: C:\proj\a.cpp passes,
  // C:\project\a.cpp fails at the letter e. The length test comes first, which rejects the folder
  // itself and keeps name[n] within the string.
  if (strlen(name) <= n + 1 || _strnicmp(name, listing->folder.c_str(), n) != 0 || (name[n] != '\\' && name[n] != '/'))
    return TRUE;
  // A further separator after the folder means the file lies in a subfolder, such as
  // C:\proj\sub\b.cpp.
  if (strpbrk(name + n + 1, "\\/")) return TRUE;
  listing->files.push_back(Wide(name));
  return TRUE;
}

}  // namespace

// Returns an empty list on failure too, so a caller cannot tell an empty folder from a provider
// that lacks the capability or the entry point.
std::vector<std::wstring> Engine::ListFolderFiles(const std::wstring& folder) {
  FolderListing listing;
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !(session->provider->capabilities & SCC_CAP_POPULATELIST)) return {};
  auto populate = session->provider->Get<SccPopulateListFn>(kSccPopulateList);
  if (!populate) return {};
  // The temporary vector lives until the end of this statement, which is enough because
  // ProviderNames returns strings of its own.
  std::vector<std::string> names = ProviderNames(1, std::vector<const wchar_t*>{folder.c_str()}.data());
  listing.folder = names[0];
  // Only the copy used for matching is trimmed; the provider still receives the folder as
  // ProviderNames gave it.
  while (!listing.folder.empty() && (listing.folder.back() == '\\' || listing.folder.back() == '/'))
    listing.folder.pop_back();
  LPCSTR pointers[] = {names[0].c_str()};
  const long command = session->provider->sccName == L"ObjectCycle" ? 11 : SCC_COMMAND_GET;
  // KeepFolderFile fills listing during this call. On a nonzero code the files gathered so far are
  // dropped with it.
  if (populate(session->provider->context, command, 1, pointers, KeepFolderFile, &listing, nullptr, SCC_PL_DIR) != 0) {
    WriteMessage(log_, 1, 1, 7014, L"SccPopulateList()");
    return {};
  }
  return listing.files;
}

// Converts the names to narrow strings, one result for each input. A null name becomes an empty
// string instead of being left out, so index i keeps meaning the same file in statuses, flags and
// messages.
std::vector<std::string> Engine::ProviderNames(int count, const wchar_t* const* names) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::wstring name = names[i] ? names[i] : L"";
    if (caseSensitive_ && caseNames_) caseNames_->Real(name, name, log_, settings_.logLevel);
    texts.push_back(Narrow(name));
  }
  return texts;
}

// Common path of the six plain operations: checks session and entry point, converts the names
// once, then calls the provider batch by batch. The result is S_OK, 1 after a cancel or E_FAIL.
// fileOptions is read for an add only and needs one value per file.
HRESULT Engine::PlainOperation(int kind, int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                               long* fileOptions) {
  static const Entry kEntries[] = {kSccGet, kSccCheckout, kSccCheckin, kSccUncheckout, kSccAdd, kSccRemove};
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !session->provider->entries[kEntries[kind]]) return E_FAIL;
  // An empty list counts as success for a get and as failure for the other kinds.
  if (count <= 0 || !names) return kind == kGet ? S_OK : E_FAIL;
  SMS_Provider& provider = *session->provider;
  WaitCursor cursor;
  const wchar_t* title = kTitles[kind];
  // Must be above zero, since the batch loop advances by it. With 250 names and a size of 100 the
  // batches start at 0, 100 and 200 and hold 100, 100 and 50 names.
  const int batch = settings_.maxArraySize;
  AnsiNames ansi(ProviderNames(count, names));
  std::string commentText;
  bool withComment = comment != nullptr;
  if (comment) commentText = Narrow(comment);
  if (kind == kCheckout) {
    // A provider that states no comment length gets no check-out comment at all. Otherwise the
    // text is cut to that length, counted in bytes of the narrow string.
    withComment = comment && provider.checkoutCommentLength > 0;
    if (withComment && commentText.size() > static_cast<size_t>(provider.checkoutCommentLength))
      commentText.resize(provider.checkoutCommentLength);
  }
  // For check-out, check-in, undo and add, a first 32-bit value equal to KX_SCC_OPTIONS_NO_UI
  // means a silent call: no parent window, and the options themselves are withheld from the
  // provider. The options pointer must therefore lead to at least four readable bytes.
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
        // The provider receives one flag per file, so a caller without flags gets zeros. The
        // vector lives to the end of this block and thus outlasts the call.
        std::vector<long> zero(n, 0);
        rc = provider.Get<SccAddFn>(kSccAdd)(provider.context, window, n, batchNames, text,
                                             fileOptions ? fileOptions + start : zero.data(), passed);
        break;
      }
      default:
        // Check-out, check-in and remove share this call, so their three entry points must have
        // the signature of SccCheckoutFn.
        rc = provider.Get<SccCheckoutFn>(kEntries[kind])(provider.context, window, n, batchNames, text, 0, passed);
        break;
    }
    if (rc == SCC_OK) {
      result = S_OK;
      continue;
    }
    const UINT id = MessageOf(kind, rc);
    // A cancel ends the loop through its condition, and the remaining batches are not sent. After
    // a failure the next batch is still tried.
    if (rc == SCC_I_OPERATIONCANCELED) result = 1;
    else result = E_FAIL, failed = true;
    // The provider returns one code for the whole batch, so the file can be named for certain only
    // when the batch holds a single name.
    if (id == 7025)
      WriteMessage(log_, 1, 1, id, title, n == 1 ? names[start] : L" **Unknown due to batch SCC request** ");
    else if (id == 7043) WriteMessage(log_, 1, 1, id, provider.names.project.c_str());
    else if (id == 7047) WriteMessage(log_, 1, 1, id, names[start]);
    else if (id == 7033 && kind == kGet) WriteMessage(log_, 1, 1, id, L"SccGet()");
    else if (id == 7036 || id == 7037) WriteMessage(log_, 1, 1, id, L" ");
    else if (id) WriteMessage(log_, 1, 1, id, title);
  }
  if (kind == kGet) {
    // A get remembers a failure of an earlier batch even if later ones succeed; for the other
    // kinds the last batch called decides.
    if (failed && result != 1) result = E_FAIL;
  } else {
    // Done after failures and cancels as well, because an earlier batch may already have changed
    // files and left their cached status outdated.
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

// Works in three stages: find each status in the cache or at the provider, compare the files whose
// state is still open, then store the outcome if flag 0x4 is set. Problems with single files do
// not change the S_OK; they show in statuses.
STDMETHODIMP Engine::StatusAndDiff(int count, const wchar_t* const* names, const wchar_t* const* libraries,
                                   const wchar_t* const* entries, uint32_t flags, uint32_t strategy, int32_t* statuses,
                                   wchar_t** libraryVersions) {
  if (!names || !statuses || count < 0) return E_FAIL;
  std::shared_ptr<SMS_Session> session = Session();
  const int state = connection_.state;
  if (!session && state != KX_SCC_OFFLINE) return E_FAIL;
  auto slot = [](wchar_t** array, int i) { return array ? array[i] : nullptr; };
  // Offline, or while refreshing without flag 0x20, nothing is compared and Status answers alone.
  // Past this point the session is present, because a null session is let through only when
  // offline.
  if (state == KX_SCC_OFFLINE || (state == KX_SCC_REFRESHING && !(flags & 0x20)))
    return Status(count, names, flags & 0x20, statuses, libraryVersions, nullptr);
  // Strategy bit 0x1 means the configured strategy replaces the caller's, so bit 0x2 must be read
  // after this line.
  if (strategy & 0x1) strategy = static_cast<uint32_t>(settings_.diffStrategy);
  const bool byVersion = (strategy & 0x2) != 0;
  const bool igloo = session && lstrcmpiW(session->displayName.c_str(), L"SCC - Jalindi Igloo") == 0;
  // 0x1 makes Status bypass the cache and 0x10 asks for the extended query with versions; both
  // with 0x20 give 0x31. Flag 0x4 is deliberately absent: this method writes the cache itself once
  // the comparison is done.
  const uint32_t statusFlags = (flags & 0x20 ? 0x21u : 0x1u) | (byVersion ? 0x10u : 0u);
  // ProviderStatus copies at most 259 characters and the terminator, which fits 260. The zero fill
  // makes a version that was not delivered read as empty. The buffers must not be resized once
  // their addresses are taken.
  std::vector<std::vector<wchar_t>> buffers(count, std::vector<wchar_t>(260, L'\0'));
  std::vector<wchar_t*> providerVersions;
  for (auto& buffer : buffers) providerVersions.push_back(buffer.data());
  // S_OK marks a file answered from the cache, which the comparison and the cache update both
  // skip. Another value marks an answer from the provider.
  std::vector<HRESULT> queried(count, S_OK);
  // With igloo set, a file checked out by the user takes status and version from the cache
  // instead. If that succeeds, the file counts as answered and the later stages pass over it.
  auto special = [&](int i) {
    if (igloo && (statuses[i] & SCC_STATUS_OUTBYUSER))
      queried[i] = GetCachedStatus(names[i], &statuses[i], slot(libraryVersions, i));
    else queried[i] = KX_SCC_E_STALE;
  };
  // Flag 0x1 queries all files in one call. Without it the cache is asked file by file and only
  // the misses go to the provider, one at a time.
  if (flags & 0x1) {
    Status(count, names, statusFlags, statuses, libraryVersions, providerVersions.data());
    for (int i = 0; i < count; ++i) special(i);
  } else {
    for (int i = 0; i < count; ++i) {
      queried[i] = GetStatus(names[i], &statuses[i], slot(libraryVersions, i));
      if (queried[i] == S_OK) continue;
      wchar_t* library[] = {slot(libraryVersions, i)};
      wchar_t* provider[] = {providerVersions[i]};
      Status(1, &names[i], statusFlags, &statuses[i], library, provider);
      special(i);
    }
  }
  // 1 stands for not compared. Only S_OK from Diff allows a version to be stored below, so skipped
  // files never gain one.
  std::vector<HRESULT> differs(count, 1);
  // closing_ is read again before each file, since a comparison can take long and a shutdown
  // should not wait for the whole list.
  for (int i = 0; i < count && !closing_.load(); ++i) {
    int32_t& status = statuses[i];
    if (queried[i] == S_OK || !(status & KX_SCC_STATUS_DIFF_NOT_DONE)) continue;
    // The mark is removed before the tests below, so it is gone even where the comparison is
    // skipped, as for files that are deleted or checked out by the user.
    status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
    if (status == 0 || status == -1 || (status & (SCC_STATUS_OUTBYUSER | SCC_STATUS_DELETED))) continue;
    // Flag 0x8 was not passed on in statusFlags, so its effect, treating the file as current
    // without comparing, is applied here.
    if (flags & 0x8) status &= ~SCC_STATUS_OUTOFDATE;
    else
      differs[i] = Diff(names[i], libraries ? libraries[i] : nullptr, entries ? entries[i] : nullptr,
                        (strategy & ~0x2u) | 0x20, &status, nullptr);
  }
  if (!(flags & 0x4)) return S_OK;
  for (int i = 0; i < count && !closing_.load(); ++i) {
    if (queried[i] == S_OK) continue;
    const int32_t status = statuses[i];
    const std::wstring version = std::wstring(providerVersions[i]).substr(0, 259);
    const wchar_t* library = libraries ? libraries[i] : nullptr;
    const wchar_t* entry = entries ? entries[i] : nullptr;
    // Both are decided under the lock and used after it is released, so that SetEntryVersion and
    // the logging do not run while stateLock_ is held.
    bool record = false, shown = false;
    {
      EnterCriticalSection(&stateLock_);
      const int now = MinutesOfDay();
      auto found = cache_.find(names[i]);
      const bool existed = found != cache_.end();
      if (!existed) found = cache_.emplace(names[i], CacheNode{}).first;
      CacheNode& node = found->second;
      node.status = status;
      node.stale = 0;
      node.hour = now / 60;
      node.minute = now % 60;
      if (byVersion) {
        if (!(status & SCC_STATUS_OUTOFDATE)) {
          // The version has at most 259 characters, so each buffer supplied by the caller must
          // hold 260.
          if (slot(libraryVersions, i)) wcscpy(libraryVersions[i], version.c_str());
          const bool same = differs[i] == S_OK && !version.empty();
          // An existing node changes its version only if Diff returned S_OK and the provider gave
          // a version. A new node takes the version in any case, as it has nothing to lose.
          if (!existed || same) node.version = version;
          record = same && library && entry;
          shown = same;
        }
      } else if (status == 0 || (status & SCC_STATUS_DELETED)) {
        // A file that is not controlled or is deleted must not keep a version that a later
        // comparison by version would use.
        node.version.clear();
      }
      LeaveCriticalSection(&stateLock_);
    }
    if (record) SetEntryVersion(library, entry, version);
    if (settings_.logLevel > 2) {
      wchar_t statusText[200];
      FormatStatusText(status, statusText, 200);
      std::wstring line = L"Srcctl::StatusAndDiff(): Cache Updated. " + std::wstring(names[i]) + statusText;
      if (shown) line += L"  Ver: " + version;
      WriteLog(log_, line.c_str(), 3, 3);
    }
  }
  return S_OK;
}

namespace {

// The results of History and Properties.
HRESULT SingleCallResult(long rc, const wchar_t* title, const LogTarget& log) {
  // Turns one provider code into a result and writes its message: 1 for a cancel, 4 for a request
  // to reload, E_FAIL for errors. 4 is no failure; History uses it to drop the cached status.
  switch (rc) {
    case SCC_OK:
      return S_OK;
    case SCC_I_OPERATIONCANCELED:
      WriteMessage(log, 1, 1, 7031, title);
      return 1;
    case SCC_I_RELOADFILE:
      return 4;
    case SCC_E_NOTAUTHORIZED:
      WriteMessage(log, 1, 1, 7013, title);
      return E_FAIL;
    case SCC_E_FILENOTCONTROLLED:
      WriteMessage(log, 1, 1, 7034, title);
      return E_FAIL;
    case SCC_E_ACCESSFAILURE:
      WriteMessage(log, 1, 1, 7030, title);
      return E_FAIL;
    default:
      WriteMessage(log, 1, 1, 7014, title);
      return E_FAIL;
  }
}

}  // namespace

STDMETHODIMP Engine::History(int count, const wchar_t* const* names, void* options) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !names || count <= 0) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  auto history = provider.Get<SccHistoryFn>(kSccHistory);
  if (!history || !(provider.capabilities & SCC_CAP_HISTORY)) return E_FAIL;
  AnsiNames ansi(ProviderNames(count, names));
  // The whole list goes out in one call here, not in batches of maxArraySize.
  const long rc = history(provider.context, GetActiveWindow(), count, ansi.pointers.data(), 0, options);
  const HRESULT result = SingleCallResult(rc, L"SccHistory()", log_);
  // The code does not say which file changed, so the cached status is dropped only when there is a
  // single candidate.
  if (result == 4 && count == 1) InvalidateStatus(names[0]);
  return result;
}

STDMETHODIMP Engine::Properties(const wchar_t* name) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider || !name) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  auto properties = provider.Get<SccPropertiesFn>(kSccProperties);
  // The entry point alone is not enough; the provider must also announce the capability.
  if (!properties || !(provider.capabilities & SCC_CAP_PROPERTIES)) return E_FAIL;
  AnsiNames ansi(ProviderNames(1, &name));
  return SingleCallResult(properties(provider.context, GetActiveWindow(), ansi.pointers[0]), L"SccProperties()", log_);
}

STDMETHODIMP Engine::RunScc() {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  auto run = provider.Get<SccRunSccFn>(kSccRunScc);
  if (!run) return E_FAIL;
  // Called with no files. Any code other than SCC_OK, a cancel included, becomes E_FAIL.
  return run(provider.context, GetActiveWindow(), 0, nullptr) == SCC_OK ? S_OK : E_FAIL;
}

// On success the caller owns the array and its strings and hands both to FreeAnsiNameArray with
// the same count. out is cleared first and set last, so it stays null on failure.
STDMETHODIMP Engine::MakeAnsiNameArray(int count, const wchar_t* const* names, char*** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  if (count <= 0 || !names) return E_FAIL;
  const std::vector<std::string> texts = ProviderNames(count, names);
  char** array = static_cast<char**>(CoTaskMemAlloc(sizeof(char*) * count));
  if (!array) return E_OUTOFMEMORY;
  for (int i = 0; i < count; ++i) {
    array[i] = static_cast<char*>(CoTaskMemAlloc(texts[i].size() + 1));
    if (!array[i]) {
      // Passing i frees just the strings made so far: a failure at index 3 releases 0 to 2 and the
      // array. The slots from i on hold no valid pointers to free.
      FreeAnsiNameArray(i, array);
      return E_OUTOFMEMORY;
    }
    memcpy(array[i], texts[i].c_str(), texts[i].size() + 1);
  }
  *out = array;
  return S_OK;
}

// count must match the array: a larger value would read past its end, a smaller one would leak
// strings. CoTaskMemFree accepts null, so null entries do no harm.
STDMETHODIMP Engine::FreeAnsiNameArray(int count, char** names) {
  if (!names) return S_OK;
  for (int i = 0; i < count; ++i) CoTaskMemFree(names[i]);
  CoTaskMemFree(names);
  return S_OK;
}

// A failed batch does not stop the loop, but one failure is enough for E_FAIL. An empty list
// returns S_OK without a provider call.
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
    // The cast relies on long having 32 bits, as it does on Windows. statuses is advanced by start
    // together with the names.
    if (query(provider.context, n, ansi.pointers.data() + start, reinterpret_cast<long*>(statuses) + start) != 0)
      result = E_FAIL;
  }
  return result;
}

namespace {

// The values index kExTitles and the kEntries and kProbed tables below, so the order must stay the
// same in all of them.
enum ExKind { kExQuery, kExCheckin, kExCheckout, kExUncheckout };

const wchar_t* const kExTitles[] = {L"SccQueryInfoEx", L"SccCheckinEx", L"SccCheckoutEx", L"SccUncheckoutEx"};

// The message of a changing extended operation's code (0 none), whether it is written at
// once, and the result.
struct ExOutcome {
  UINT id;
  // True has the message written at level 1; other messages use settings_.queryMode as their
  // level.
  bool atOnce;
  HRESULT result;
};
ExOutcome ExMessage(int kind, long rc) {
  switch (rc) {
    case SCC_OK:
      return {0, false, S_OK};
    case SCC_I_OPERATIONCANCELED:
      return {7031, false, 1};
    case SCC_E_OPNOTSUPPORTED:
      // The provider's code is passed through unchanged and without a message, because
      // ProbeExtended looks for exactly this value.
      return {0, false, static_cast<HRESULT>(SCC_E_OPNOTSUPPORTED)};
    case SCC_E_NOTCHECKEDOUT:
      return {kind == kExCheckin ? 7035u : 7014u, false, E_FAIL};
    case SCC_E_ALREADYCHECKEDOUT:
    case SCC_E_FILEISLOCKED:
    case SCC_E_FILEOUTEXCLUSIVE:
      return kind == kExCheckout ? ExOutcome{7032, true, E_FAIL} : ExOutcome{7014, false, E_FAIL};
    case SCC_E_ACCESSFAILURE:
      return {7030, false, E_FAIL};
    case SCC_E_CHECKINCONFLICT:
      return {kind == kExCheckin ? 7036u : 7014u, false, E_FAIL};
    case SCC_E_FILENOTCONTROLLED:
      return kind == kExCheckin ? ExOutcome{7014, false, E_FAIL} : ExOutcome{7034, true, E_FAIL};
    case SCC_E_VERIFYMERGE:
    case SCC_E_FIXMERGE:
      return {kind == kExUncheckout ? 7014u : 7037u, false, E_FAIL};
    case SCC_E_PROJNOTOPEN:
      return {kind == kExCheckout ? 7043u : 7014u, false, E_FAIL};
    case SCC_E_NOTAUTHORIZED:
      return {7013, false, E_FAIL};
    default:
      return {7014, false, E_FAIL};
  }
}

}  // namespace

// Common path of the four extended operations. results must point to an SccBatchResult, from which
// only pool, found and texts are taken; names, counts and layout are set up afresh for each batch.
// Queries also need statuses and run without wait cursor or parent window.
HRESULT Engine::ExtendedOperation(int kind, int count, const wchar_t* const* names, const wchar_t* comment,
                                  void* options, int32_t* statuses, void* results) {
  static const Entry kEntries[] = {kSccQueryInfoEx, kSccCheckinEx, kSccCheckoutEx, kSccUncheckoutEx};
  std::shared_ptr<SMS_Session> session = Session();
  SccBatchResult* caller = static_cast<SccBatchResult*>(results);
  if (!session || !session->provider || !names || !caller || (kind == kExQuery && !statuses)) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  if (!provider.entries[kEntries[kind]]) return E_FAIL;
  std::unique_ptr<WaitCursor> cursor;
  if (kind != kExQuery) cursor = std::make_unique<WaitCursor>();
  const std::wstring title = std::wstring(kExTitles[kind]) + L"()";
  AnsiNames ansi(ProviderNames(count, names));
  const std::string commentText = comment ? Narrow(comment) : std::string();
  const char* text = comment ? commentText.c_str() : nullptr;
  HWND window = kind == kExQuery ? nullptr : GetActiveWindow();
  HRESULT result = S_OK;
  // Keeps the latest message that is not marked atOnce. It carries over from batch to batch until
  // a not-supported code clears it.
  UINT pending = 0;
  auto write = [&](UINT id, int level) {
    if (id == 7043) WriteMessage(log_, level, 1, id, provider.names.project.c_str());
    else if (id == 7036 || id == 7037) WriteMessage(log_, level, 1, id, L" ");
    else WriteMessage(log_, level, 1, id, title.c_str());
  };
  for (int start = 0; start < count; start += settings_.maxArraySize) {
    const int n = count - start < settings_.maxArraySize ? count - start : settings_.maxArraySize;
    ExCallbackRecord record{};
    // found and texts are shifted by start, so the callback can use indexes within the batch: in a
    // batch starting at 100, index 3 fills the caller's slot 103. The second value works out to
    // the number of the kind, 0 to 3.
    record.batch = SccBatchResult{caller->pool,
                                  kind == kExCheckin ? 1
                                  : kind == kExQuery ? 0
                                                     : kind + 0,
                                  n,
                                  0,
                                  caller->found ? caller->found + start : nullptr,
                                  nullptr,
                                  const_cast<char**>(ansi.pointers.data()) + start,
                                  caller->texts ? caller->texts + start : nullptr,
                                  revisionMode_};
    record.engine = this;
    LPCSTR* batchNames = ansi.pointers.data() + start;
    long rc = SCC_OK;
    switch (kind) {
      case kExQuery:
        rc = provider.Get<SccQueryInfoExFn>(kSccQueryInfoEx)(
            provider.context, n, batchNames, reinterpret_cast<long*>(statuses) + start, ExtendedCallback, &record);
        break;
      case kExUncheckout:
        rc = provider.Get<SccUncheckoutExFn>(kSccUncheckoutEx)(provider.context, window, n, batchNames, 0, options,
                                                               ExtendedCallback, &record);
        break;
      default:
        // Check-in and check-out share this call, so both entry points must have the signature of
        // SccCheckinExFn.
        rc = provider.Get<SccCheckinExFn>(kEntries[kind])(provider.context, window, n, batchNames, text, 0, options,
                                                          ExtendedCallback, &record);
        break;
    }
    // Carries the record layout found by the callback over to the next batch and to later calls.
    revisionMode_ = record.batch.layout;
    // A differing count is only logged and leaves the result alone, since a provider may skip
    // files or send extra records.
    if (record.batch.callbacksProcessed != n)
      WriteLog(log_,
               ((kind == kExQuery ? L"Info: " : L"") + std::wstring(kExTitles[kind]) + L" called with " +
                std::to_wstring(n) + L" files.  " + std::to_wstring(record.batch.callbacksProcessed) +
                L" callbacks processed.")
                   .c_str(),
               2, 1);
    else if (provider.logLevel > 1)
      WriteLog(log_, (std::wstring(kExTitles[kind]) + L"(): " + std::to_wstring(n) + L" files.").c_str(), 2, 3);
    if (kind == kExQuery) {
      // Setting the top bit turns a positive code into a failure as well: 5 becomes 0x80000005. A
      // negative code already has the bit, so -14 stays 0xFFFFFFF2.
      result = rc == 0 ? S_OK : static_cast<HRESULT>(static_cast<uint32_t>(rc) | 0x80000000u);
      continue;
    }
    const ExOutcome outcome = ExMessage(kind, rc);
    result = outcome.result;
    if (rc == SCC_E_OPNOTSUPPORTED) {
      pending = 0;
    } else if (outcome.atOnce) {
      write(outcome.id, 1);
      if (pending) write(pending, settings_.queryMode);
    } else if (outcome.id) {
      pending = outcome.id;
      write(pending, settings_.queryMode);
    } else if (pending) {
      write(pending, settings_.queryMode);
    }
    // After other errors the remaining batches are still sent.
    if (rc == SCC_I_OPERATIONCANCELED) break;
  }
  if (kind != kExQuery)
    for (int i = 0; i < count; ++i)
      if (names[i]) InvalidateStatus(names[i]);
  return result;
}

STDMETHODIMP Engine::QueryInfoEx(int count, const wchar_t* const* names, int32_t* statuses, void* results) {
  return ExtendedOperation(kExQuery, count, names, nullptr, nullptr, statuses, results);
}
STDMETHODIMP Engine::CheckinEx(int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                               void* results) {
  return ExtendedOperation(kExCheckin, count, names, comment, options, nullptr, results);
}
STDMETHODIMP Engine::CheckoutEx(int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                                void* results) {
  return ExtendedOperation(kExCheckout, count, names, comment, options, nullptr, results);
}
STDMETHODIMP Engine::UncheckoutEx(int count, const wchar_t* const* names, void* options, void* results) {
  return ExtendedOperation(kExUncheckout, count, names, nullptr, options, nullptr, results);
}

// The first call sends the test file through the extended entry point; the provider's
// -14 removes the entry point for good.
HRESULT Engine::ProbeExtended(int kind, int* supported) {
  static const Entry kEntries[] = {kSccQueryInfoEx, kSccCheckinEx, kSccCheckoutEx, kSccUncheckoutEx};
  // Translates the kind into its slot in provider.probed, where check-out has slot 1 and check-in
  // slot 2, the reverse of ExKind.
  static const int kProbed[] = {0, 2, 1, 3};
  if (!supported) return E_FAIL;
  *supported = 0;
  std::shared_ptr<SMS_Session> session = Session();
  // Also the path taken after an earlier probe has removed the entry point: the answer is then 0
  // without another call.
  if (!session || !session->provider || !session->provider->entries[kEntries[kind]]) return S_OK;
  SMS_Provider& provider = *session->provider;
  if (!provider.probed[kProbed[kind]]) {
    // Set before the call, so each kind is tried once per provider, whatever the outcome.
    provider.probed[kProbed[kind]] = 1;
    const std::wstring test = provider.names.localPath.substr(0, 260) + L"\\testscc.txt";
    const wchar_t* names[] = {test.c_str()};
    int32_t status = 0, found = 0;
    wchar_t* text = nullptr;
    SccBatchResult record{nullptr, 0, 1, 0, &found, nullptr, nullptr, &text, 0};
    // ExtendedOperation uses queryMode as the level of its messages, so the probe's messages are
    // written at level 3; afterwards the level is 1.
    settings_.queryMode = 3;
    const HRESULT rc = ExtendedOperation(kind, 1, names, nullptr, nullptr, &status, &record);
    settings_.queryMode = 1;
    if (text) CoTaskMemFree(text);
    // -14 is 0xFFFFFFF2, whose low 16 bits are 0xFFF2. Any other failure still counts as
    // supported, because the entry point did take the call and merely refused the test file.
    if (rc < 0 && (static_cast<uint32_t>(rc) & 0xFFFF) == 0xFFF2) {
      provider.entries[kEntries[kind]] = nullptr;
      return S_OK;
    }
  }
  *supported = 1;
  return S_OK;
}

STDMETHODIMP Engine::SupportsQueryInfoEx(int* supported) { return ProbeExtended(kExQuery, supported); }
STDMETHODIMP Engine::SupportsCheckinEx(int* supported) { return ProbeExtended(kExCheckin, supported); }
STDMETHODIMP Engine::SupportsCheckoutEx(int* supported) { return ProbeExtended(kExCheckout, supported); }
STDMETHODIMP Engine::SupportsUncheckoutEx(int* supported) { return ProbeExtended(kExUncheckout, supported); }

// Asks the provider, by the extended query if flag 0x10 is set and supported, otherwise by the
// plain one. It then settles the out-of-date state per file and updates the cache under flag 0x4.
// Query errors are logged, not returned. The caller must have checked names and statuses for null.
HRESULT Engine::ProviderStatus(int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses,
                               wchar_t** libraryVersions, wchar_t** providerVersions) {
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider) return E_FAIL;
  SMS_Provider& provider = *session->provider;
  if (!provider.entries[kSccQueryInfo] || !provider.projectOpen) return E_FAIL;
  int extended = 0;
  // extended stays 0 when versions are not wanted or the probe fails, which leads to the plain
  // query below.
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
    // The text was allocated by the callback and belongs to this method. It is copied and freed
    // before the continue below, so no path leaks it.
    if (texts[i]) CoTaskMemFree(texts[i]);
    if (!libraryVersions && !(flags & 0x4) && !extended) continue;
    if (providerVersions && providerVersions[i]) wcscpy(providerVersions[i], providerText.c_str());
    std::wstring libraryVersion;
    bool cached = false, updated = false;
    {
      // The version is copied out, so the lock is not held during the comparison and the logging.
      EnterCriticalSection(&stateLock_);
      const auto entry = cache_.find(names[i]);
      if (entry != cache_.end()) {
        cached = true;
        libraryVersion = entry->second.version.substr(0, 259);
      }
      LeaveCriticalSection(&stateLock_);
    }
    if (cached && libraryVersions && libraryVersions[i]) wcscpy(libraryVersions[i], libraryVersion.c_str());
    // Needs a version on both sides. Cached 1.4 against 1.5 from the provider sets the out-of-date
    // bit, and equal texts clear it. Either way the question is settled and the mark is removed,
    // so StatusAndDiff makes no file comparison.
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
      // Creates the node if the file is not cached yet. The reference is used only while the lock
      // is held.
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

// Chooses the source of the answer by connection state: the cache when offline, cache plus queued
// refresh while refreshing, otherwise cache first and then provider. Flag 0x1 skips the cache and
// 0x20 skips the refreshing path. For several files the cache paths return S_OK, so failures must
// be read from statuses.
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
      // A file without a usable cached status is reported as 0 instead of keeping whatever the
      // caller's array held.
      if (last != S_OK) statuses[i] = 0;
    }
    return count == 1 ? last : S_OK;
  }
  if (state == KX_SCC_REFRESHING && !(flags & 0x20)) {
    HRESULT last = S_OK;
    for (int i = 0; i < count; ++i) {
      // If GetStatus does not succeed, the cached status is returned for now and the file is
      // queued, so the caller does not wait for the provider.
      if (GetStatus(names[i], &statuses[i], slot(libraryVersions, i)) == S_OK) continue;
      last = GetCachedStatus(names[i], &statuses[i], slot(libraryVersions, i));
      EnqueueRefresh(names[i]);
    }
    return count == 1 ? last : S_OK;
  }
  if (!(flags & 0x1)) {
    for (int i = 0; i < count; ++i) {
      // Any result that is not negative is accepted here, while StatusAndDiff insists on S_OK.
      if (GetStatus(names[i], &statuses[i], slot(libraryVersions, i)) >= 0) continue;
      // The one-element arrays are never null themselves even if their element is, which is why
      // ProviderStatus tests both the array and the element before it copies a version.
      wchar_t* library[] = {slot(libraryVersions, i)};
      wchar_t* provider[] = {slot(providerVersions, i)};
      ProviderStatus(1, &names[i], flags | 0x1, &statuses[i], library, provider);
    }
    return S_OK;
  }
  return ProviderStatus(count, names, flags, statuses, libraryVersions, providerVersions);
}

}  // namespace kxscc
