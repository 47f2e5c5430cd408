// Lists of files brought up to date in batches: their statuses, and which of them
// differ from the repository (by versions when the provider answers extended status
// queries, else file by file). Also the libraries' source-control blocks: the entry
// "~scc.dat", UTF-16 lines "ENTRY<TAB>VERSION", the version each entry had when it was
// last fetched.
#include <objbase.h>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

const wchar_t kSccBlock[] = L"~scc.dat";

// Copies the pointers, not the records: the list's owner keeps the records, and changes made
// through the result are seen by the caller. A null list gives an empty result.
std::vector<KX_SccFileEntry*> Records(void* files) {
  std::vector<KX_SccFileEntry*> records;
  KCLIST list = static_cast<KCLIST>(files);
  if (!list) return records;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    records.push_back(static_cast<KX_SccFileEntry*>(item));
  return records;
}

void SetVersion(KX_SccFileEntry& record, const std::wstring& version) {
  // The new copy is made before the old text is freed, so running out of memory leaves the
  // previous version in place. The extra character holds the terminator.
  wchar_t* copy = static_cast<wchar_t*>(CoTaskMemAlloc((version.size() + 1) * sizeof(wchar_t)));
  if (!copy) return;
  wmemcpy(copy, version.c_str(), version.size() + 1);
  if (record.version) CoTaskMemFree(record.version);
  record.version = copy;
}

}  // namespace

// The output is emptied first, so earlier contents never mix with this library's. The callback
// captures nothing and reaches the vector through the last argument. Zero or more counts as
// success, so an empty vector can go with true.
bool ReadSccData(const std::wstring& library, std::vector<std::pair<std::wstring, std::wstring>>& records) {
  records.clear();
  return KcLibReadRevisions(
             nullptr, library.c_str(),
             [](const wchar_t* entry, const wchar_t* revision, void* out) {
               static_cast<std::vector<std::pair<std::wstring, std::wstring>>*>(out)->emplace_back(entry, revision);
             },
             &records) >= 0;
}

int SetEntryVersion(const std::wstring& library, const std::wstring& entry, const std::wstring& version) {
  return KcLibEntrySetRevision(nullptr, library.c_str(), entry.c_str(), version.c_str()) == 0 ? 0 : -1;
}

int ClearSccData(const std::wstring& library) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return -1;
  int result = -1;
  KCLIB handle = KcLibOpen(pool, library.c_str(), KC_LIB_READWRITE, 0);
  if (handle) {
    const int found = KcLibEntryFind(handle, kSccBlock);
    // A library without the block already counts as cleared. Any other lookup error gives -1.
    result = found == KC_LIB_E_NOT_FOUND ? 0 : found == 0 ? KcLibEntryDelete(handle, kSccBlock) : -1;
    // A failed close turns even a successful delete into a failure.
    if (KcLibClose(handle) != 0) result = -1;
  }
  KcPoolDestroy(pool);
  return result == 0 ? 0 : -1;
}

std::vector<std::wstring> TargetLibraries(const std::wstring& targetFile) {
  std::vector<std::wstring> libraries;
  ISySettingsKey* key = nullptr;
  IKcString *name = nullptr, *list = nullptr;
  if (SUCCEEDED(SyOpenKeyFile(targetFile.c_str(), 0x20019, &key)) && key &&
      SUCCEEDED(KcStringCreate(L"liblist", &name)) && SUCCEEDED(key->GetValue(name, &list)) && list) {
    const wchar_t* text = nullptr;
    list->GetText(&text);
    // The folder keeps its trailing separator. For a name without one, npos + 1 wraps to 0 and the
    // folder is empty.
    const std::wstring folder = targetFile.substr(0, targetFile.find_last_of(L"\\/") + 1);
    const std::wstring all = text ? text : L"";
    // For "a.l;;b.l", 8 characters long, the items end at 3, 4 and 8. The last step sets start to
    // 9, which ends the loop.
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(L';', start);
      if (end == std::wstring::npos) end = all.size();
      const std::wstring item = all.substr(start, end - start).substr(0, 259);
      // Moving on before the checks below is what lets them use continue without reading the same
      // item again.
      start = end + 1;
      if (item.empty()) continue;
      wchar_t* full = KcPathMakeAbsolute(item.c_str(), folder.c_str());
      if (!full) continue;
      libraries.push_back(full);
      KcDelete(full);
    }
  }
  // All three pointers start as null, so this cleanup fits whichever step of the condition above
  // failed.
  if (list) list->Release();
  if (name) name->Release();
  if (key) key->Release();
  return libraries;
}

std::vector<std::wstring> WorkspaceLibraries() {
  std::vector<std::wstring> libraries;
  ISyServiceProvider* services = SyGetWorkspace();
  ISyWorkspace* workspace = nullptr;
  ISyTargetEnum* targets = nullptr;
  if (services && SUCCEEDED(services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
      workspace && SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    std::vector<std::wstring> seen;
    // The release sits in the loop's step, so it also runs when a target without a usable path is
    // skipped.
    for (ISyTarget* target = nullptr; targets->Next(1, &target, nullptr) == S_OK && target; target->Release()) {
      IKcString* path = nullptr;
      const wchar_t* file = nullptr;
      if (FAILED(target->GetPath(&path)) || !path || FAILED(path->GetText(&file)) || !file) {
        if (path) path->Release();
        continue;
      }
      const std::wstring targetFile = file;
      path->Release();
      for (const std::wstring& full : TargetLibraries(targetFile)) {
        // Names are compared and returned in lower case, so a library shared by several targets,
        // or spelled with different case, appears once, at its first position.
        const std::wstring library = Lower(full);
        bool known = false;
        for (const std::wstring& other : seen) known = known || other == library;
        if (!known) seen.push_back(library), libraries.push_back(library);
      }
    }
  }
  if (targets) targets->Release();
  if (workspace) workspace->Release();
  if (services) services->Release();
  return libraries;
}

void Engine::LoadAllMetadataBlocks() {
  // Results are ignored on purpose of the loop: a library whose block can't be read does not keep
  // the rest from loading.
  for (const std::wstring& library : WorkspaceLibraries()) LoadMetadataBlock(library);
}

HRESULT Engine::LoadMetadataBlock(const std::wstring& library) {
  std::vector<std::pair<std::wstring, std::wstring>> records;
  const bool read = ReadSccData(library, records);
  const bool detail = settings_.logLevel == 3;
  if (!read) return E_FAIL;
  if (detail) {
    WriteLog(log_, (L"Scc Metadata block for: " + library).c_str(), 3, 3);
    WriteLog(log_, L"\tENTRY NAME\t\tVERSION ", 3, 3);
  }
  for (const auto& [entry, version] : records) {
    // BatchDiffByVersion builds its lookup key the same way, library path, backslash, entry name;
    // the two must stay alike or cached versions are not found.
    const std::wstring key = library + L"\\" + entry;
    {
      // The lock is taken per record and released before the log line is written, so other threads
      // wait only for one cache update.
      EnterCriticalSection(&stateLock_);
      const int now = MinutesOfDay();
      auto found = cache_.find(key);
      // An existing node is updated in place and keeps its other fields. Entries that have left
      // the block are not removed from the cache.
      if (found == cache_.end()) found = cache_.emplace(key, CacheNode{}).first;
      found->second.version = version;
      // The time is split into hour and minute: 754 minutes gives 12 and 34.
      found->second.hour = now / 60;
      found->second.minute = now % 60;
      found->second.stale = 1;
      LeaveCriticalSection(&stateLock_);
    }
    if (detail) {
      std::wstring line = entry;
      // Pads the name to 47 columns so that versions line up; a 12-character name gets 35 spaces.
      if (line.size() < 47) line.append(47 - line.size(), L' ');
      WriteLog(log_, (line + version).c_str(), 3, 3);
    }
  }
  return S_OK;
}

STDMETHODIMP Engine::RefreshStatusList(void* files, uint32_t options) {
  const std::vector<KX_SccFileEntry*> records = Records(files);
  HRESULT result = S_OK;
  const size_t batch = static_cast<size_t>(settings_.maxArraySize);
  for (size_t start = 0; start < records.size(); start += batch) {
    // The last batch takes what remains: 250 records with a limit of 100 go out as 100, 100 and
    // 50.
    const size_t n = records.size() - start < batch ? records.size() - start : batch;
    std::vector<const wchar_t*> names;
    for (size_t i = 0; i < n; ++i) names.push_back(records[start + i]->fileName);
    std::vector<int32_t> statuses(n, 0);
    result = Status(static_cast<int>(n), names.data(), options, statuses.data(), nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) records[start + i]->status = statuses[i];
  }
  return result;
}

STDMETHODIMP Engine::DiffList(void* files, void* libraries, uint32_t* flags) {
  if (!flags) return E_FAIL;
  int extended = 0;
  SupportsQueryInfoEx(&extended);
  // With extended queries the whole job is done by version, and the strategy bits below are not
  // consulted.
  if (extended) {
    const HRESULT result = BatchDiffByVersion(files, libraries, flags);
    *flags |= 0x20;
    return result;
  }
  // Bit 0x1 asks for the configured strategy; without it the caller's flags are the strategy
  // themselves. Flags of 0x101 with a configured 0x4 give 0x4.
  uint32_t strategy = *flags & 0x1 ? static_cast<uint32_t>(settings_.diffStrategy) : *flags;
  HRESULT result = S_OK;
  // Statuses are fetched in batches before the loop, and 0x20 then tells both Diff and the caller
  // that this was done.
  if (strategy & 0x4) {
    result = RefreshStatusList(files, 3);
    strategy |= 0x20;
    *flags |= 0x20;
  }
  for (KX_SccFileEntry* record : Records(files)) {
    if (!record->fileName) continue;
    Diff(record->fileName, record->libraryPath, record->entryName, strategy, &record->status, nullptr);
    // This tests the caller's flags, not strategy, because the configured value may have replaced
    // them and lost 0x100. Bit 0 is cleared only for a file whose comparison finished and found it
    // current.
    if (!(record->status & (SCC_STATUS_OUTOFDATE | KX_SCC_STATUS_DIFF_NOT_DONE)) && (*flags & 0x100))
      record->flags &= ~1u;
  }
  return result;
}

HRESULT Engine::BatchDiffByVersion(void* files, void* libraries, uint32_t* flags) {
  IKcObjectList* list = static_cast<IKcObjectList*>(libraries);
  IKcEnumUnknown* each = nullptr;
  // A null library list becomes E_POINTER. A call that succeeds without giving an enumerator is
  // turned into E_FAIL below, so the error path never returns success.
  const HRESULT listed = list ? list->GetEnumerator(&each) : E_POINTER;
  if (FAILED(listed) || !each) {
    WriteLog(log_, L"ERROR BatchDiffByVersion. Unable to enumerate library list.", 0, 3);
    return FAILED(listed) ? listed : E_FAIL;
  }
  // The libraries' blocks are loaded into the cache before any record is looked at, since the
  // comparison below takes its local versions from there.
  for (IUnknown* member = nullptr; each->Next(1, &member, nullptr) == S_OK; member->Release()) {
    IKcString* path = nullptr;
    if (FAILED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&path))) || !path) continue;
    const wchar_t* text = nullptr;
    if (SUCCEEDED(path->GetText(&text)) && text) LoadMetadataBlock(text);
    path->Release();
  }
  each->Release();
  const std::vector<KX_SccFileEntry*> records = Records(files);
  const size_t batch = static_cast<size_t>(settings_.maxArraySize);
  for (size_t start = 0; start < records.size(); start += batch) {
    const size_t n = records.size() - start < batch ? records.size() - start : batch;
    std::vector<const wchar_t*> names;
    // A missing name is sent as empty text rather than left out, so that index j means the same
    // record in names, statuses and texts.
    for (size_t i = 0; i < n; ++i) names.push_back(records[start + i]->fileName ? records[start + i]->fileName : L"");
    std::vector<int32_t> statuses(n, 0), found(n, 0);
    std::vector<wchar_t*> texts(n, nullptr);
    // The query holds pointers into these vectors, so they must keep their size and outlive the
    // call.
    SccBatchResult query{nullptr, 0, static_cast<int32_t>(n), 0, found.data(), nullptr, nullptr, texts.data(), 0};
    QueryInfoEx(static_cast<int>(n), names.data(), statuses.data(), &query);
    for (size_t j = 0; j < n; ++j) {
      KX_SccFileEntry& record = *records[start + j];
      record.status = statuses[j];
      int32_t cachedStatus = 0;
      wchar_t local[260] = {};
      // The entry's key in the cache: the library path and the entry name.
      const std::wstring key = record.libraryPath && record.entryName
                                   ? std::wstring(record.libraryPath) + L"\\" + record.entryName
                                   : std::wstring(names[j]);
      // A cached entry with an empty version counts as unknown, because there is nothing to
      // compare with the repository.
      const bool known = GetCachedStatus(key.c_str(), &cachedStatus, local) == S_OK && local[0];
      const std::wstring repository = texts[j] ? std::wstring(texts[j]).substr(0, 259) : std::wstring();
      bool compare = false, takeRepository = false;
      if (known) {
        SetVersion(record, local);
        if (!repository.empty()) {
          record.status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
          // With local "1.4" and repository "1.5" the record becomes out of date and takes "1.5"
          // as its version. If both are "1.4" it keeps that version, and under 0x100 its bit 0 is
          // cleared.
          if (lstrcmpiW(local, repository.c_str()) != 0) {
            record.status |= SCC_STATUS_OUTOFDATE;
            takeRepository = true;
          } else if (*flags & 0x100) {
            record.flags &= ~1u;
          }
        } else {
          // The version is known locally but the repository gave none, so only a file comparison
          // can decide, and it is made only under 0x100.
          compare = (*flags & 0x100) != 0;
        }
      } else if (*flags & 0x100) {
        compare = true;
      } else {
        // With no local version and no comparison requested, the status from the query stands and
        // only the repository's version is taken over.
        takeRepository = !repository.empty();
      }
      if (compare) {
        // Drops 0x2 from the configured strategy and adds 0x20, the bit DiffList sets once
        // statuses are filled: 0x6 becomes 0x24.
        const uint32_t strategy = (static_cast<uint32_t>(settings_.diffStrategy) & ~0x2u) | 0x20;
        Diff(record.fileName, record.libraryPath, record.entryName, strategy, &record.status, nullptr);
        if (record.status & SCC_STATUS_OUTOFDATE) {
          // After this comparison no record keeps the "not done" bit. A difference stays out of
          // date, an unfinished comparison is treated as one, and only a finished comparison
          // without a difference clears bit 0.
          record.status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
        } else if (record.status & KX_SCC_STATUS_DIFF_NOT_DONE) {
          record.status &= ~KX_SCC_STATUS_DIFF_NOT_DONE;
          record.status |= SCC_STATUS_OUTOFDATE;
        } else {
          record.flags &= ~1u;
        }
        takeRepository = true;
      }
      // A comparison can get here without a repository version; the record then keeps the version
      // it had, and 0x10 is not set.
      if (takeRepository && !repository.empty()) {
        SetVersion(record, repository);
        record.flags |= 0x10;
      }
    }
    // The texts are freed once the whole batch is processed; SetVersion gave the records their own
    // copies.
    for (wchar_t* text : texts)
      if (text) CoTaskMemFree(text);
  }
  return S_OK;
}

}  // namespace kxscc
