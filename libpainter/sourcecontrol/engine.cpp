// The source-control engine object: the connection to the provider (online or
// offline), its state, the provider's rules, the status cache and the exports that make
// and run the engine.
#include <process.h>

#include <cstdio>
#include <cwchar>

#include "kxcommon/kc_list.h"
#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// A negative value means that the local time is used; 0 or more is a fixed time in minutes since
// midnight. It is atomic because SetClock may run while another thread asks for the time.
std::atomic<int> g_clock{-1};

// The IDE's engine, not counted: its destructor takes it out under the lock.
SRWLOCK g_currentLock = SRWLOCK_INIT;
// Read and written only with g_currentLock held.
Engine* g_current = nullptr;

// An SRW lock is not recursive, so code in the scope of this guard must not drop what could be an
// engine's last reference: the destructor takes the same lock and would wait for itself.
class CurrentLock {
 public:
  CurrentLock() { AcquireSRWLockExclusive(&g_currentLock); }
  ~CurrentLock() { ReleaseSRWLockExclusive(&g_currentLock); }
  CurrentLock(const CurrentLock&) = delete;
  CurrentLock& operator=(const CurrentLock&) = delete;
};

}  // namespace

// Cache entries are stamped and aged with this value, so a fixed clock moves both. For example,
// 14:05 gives 845.
int MinutesOfDay() {
  const int fixed = g_clock.load();
  if (fixed >= 0) return fixed;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wHour * 60 + now.wMinute;
}

namespace {

// The buffer must hold 260 characters: at most 259 are copied and the terminator follows. A null
// buffer means that the caller does not want the version.
void CopyVersion(wchar_t* out, const std::wstring& version) {
  if (!out) return;
  const size_t n = version.size() < 259 ? version.size() : 259;
  wmemcpy(out, version.c_str(), n);
  out[n] = L'\0';
}

// The question of dialog 8178: 1 online; 3 (OK with the offline choice) and 2 (Cancel)
// offline.
INT_PTR CALLBACK ConnectDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Online is preselected, so a plain OK connects.
    CheckRadioButton(dialog, 10175, 10176, 10175);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    // The value given to EndDialog becomes the result of DialogBoxParamW; Connect goes online for
    // 1 and treats every other result as offline.
    EndDialog(dialog, IsDlgButtonChecked(dialog, 10175) == BST_CHECKED ? 1 : 3);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 2);
    return TRUE;
  }
  return FALSE;
}

// The date in the user's short form and the time in 24-hour form, "HH:MM".
std::wstring DateTimeText() {
  // Both buffers have fixed sizes: a date of at most 63 characters and the short time after it fit
  // in 160. The text ends with a space because callers append a message to it.
  wchar_t date[64] = {}, text[160];
  SYSTEMTIME now{};
  GetLocalTime(&now);
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 64);
  swprintf(text, 160, L"%ls   %02u:%02u ", date, static_cast<unsigned>(now.wHour), static_cast<unsigned>(now.wMinute));
  return text;
}

}  // namespace

void Engine::SetClock(int minutes) { g_clock.store(minutes); }

// properties_ has to be initialised before settings_, which is built from it. The constructor
// opens no connection; that is left to Connect.
Engine::Engine(const std::wstring& workspace, Settings settings)
    : properties_(new PropertiesObject(workspace, std::move(settings))),
      settings_(properties_->settings),
      workspace_(workspace) {
  // The local root is kept without its closing backslash: "C:\work\" becomes "C:\work".
  if (!settings_.localRoot.empty() && settings_.localRoot.back() == L'\\') settings_.localRoot.pop_back();
  InitializeCriticalSection(&stateLock_);
  InitializeCriticalSection(&queueDataLock_);
  // The offline status file is the workspace's name with its extension replaced: "C:\a\app.kxw"
  // gives "C:\a\app.kxc". A dot in a folder name does not count, so "C:\a.b\app" leaves kxcFile_
  // empty.
  const size_t dot = workspace_.find_last_of(L'.');
  if (dot != std::wstring::npos && workspace_.find_first_of(L"\\/", dot) == std::wstring::npos)
    kxcFile_ = workspace_.substr(0, dot + 1) + L"kxc";
  // The options must be read before TakeSettings, which copies the log settings and the provider
  // out of settings_.
  ReadOptions(workspace_, settings_);
  sessionHost_.log = &log_;
  sessionHost_.context = SyGetIdeContext();
  sessionHost_.extensions = ProfileInt(L"sccextensions", 1);
  sessionHost_.settings = &settings_;
  TakeSettings();
}

Engine::~Engine() {
  {
    // The engine leaves g_current before anything is torn down, so Current cannot hand out a
    // half-destroyed object. The block ends the lock early, so that closing the session does not
    // run under it.
    CurrentLock hold;
    if (g_current == this) g_current = nullptr;
  }
  if (refreshHandle_) CloseHandle(refreshHandle_);
  queue_.reset();
  session_.reset();
  // The critical sections go after the queue and the engine's hold on the session, when nothing
  // here needs them any more.
  DeleteCriticalSection(&queueDataLock_);
  DeleteCriticalSection(&stateLock_);
  properties_->Release();
}

// Copies the values that the log and the session host keep for themselves. Connect calls it again,
// so settings changed since construction count for the next connection. An empty file name stands
// for logging switched off.
void Engine::TakeSettings() {
  log_.file = settings_.logging == 1 ? settings_.logFile : std::wstring();
  log_.level = settings_.logLevel;
  sessionHost_.logLevel = settings_.logLevel;
  sessionHost_.providerSetting = settings_.provider;
}

// Writes the connection to the workspace's registry key and mirrors it in settings_, so that both
// describe the same project. The registry receives the local path as given; the copy in settings_
// loses one closing backslash.
void Engine::StoreConnection(const SMS_ConnectNames& names) {
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring key = WorkspaceKey(workspace_);
  SyRegSetValue(context, key.c_str(), L"Provider", names.provider.c_str());
  SyRegSetValue(context, key.c_str(), L"UserID", names.user.c_str());
  SyRegSetValue(context, key.c_str(), L"Project", names.project.c_str());
  SyRegSetValue(context, key.c_str(), L"AuxProject", names.auxPath.c_str());
  SyRegSetValue(context, key.c_str(), L"LocalRoot", names.localPath.c_str());
  settings_.provider = names.provider;
  settings_.user = names.user;
  settings_.project = names.project;
  settings_.auxProject = names.auxPath;
  settings_.localRoot = names.localPath;
  if (!settings_.localRoot.empty() && settings_.localRoot.back() == L'\\') settings_.localRoot.pop_back();
}

// Operations and the main interface share the engine's reference count. The properties are an
// object of their own, which answers for itself and does not add a reference to the engine.
STDMETHODIMP Engine::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_SourceControl))
    *object = static_cast<IKX_SourceControl*>(this);
  else if (IsEqualIID(iid, IID_IKX_SourceControlOperations)) *object = static_cast<IKX_SourceControlOperations*>(this);
  else if (IsEqualIID(iid, IID_IKX_SourceControlProperties)) return properties_->QueryInterface(iid, object);
  else if (IsEqualIID(iid, IID_KxSourceControlEngine)) {
    *object = this;
    // The private interface hands out the bare Engine pointer without a reference. The caller must
    // cast it straight back to Engine, must not release it, and must hold another reference while
    // using it.
    return S_OK;
  } else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) Engine::Release() {
  // The new count is kept in a local because refs_ is gone once the object has been deleted.
  const long left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// The pointer is not counted, so being current does not keep an engine alive. A later call
// replaces the earlier engine.
void Engine::MakeCurrent() {
  CurrentLock hold;
  g_current = this;
}

// Gives the current engine only if it belongs to the workspace that is open now, comparing paths
// without regard to case. The result carries a new reference, which the caller must release.
Engine* Engine::Current() {
  wchar_t workspace[MAX_PATH + 1] = {};
  SyGetWorkspaceFileName(workspace, MAX_PATH + 1);
  // The count may fall to 0 on another thread while this lock is held, but the destructor then
  // waits for the lock, so the fields read here still exist.
  CurrentLock hold;
  if (!g_current || _wcsicmp(g_current->workspace_.c_str(), workspace) != 0) return nullptr;
  // A reference only while one is held: an engine whose last one went is being freed.
  long refs = g_current->refs_.load();
  // A failed exchange loads the present count into refs, so the loop tries again with it and ends
  // when it finds 0. A plain increment could revive an engine whose deletion has begun.
  while (refs > 0)
    if (g_current->refs_.compare_exchange_weak(refs, refs + 1)) return g_current;
  return nullptr;
}

// The returned copy is a share in the session: the provider stays open until the caller drops it,
// even if Disconnect runs meanwhile.
std::shared_ptr<SMS_Session> Engine::Session() {
  Lock hold(stateLock_);
  return session_;
}

// Takes stateLock_ itself. A critical section may be entered again by the thread that owns it, so
// a caller that already holds the lock does not block here.
void Engine::SetStateLocked(int state) {
  Lock hold(stateLock_);
  connection_.state = state;
}

// Starts a new section in the log. Unless appending is set, the old log is emptied first, in tool
// mode without asking and otherwise after a yes; No is the default button.
void Engine::WriteLogHeader() {
  if (settings_.logging != 1) return;
  bool emptied = false;
  if (settings_.logAppend != 1 && !log_.file.empty()) {
    const std::wstring caption = LoadText(30079), text = FormatText(30419, log_.file.c_str());
    SyIdeContext* context = SyGetIdeContext();
    if (settings_.toolMode || SyMessageBoxText(context, context ? context->mainWindow : nullptr, caption.c_str(),
                                               text.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES) {
      HANDLE file = CreateFileW(log_.file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // These two bytes are the UTF-16 byte order mark, which has to come first in the new file.
        WriteFile(file, L"\xFEFF", 2, &written, nullptr);
        CloseHandle(file);
        emptied = true;
      }
    }
  }
  // Old content that was kept is set off by a line of 50 dashes. The temporary string behind
  // c_str() lives until the end of this statement, so the pointer is valid for the whole call.
  WriteLog(log_, emptied ? L"\r\n" : (L"\r\n" + std::wstring(50, L'-') + L"\r\n").c_str(), 0, 3);
  WriteLog(log_, (DateTimeText() + LoadText(30587)).c_str(), 1, 0);
}

// Works out how this provider has to be treated, from profile values first and then from its name,
// capabilities and exports. It also runs with no provider, where most answers fall back to their
// defaults.
void Engine::ReadProviderQuirks() {
  SMS_Provider* provider = session_ && session_->provider ? session_->provider.get() : nullptr;
  // The difference strategy.
  int strategy = ProfileInt(L"sccdiffstrategy", 0);
  // A nonzero profile value is taken as it is. Otherwise bits are combined: "Perforce SCM" with
  // extended queries gives 2 | 0xC = 0xE, while "KX Native" without them gives 0x10.
  if (!strategy) {
    int extended = 0;
    SupportsQueryInfoEx(&extended);
    strategy = extended ? 2 : 0;
    const std::wstring& name = settings_.provider;
    if (!name.empty()) {
      // The Perforce name must match exactly, but any name that begins with "clearcase" counts, in
      // upper or lower case. These providers do not get the 0x10 bit even if they export SccDiff.
      if (name == L"Perforce SCM" || _wcsnicmp(name.c_str(), L"clearcase", 9) == 0) strategy |= 0xC;
      else if (name == L"KX Native" || (provider && provider->entries[kSccDiff])) strategy |= 0x10;
    }
  }
  settings_.diffStrategy = strategy;
  if (provider && provider->logLevel) {
    std::wstring line = L"Diff_Strategy: ";
    static const struct {
      int bit;
      const wchar_t* name;
    } kBits[] = {{2, L"VersionNumber"}, {4, L"OutofdateFlag"}, {8, L"TempVsLocalPP"}, {0x10, L"SccDiff"}};
    // For strategy 0xE the line reads "Diff_Strategy: VersionNumber | OutofdateFlag |
    // TempVsLocalPP".
    bool first = true;
    for (const auto& bit : kBits)
      if (strategy & bit.bit) {
        line += (first ? L"" : L" | ") + std::wstring(bit.name);
        first = false;
      }
    WriteLog(log_, line.c_str(), 2, 3);
  }
  if (provider) {
    caseSensitive_ = provider->sccName == L"CM Synergy" ? 1 : 0;
    // The default 9 stands for "not set"; a profile value of 0 or 1 overrides what the provider's
    // name suggests, in either direction.
    const int forced = ProfileInt(L"scccasesensitive", 9);
    if (forced == 0 || forced == 1) caseSensitive_ = forced;
    // The name table is built once and kept for later calls; it starts from the provider's local
    // path.
    if (caseSensitive_ && !caseNames_) {
      caseNames_ = std::make_unique<CaseNames>();
      caseNames_->Add(provider->names.localPath, true, log_, settings_.logLevel);
    }
  }
  if (settings_.provider == L"PVCS Source Control") revisionMode_ = 3;
  const int multi = ProfileInt(L"sccmulticheckout", -1);
  multiCheckout_ = multi == 1 ? 1 : 0;
  // The provider is asked only when the profile decides neither way. One that does not export the
  // function leaves multiple checkout off.
  if (multi != 0 && multi != 1 && provider) {
    if (auto ask = provider->Get<SccIsMultiCheckoutEnabledFn>(kSccIsMultiCheckoutEnabled)) {
      BOOL enabled = FALSE;
      ask(provider->context, &enabled);
      multiCheckout_ = enabled ? 1 : 0;
    }
  }
  const int noLock = ProfileInt(L"scccheckoutnolock", -1);
  // A profile value of 1 or 0 decides; anything else gives 1 for "MKS Source Integrity" alone.
  checkoutNoLock_ = noLock == 1 ? 1 : noLock == 0 ? 0 : (provider && provider->sccName == L"MKS Source Integrity");
  // Both are needed: the capability bit that the provider reports and the entry point that would
  // be called.
  eventsCapable_ = provider && (provider->capabilities & SCC_CAP_GETEVENTS) && provider->entries[kSccGetEvents];
}

STDMETHODIMP Engine::Connect() {
  // Any state but not connected counts as done. An engine that went offline therefore stays
  // offline until Disconnect resets its state.
  if (connection_.state != KX_SCC_NOT_CONNECTED) return S_OK;
  // Disconnect leaves both flags set. With closing_ still set, the refresh worker of the new
  // connection would end without doing its work.
  closing_ = 0;
  mapsGone_ = false;
  TakeSettings();
  // Offline when the tool asks for it, or when the user, asked because the settings say
  // "Offline", does not choose online.
  const bool offline = settings_.toolMode
                           ? settings_.toolOffline == 1
                           : settings_.offline && DialogBoxParamW(Module(), MAKEINTRESOURCEW(8178), GetActiveWindow(),
                                                                  ConnectDialogProc, 0) != 1;
  if (offline) {
    SetStateLocked(KX_SCC_OFFLINE);
    WriteLogHeader();
    // Outside tool mode the result of an offline Connect is that of reading the status file; a
    // tool does not read the file.
    if (!settings_.toolMode) return RestoreOfflineStatusCache(kxcFile_, true);
    WriteLog(log_, (L"\tLocal Project Path: " + settings_.localRoot + L"\r\n\tScc Connect Offline Successful.").c_str(),
             0, 3);
    return S_OK;
  }
  WriteLogHeader();
  // The deleter closes the provider when the last holder lets go, on whichever thread that
  // happens. It also runs for a session whose SMS_Open failed.
  auto session = std::shared_ptr<SMS_Session>(new SMS_Session, [](SMS_Session* s) {
    SMS_Close(*s);
    delete s;
  });
  // The session points into this engine, so the engine has to outlive it.
  session->host = &sessionHost_;
  const HRESULT opened = SMS_Open(*session, settings_.provider, settings_.user, settings_.project, settings_.auxProject,
                                  settings_.localRoot, true, settings_.delGenFiles);
  // A failed open leaves the engine offline with the saved statuses, so files still show their
  // last known state. The caller gets the error all the same.
  if (opened < 0) {
    SetStateLocked(KX_SCC_OFFLINE);
    RestoreOfflineStatusCache(kxcFile_, true);
    WriteMessage(log_, 1, 1, 7015, settings_.provider.c_str());
    return opened;
  }
  {
    // The session is published only after it has opened, so Session() cannot return one that is
    // still being set up. connection_.session is a plain pointer that session_ keeps valid.
    Lock hold(stateLock_);
    session_ = session;
    connection_.session = session.get();
  }
  SMS_Provider& provider = *session->provider;
  // A tool's connection leaves the workspace's settings as they are.
  if (!settings_.toolMode && SMS_IsProjectOpen(*session)) StoreConnection(provider.names);
  std::wstring text = L"\tScc Provider: " + settings_.provider;
  if (settings_.logLevel > 1) text += L"   Capabilities: " + std::to_wstring(provider.capabilities);
  text += L"\r\n\tUserID: " + provider.names.user + L"\r\n\tProject Path: " + provider.names.project +
          L"\r\n\tAux Project Path: " + provider.names.auxPath + L"\r\n\tLocal Project Path: " + settings_.localRoot +
          L"\r\n";
  // The log text is cut to 779 characters, however long the user and path values are.
  WriteLog(log_, text.substr(0, 779).c_str(), 0, 3);
  SetStateLocked(KX_SCC_CONNECTED);
  ReadProviderQuirks();
  int extended = 0;
  SupportsQueryInfoEx(&extended);
  // With extended queries, the saved statuses and all metadata blocks are loaded at the start of
  // an online connection too.
  if (extended) {
    RestoreOfflineStatusCache(kxcFile_, true);
    LoadAllMetadataBlocks();
  }
  if (settings_.toolMode) {
    multiThreaded_ = 0;
  } else {
    std::wstring decision;
    const int multi = ProfileInt(L"sccmultithread", 2);
    // Perforce stays single-threaded whatever the profile says. For the others 1 and 0 decide, and
    // any other value, such as the default 2, turns threading on.
    if (settings_.provider == L"Perforce SCM") multiThreaded_ = 0, decision = L"set to FALSE";
    else if (multi == 1) multiThreaded_ = 1, decision = L"set to TRUE";
    else if (multi == 0) multiThreaded_ = 0, decision = L"set to FALSE";
    else multiThreaded_ = 1, decision = L"defaulting to TRUE";
    WriteLog(log_, (L"Scc multi-threading " + decision).c_str(), 0, 3);
    WriteMessage(log_, 1, 1, 30592);
    WriteMessage(log_, 4, 1, 30783);
    // Makes the first request 2 of ControlRefreshQueue write the ready message; later refreshes
    // end without it.
    readyAnnouncement_ = 1;
    // Puts the connection into the refreshing state and starts the worker, so outside tool mode a
    // new connection is not idle yet when Connect returns.
    ControlRefreshQueue(0);
  }
  if (SMS_IsProjectOpen(*session)) {
    const std::wstring key = WorkspaceKey(workspace_);
    SyRegSetValue(SyGetIdeContext(), key.c_str(), L"LastProvider", settings_.provider.c_str());
    SyRegSetValue(SyGetIdeContext(), key.c_str(), L"LastProject", provider.names.project.c_str());
  }
  return S_OK;
}

// Shutdown runs in order: signal the worker, wait a limited time, save the cache, detach the
// session under the lock, then let it go.
STDMETHODIMP Engine::Disconnect() {
  int state = 0;
  {
    Lock hold(stateLock_);
    // Set before anything else, because the worker and the refresh loop look at it between steps
    // and stop there.
    closing_ = 1;
    if (connection_.state == KX_SCC_OFFLINE) connection_.state = KX_SCC_NOT_CONNECTED;
    state = connection_.state;
  }
  // Without a session, as after working offline, there is nothing to close. This path returns
  // before UpdateOfflineStatusCache.
  if (state == KX_SCC_NOT_CONNECTED && !session_) {
    ReleaseMaps();
    mapsGone_ = true;
    return S_OK;
  }
  bool shown = false;
  if (multiThreaded_) {
    // Waits up to six seconds, one at a time, for a running refresh. The refresh checks closing_
    // between batches, so at most the current batch has to finish.
    if (state != KX_SCC_CONNECTED && busy_.load()) {
      WriteMessage(log_, 1, 0, 30684);
      for (int step = 0; step < 6 && busy_.load(); ++step) Sleep(1000);
      WriteMessage(log_, 1, 1, busy_.load() ? 30686 : 30685);
      shown = true;
    }
    if (refreshHandle_) {
      // This gives up the handle and does not stop the thread, which holds its own reference to
      // the engine.
      CloseHandle(refreshHandle_);
      refreshHandle_ = nullptr;
    }
  }
  // The cache must be saved before it is cleared below. A tool leaves the offline status file
  // alone.
  if (!settings_.toolMode && UpdateOfflineStatusCache(shown ? 1 : 0, 1) == S_OK) shown = true;
  std::shared_ptr<SMS_Session> session;
  {
    Lock hold(stateLock_);
    // The session is only detached here. It is released after the lock has been left, so closing
    // the provider does not hold up threads that need stateLock_.
    session.swap(session_);
    connection_.session = nullptr;
    connection_.state = KX_SCC_NOT_CONNECTED;
    cache_.clear();
  }
  ReleaseMaps();
  mapsGone_ = true;
  // The name table is kept if a refresh is still running after the wait.
  if (!busy_.load()) caseNames_.reset();
  if (session) {
    WriteLog(log_, (DateTimeText() + LoadText(30588)).c_str(), 1, shown ? 1 : 0);
    // A refresh still inside a provider call holds the session: the provider is closed
    // when the last holder lets it go.
    session.reset();
  }
  return S_OK;
}

// Offline and refreshing count as connected too; only KX_SCC_NOT_CONNECTED gives 0.
STDMETHODIMP Engine::IsConnected(int* connected) {
  if (!connected) return E_FAIL;
  *connected = connection_.state != KX_SCC_NOT_CONNECTED ? 1 : 0;
  return S_OK;
}

// The pointer refers to a member of the engine: the caller does not own it and may use it only
// while the engine lives.
STDMETHODIMP Engine::GetConnection(CKX_SccConnection** connection) {
  if (!connection) return E_FAIL;
  *connection = &connection_;
  return S_OK;
}

// Offline, the cached status is given whatever its age, as nothing newer can be had. Otherwise it
// must be no older than the refresh rate, in minutes.
STDMETHODIMP Engine::GetStatus(const wchar_t* file, int32_t* status, wchar_t* version) {
  if (!file || !status) return E_FAIL;
  if (connection_.state == KX_SCC_OFFLINE) return GetCachedStatus(file, status, version);
  return GetStatusIfFresh(file, status, version, settings_.refreshRate);
}

// Ignores both age and the stale mark. For an unknown file the outputs are 0 and an empty version,
// with KX_SCC_E_NOT_CACHED.
STDMETHODIMP Engine::GetCachedStatus(const wchar_t* file, int32_t* status, wchar_t* version) {
  if (!file || !status) return E_FAIL;
  *status = 0;
  CopyVersion(version, L"");
  Lock hold(stateLock_);
  const auto found = cache_.find(file);
  if (found == cache_.end()) return KX_SCC_E_NOT_CACHED;
  *status = found->second.status;
  CopyVersion(version, found->second.version);
  return S_OK;
}

// Gives a cached status only if it is neither marked stale nor older than the given minutes; the
// error code tells the caller why it was refused.
STDMETHODIMP Engine::GetStatusIfFresh(const wchar_t* file, int32_t* status, wchar_t* version, int minutes) {
  if (!file || !status) return E_FAIL;
  if (connection_.state == KX_SCC_OFFLINE) return GetCachedStatus(file, status, version);
  *status = 0;
  CopyVersion(version, L"");
  Lock hold(stateLock_);
  const auto found = cache_.find(file);
  if (found == cache_.end()) return KX_SCC_E_NOT_CACHED;
  const CacheNode& node = found->second;
  if (node.stale) return KX_SCC_E_STALE;
  const int now = MinutesOfDay(), h0 = node.hour, m0 = node.minute, h1 = now / 60, m1 = now % 60;
  // An entry from 23:50 read at 00:10 gives 0 - 23 + 24 = 1 hour, so 60 + 10 - 50 = 20 minutes.
  int hours = h1 < h0 ? h1 - h0 + 24 : h1 - h0;
  // An earlier minute in the same hour would give a negative age that passes every limit. With 25
  // hours, an entry from 10:30 read at 10:20 counts as 1500 + 20 - 30 = 1490 minutes old.
  if (h1 >= h0 && hours == 0 && m1 < m0) hours = 25;
  // An entry exactly as old as the limit is still accepted.
  if (60 * hours + m1 - m0 > minutes) return KX_SCC_E_TOO_OLD;
  *status = node.status;
  CopyVersion(version, node.version);
  return S_OK;
}

// Stores a status with the present time. A file seen for the first time is entered with whatever
// status comes; a known file keeps its entry when the new status is negative, and the call then
// returns E_FAIL.
STDMETHODIMP Engine::SetRefreshStatus(const wchar_t* file, int32_t status, const wchar_t* version) {
  if (!file) return E_FAIL;
  const std::wstring text = version ? version : L"";
  HRESULT result = S_OK;
  bool versionShown = true;
  {
    Lock hold(stateLock_);
    const auto found = cache_.find(file);
    const int now = MinutesOfDay();
    if (found == cache_.end()) {
      CacheNode node;
      node.status = status;
      node.hour = now / 60;
      node.minute = now % 60;
      node.version = text;
      cache_.emplace(file, node);
    } else if (status < 0) {
      result = E_FAIL;
    } else {
      CacheNode& node = found->second;
      node.status = status;
      node.stale = 0;
      node.hour = now / 60;
      node.minute = now % 60;
      // An empty version normally means that none was reported, so the known one is kept. For a
      // file that is not controlled or is deleted, the old version no longer applies and is
      // overwritten.
      if (!text.empty() || status == 0 || status == SCC_STATUS_DELETED) node.version = text;
      else versionShown = false;
    }
  }
  if (settings_.logLevel > 2) {
    wchar_t statusText[200];
    FormatStatusText(status, statusText, 200);
    std::wstring line = L"SetRefreshStatus: " + std::wstring(file) + statusText;
    if (versionShown) line += L"  Version: " + (text.empty() ? std::wstring(L"NULL") : text);
    WriteLog(log_, line.substr(0, 259).c_str(), 3, 3);
  }
  return result;
}

// The length includes the terminator, and longer text is cut. Status 3 gives " Status: 3
// (CONTROLLED | CHECKED OUT)". A bit without a name shows in the number alone: 0x2001 gives "
// Status: 8193 (CONTROLLED)".
STDMETHODIMP Engine::FormatStatusText(int32_t status, wchar_t* buffer, int length) {
  if (!buffer || length < 1) return 0;
  std::wstring text = L" Status: " + std::to_wstring(status) + L" (";
  if (status == 0) {
    text += L"NOT CONTROLLED";
  } else if (status == -1) {
    text += L"INVALID";
  } else {
    static const struct {
      int32_t bit;
      const wchar_t* name;
    } kNames[] = {{0x1, L"CONTROLLED"},    {0x2, L"CHECKED OUT"},     {0x4, L"OUT OTHER"}, {0x8, L"OUT EXCLUSIVE"},
                  {0x10, L"OUT MULTIPLE"}, {0x20, L"OUTOFDATE"},      {0x40, L"DELETED"},  {0x80, L"LOCKED"},
                  {0x100, L"MERGED"},      {0x200, L"SHARED"},        {0x400, L"PINNED"},  {0x800, L"MODIFIED"},
                  {0x1000, L"OUTBYUSER"},  {0x4000, L"DIFF NOT DONE"}};
    bool first = true;
    for (const auto& name : kNames)
      if (status & name.bit) {
        text += (first ? L"" : L" | ") + std::wstring(name.name);
        first = false;
      }
  }
  text += L")";
  const size_t n = text.size() < static_cast<size_t>(length - 1) ? text.size() : static_cast<size_t>(length - 1);
  wmemcpy(buffer, text.c_str(), n);
  buffer[n] = L'\0';
  return 0;
}

STDMETHODIMP Engine::InvalidateStatus(const wchar_t* file) {
  if (!file) return E_FAIL;
  Lock hold(stateLock_);
  const auto found = cache_.find(file);
  if (found == cache_.end()) return KX_SCC_E_NOT_CACHED;
  // The status itself stays, so GetCachedStatus still returns it while GetStatusIfFresh refuses it
  // until SetRefreshStatus clears the mark.
  found->second.stale = 1;
  return S_OK;
}

// After a yes: the offline status file of the old connection goes.
HRESULT Engine::ResetForNewConnection() {
  std::wstring workspaceName = kxcFile_;
  // Turns the status file's name back into the workspace's for the caption: "app.kxc" is shown as
  // "app.kxw".
  if (!workspaceName.empty()) workspaceName.back() = L'w';
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring caption = L"New SCC Connection: " + workspaceName, text = LoadText(7207);
  // A No returns 1 before anything has been deleted.
  if (SyMessageBoxText(context, context ? context->mainWindow : nullptr, caption.c_str(), text.c_str(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 1;
  WriteLog(log_, L"------  New SCC provider or New SCC project ------", 0, 3);
  HRESULT result = S_OK;
  auto remove = [&](const std::wstring& file, bool failureCounts) {
    if (DeleteFileW(file.c_str())) {
      WriteLog(log_, (L"   Deleted " + file).c_str(), 0, 3);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      WriteLog(log_, (L"   Unable to delete " + file).c_str(), 0, 3);
      if (failureCounts) result = E_FAIL;
    }
  };
  if (!kxcFile_.empty()) remove(kxcFile_, false);
  // A library that fails does not stop the others; the result becomes E_FAIL and the loop goes on.
  for (const std::wstring& library : WorkspaceLibraries()) {
    if (ClearSccData(library) == 0) {
      WriteLog(log_, (L"   Deleted SCC metadata in " + library).c_str(), 0, 3);
    } else {
      WriteLog(log_, (L"   Unable to delete SCC metadata in " + library).c_str(), 0, 3);
      result = E_FAIL;
    }
    std::wstring map;
    if (library.size() > 4 && _wcsicmp(library.c_str() + library.size() - 4, L".kxl") == 0 && MapFileName(library, map))
      remove(map, true);
  }
  return result;
}

STDMETHODIMP Engine::ChangeConnection(int reconnect, const wchar_t* provider, const wchar_t* user,
                                      const wchar_t* project, const wchar_t* auxProject, const wchar_t* localRoot) {
  // This share keeps the provider open for the whole change. An offline engine has no session and
  // gets E_FAIL.
  std::shared_ptr<SMS_Session> session = Session();
  if (!session || !session->provider) return E_FAIL;
  SyIdeContext* context = SyGetIdeContext();
  HWND window = context ? context->mainWindow : nullptr;
  // The old project is closed while the provider's names still describe it; they are overwritten
  // below.
  if (reconnect) SMS_CloseProject(*session, window);
  ResetForNewConnection();
  SMS_ConnectNames& names = session->provider->names;
  names.provider = provider ? provider : L"";
  names.user = user ? user : L"";
  names.project = project ? project : L"";
  names.auxPath = auxProject ? auxProject : L"";
  names.localPath = localRoot ? localRoot : L"";
  // Only a project that opens is stored. Otherwise the registry and settings_ keep the previous
  // connection.
  if (SMS_OpenProject(*session, window) == 0) {
    const std::wstring key = WorkspaceKey(workspace_);
    SyRegSetValue(context, key.c_str(), L"LastProvider", names.provider.c_str());
    SyRegSetValue(context, key.c_str(), L"LastProject", names.project.c_str());
    StoreConnection(names);
  }
  {
    Lock hold(stateLock_);
    // The cached statuses came from the old project and must not be shown for the new one.
    cache_.clear();
  }
  ISyNotify* notify = nullptr;
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify))) && notify) {
    notify->Broadcast(nullptr, 0x70000057, nullptr, nullptr);
    notify->Release();
  }
  return S_OK;
}
// The local share keeps the provider open while its dialog is up. Without a session, as when
// offline, the result is E_FAIL.
HRESULT Engine::AddFromScc(IKX_SourceControlHost* host) {
  std::shared_ptr<SMS_Session> session = Session();
  return session ? SMS_AddFromScc(*session, host) : E_FAIL;
}

// No length is passed, so the buffer must have room for the whole name and its terminator. The
// table exists only for case-sensitive providers; without it the buffer is left untouched.
STDMETHODIMP Engine::GetCaseSensitiveFileName(const wchar_t* file, wchar_t* out) {
  if (!caseNames_ || !file || !out) return E_FAIL;
  std::wstring real;
  const bool found = caseNames_->Real(file, real, log_, settings_.logLevel);
  wmemcpy(out, real.c_str(), real.size() + 1);
  return found ? S_OK : E_FAIL;
}

STDMETHODIMP Engine::SetProgress(uint16_t percent) {
  progress_ = percent;
  return 0;
}
STDMETHODIMP Engine::GetProgress(uint16_t* percent) {
  if (!percent) return E_FAIL;
  *percent = progress_.load();
  return S_OK;
}
// The engine takes over the handle: it closes it in Disconnect, in the destructor or when a new
// worker starts.
STDMETHODIMP Engine::SetRefreshHandle(HANDLE handle) {
  refreshHandle_ = handle;
  return 0;
}
// The handle is lent; the caller must not close it.
STDMETHODIMP Engine::GetRefreshHandle(HANDLE* handle) {
  if (!handle) return E_FAIL;
  *handle = refreshHandle_;
  return S_OK;
}
STDMETHODIMP Engine::IsMultiThreaded(int* flag) {
  if (!flag) return E_FAIL;
  *flag = multiThreaded_;
  return S_OK;
}
STDMETHODIMP Engine::IsCaseSensitive(int* flag) {
  if (!flag) return E_FAIL;
  *flag = caseSensitive_;
  return S_OK;
}
STDMETHODIMP Engine::IsMultiCheckout(int* flag) {
  if (!flag) return E_FAIL;
  *flag = multiCheckout_;
  return S_OK;
}
STDMETHODIMP Engine::IsCheckoutNoLock(int* flag) {
  if (!flag) return E_FAIL;
  *flag = checkoutNoLock_;
  return S_OK;
}
// Having no main window is a failure, and the output is then null.
STDMETHODIMP Engine::GetIdeWindow(HWND* window) {
  if (!window) return E_FAIL;
  SyIdeContext* context = SyGetIdeContext();
  *window = context ? context->mainWindow : nullptr;
  return *window ? S_OK : E_FAIL;
}
STDMETHODIMP Engine::GetUserValue(int32_t* value) {
  if (value) *value = userValue_;
  return 0;
}
STDMETHODIMP Engine::SetUserValue(int32_t value) {
  userValue_ = value;
  return 0;
}

// ---- The refresh queue.

RefreshQueue::RefreshQueue(Engine* owner) : engine(owner) { InitializeCriticalSection(&lock); }
RefreshQueue::~RefreshQueue() { DeleteCriticalSection(&lock); }

// Returns 0 for a file that was added and 1 for one already waiting. Names are lowered first, so
// "A.kxl" and "a.kxl" are one entry. This does not start a worker.
int Engine::EnqueueRefresh(const std::wstring& file) {
  Lock hold(queueDataLock_);
  if (!queue_) queue_ = std::make_unique<RefreshQueue>(this);
  const std::wstring name = Lower(file);
  if (!queue_->names.emplace(name, true).second) return 1;
  queue_->pending.push_back(name);
  return 0;
}

// The worker holds a reference of the engine, so that the engine and its queue outlive
// a Disconnect that gives up waiting for it.
unsigned __stdcall RefreshThread(void* argument) {
  Engine* engine = static_cast<Engine*>(argument);
  Sleep(1000);
  // Waits until the queue stops growing, so that files added in a burst are refreshed together.
  // With counts of 40, 70 and 70 at successive looks, the third ends the wait; an empty queue ends
  // it at once.
  while (!engine->closing_.load()) {
    size_t count = 0;
    {
      Lock hold(engine->queueDataLock_);
      count = engine->queue_ ? engine->queue_->pending.size() : 0;
    }
    if (count <= engine->queue_->lastSeen) break;
    engine->queue_->lastSeen = static_cast<unsigned>(count);
    Sleep(1000);
  }
  if (!engine->closing_.load()) {
    // With threading on, the provider is called from this thread. Otherwise the queue is posted to
    // the main window, so that the refresh runs on the thread that owns the window.
    if (engine->multiThreaded_) {
      engine->ControlRefreshQueue(1);
    } else {
      HWND window = nullptr;
      if (SUCCEEDED(engine->GetIdeWindow(&window)))
        PostMessageW(window, 0x45F, 0, reinterpret_cast<LPARAM>(engine->queue_.get()));
    }
  }
  // Gives back the reference taken in StartRefreshThread. It may be the last one, so the engine
  // must not be touched after this.
  engine->Release();
  return 0;
}

// The queue must exist already; ControlRefreshQueue sees to that for the requests that come here.
void Engine::StartRefreshThread() {
  queue_->lastSeen = 0;
  // The reference is taken before the thread exists, because the thread may run and release it at
  // any time after its creation. If creation fails, it is given back here.
  AddRef();
  const uintptr_t thread = _beginthreadex(nullptr, 0, RefreshThread, this, 0, nullptr);
  if (!thread) {
    Release();
    return;
  }
  // The old worker's handle is closed only now that a new thread exists; closing it does not end
  // that thread.
  if (refreshHandle_) CloseHandle(refreshHandle_);
  refreshHandle_ = reinterpret_cast<HANDLE>(thread);
}

// Drives the refresh states: 0 starts the first refresh of a connection, 1 runs the queue, 2
// returns to connected, and 3 starts another refresh from the connected state. Requests that do
// not fit the state are ignored, and the result is 0 in every case.
STDMETHODIMP Engine::ControlRefreshQueue(int request) {
  if ((request == 0 || request == 3) && !queue_) {
    Lock hold(queueDataLock_);
    // Tested again under the lock, since another thread may have created the queue after the first
    // test.
    if (!queue_) queue_ = std::make_unique<RefreshQueue>(this);
  }
  SyIdeContext* context = SyGetIdeContext();
  switch (request) {
    case 0:
      connection_.state = KX_SCC_REFRESHING;
      SyStatusText(context, Module(), 30783, 0);
      StartRefreshThread();
      break;
    case 1:
      if (connection_.state != KX_SCC_REFRESHING) break;
      // A refresh whose turn comes during shutdown is dropped, and the state goes back to
      // connected.
      if (closing_.load()) SetStateLocked(KX_SCC_CONNECTED);
      else RunRefreshQueue();
      break;
    case 2:
      // Lets a second request 2 for the same refresh pass without effect, as happens when
      // RunRefreshQueue follows ProcessRefreshQueue.
      if (connection_.state != KX_SCC_REFRESHING && connection_.state != KX_SCC_REFRESHED) break;
      SetStateLocked(KX_SCC_CONNECTED);
      SyStatusText(context, nullptr, 150, 0);
      if (readyAnnouncement_ == 1) {
        WriteMessage(log_, 4, 2, 30784);
        readyAnnouncement_ = 0;
      }
      break;
    case 3:
      // Refuses a second worker while a refresh is under way.
      if (connection_.state != KX_SCC_CONNECTED) break;
      SetStateLocked(KX_SCC_REFRESHING);
      SyStatusText(context, Module(), 30783, 0);
      StartRefreshThread();
      SyBroadcastMessage(context, 0x431, 1);
      break;
    default:
      break;
  }
  return 0;
}

// Takes all pending files at once and asks the provider about them in batches. It works on the
// calling thread, which may be the worker, the window's thread or that of SubmitRefreshBatch.
HRESULT Engine::ProcessRefreshQueue() {
  if (!queue_) return 0;
  HRESULT result = 0;
  size_t done = 0;
  {
    // Lets one run at a time through. It is separate from queueDataLock_, so that files can still
    // be queued during the long provider calls.
    Lock run(queue_->lock);
    std::vector<std::wstring> files;
    {
      Lock hold(queueDataLock_);
      // The swap empties the queue in one step. With names cleared too, a file being refreshed now
      // can be queued again for the next run.
      files.swap(queue_->pending);
      queue_->names.clear();
    }
    if (!files.empty()) {
      SetStateLocked(KX_SCC_REFRESHING);
      // Disconnect watches this counter to learn whether a refresh is still inside the provider.
      ++busy_;
      const size_t total = files.size();
      // The batch size must be above 0, or the loop below would not advance. For 250 files and a
      // size of 100 the batches are 100, 100 and 50, and the progress goes 40, 80, 100.
      const size_t batch = static_cast<size_t>(settings_.maxArraySize);
      while (!closing_.load() && done < total) {
        const size_t n = total - done < batch ? total - done : batch;
        std::vector<const wchar_t*> names;
        // The pointers refer to strings in files, which must not change until Status returns.
        for (size_t i = 0; i < n; ++i) names.push_back(files[done + i].c_str());
        std::vector<int32_t> statuses(n, 0);
        result = Status(static_cast<int>(n), names.data(), 0x25, statuses.data(), nullptr, nullptr);
        // A failed batch counts as done and the loop goes on; the function returns the result of
        // the last batch.
        done += n;
        SetProgress(static_cast<uint16_t>(done * 100 / total));
        if (settings_.logLevel > 2)
          WriteLog(log_,
                   (L"Refresh: " + std::to_wstring(done) + L" of " + std::to_wstring(total) + L" files, " +
                    std::to_wstring(progress_.load()) + L"%")
                       .c_str(),
                   3, 3);
      }
      --busy_;
      SetProgress(0);
    }
    // A Disconnect that gave up waiting has already ended the connection.
    if (!closing_.load()) {
      connection_.state = KX_SCC_REFRESHED;
      ControlRefreshQueue(2);
    }
  }
  SyIdeContext* context = SyGetIdeContext();
  // The window is told how many files were handled. When nothing was done, or the engine is
  // closing, a general broadcast goes out instead.
  if (!closing_.load() && done > 0) {
    HWND window = nullptr;
    if (SUCCEEDED(GetIdeWindow(&window)))
      PostMessageW(window, 0x44D, reinterpret_cast<WPARAM>(static_cast<IKX_SourceControl*>(this)),
                   static_cast<LPARAM>(done));
  } else {
    SyBroadcastMessage(context, 0x431, 1);
  }
  return result;
}

// The list's files become the queue's pending files (each once) when the engine is idle
// with nothing pending, and are refreshed on this thread.
STDMETHODIMP Engine::SubmitRefreshBatch(void* batch) {
  KCLIST list = static_cast<KCLIST>(batch);
  if (!list) return E_FAIL;
  std::vector<std::wstring> files;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    const KX_SccFileEntry* entry = static_cast<const KX_SccFileEntry*>(item);
    if (entry->fileName && *entry->fileName) files.push_back(Lower(entry->fileName));
  }
  {
    // The state is tested and changed under one hold of the lock, so two callers cannot both find
    // the engine idle. stateLock_ is taken before queueDataLock_; taking them the other way round
    // elsewhere could deadlock.
    Lock hold(stateLock_);
    if (connection_.state != KX_SCC_CONNECTED) return E_FAIL;
    {
      Lock data(queueDataLock_);
      if (!queue_) queue_ = std::make_unique<RefreshQueue>(this);
      if (!queue_->pending.empty()) return E_FAIL;
      for (std::wstring& file : files)
        if (queue_->names.emplace(file, true).second) queue_->pending.push_back(std::move(file));
    }
    connection_.state = KX_SCC_REFRESHING;
  }
  SyBroadcastMessage(SyGetIdeContext(), 0x431, 1);
  // Runs to the end before returning. The state must already be refreshing here, or another batch
  // could be accepted in between.
  ProcessRefreshQueue();
  return S_OK;
}

void Engine::RunRefreshQueue() {
  ProcessRefreshQueue();
  if (!multiThreaded_) ControlRefreshQueue(2);
}

}  // namespace kxscc

using kxscc::Engine;

namespace {

// The engine of the open workspace with the connection values `fill` gives (false:
// none, E_FAIL).
template <class Fill>
HRESULT MakeEngine(IKX_SourceControl** out, Fill fill) {
  // A null output is refused before the try block; from here on the caller finds either null or a
  // referenced engine in it.
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Exceptions must not leave the exported C functions, so any that is thrown here becomes
  // E_OUTOFMEMORY.
  try {
    wchar_t workspace[MAX_PATH + 1] = {};
    SyGetWorkspaceFileName(workspace, MAX_PATH + 1);
    kxscc::Settings settings;
    if (!fill(workspace, settings)) return E_FAIL;
    Engine* engine = new Engine(workspace, std::move(settings));
    const HRESULT result = engine->QueryInterface(IID_IKX_SourceControl, reinterpret_cast<void**>(out));
    // Drops the creator's reference; the caller keeps the one that QueryInterface added. Had that
    // call failed, this would destroy the engine.
    engine->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// A null object, a failed call and a null text all give an empty string, so optional arguments
// need no tests by the caller.
std::wstring TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return std::wstring();
  return value;
}

}  // namespace

// The engine of the open workspace, from its "SourceControl" settings; E_FAIL when the
// workspace has none. It becomes the IDE's engine.
extern "C" HRESULT KX_CreateSourceControl(IUnknown*, IKX_SourceControl** out) {
  const HRESULT result = MakeEngine(out, [](const wchar_t* workspace, kxscc::Settings& settings) {
    return kxscc::ReadConnectionSettings(workspace, settings);
  });
  // The cast holds because MakeEngine has just created this object as an Engine.
  if (result == S_OK && *out) static_cast<Engine*>(*out)->MakeCurrent();
  return result;
}

// The IDE's engine for a host that answers the workspace model, a tool's for a tool-API
// host.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!host) return E_INVALIDARG;
  try {
    IUnknown* asked = nullptr;
    if (SUCCEEDED(host->QueryInterface(IID_ISyWorkspace, reinterpret_cast<void**>(&asked))) && asked) {
      // The interface only shows what kind of host this is, so its reference is given back at
      // once.
      asked->Release();
      // The reference added by Current passes to the caller.
      Engine* engine = Engine::Current();
      *out = engine;
      return engine ? S_OK : E_FAIL;
    }
    IKX_TilvarSourceControl* tool = nullptr;
    if (FAILED(host->QueryInterface(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(&tool))) || !tool)
      return E_FAIL;
    HRESULT result = tool->GetSourceControl(out);
    tool->Release();
    // Evens out the host's answer: failure comes with a null pointer, and success without an
    // engine becomes E_FAIL. EngineInterface relies on this when it uses the pointer untested.
    if (FAILED(result)) *out = nullptr;
    else if (!*out) result = E_FAIL;
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

namespace {

// An interface of the engine KX_GetSourceControl gives the host.
template <class Interface>
HRESULT EngineInterface(IUnknown* host, REFIID iid, Interface** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  IKX_SourceControl* engine = nullptr;
  HRESULT result = KX_GetSourceControl(host, &engine);
  if (FAILED(result)) return result;
  result = engine->QueryInterface(iid, reinterpret_cast<void**>(out));
  // The engine was needed only for the question; the interface found carries its own reference.
  engine->Release();
  return result;
}

}  // namespace

extern "C" HRESULT KX_GetSourceControlProperties(IUnknown* host, IKX_SourceControlProperties** out) {
  return EngineInterface(host, IID_IKX_SourceControlProperties, out);
}

extern "C" HRESULT KX_GetSourceControlOperations(IUnknown* host, IKX_SourceControlOperations** out) {
  return EngineInterface(host, IID_IKX_SourceControlOperations, out);
}

// The engine of the open workspace with the given connection values and extra text (the
// provider password) in place of its connection settings.
extern "C" HRESULT KX_CreateSourceControlWith(IUnknown*, IKcString* provider, IKcString* user, IKcString* project,
                                              IKcString* auxProject, IKcString* localRoot, IKcString* extraText,
                                              IKX_SourceControl** out) {
  // The workspace's stored connection is not read, and the new engine does not become the IDE's
  // engine.
  return MakeEngine(out, [&](const wchar_t*, kxscc::Settings& settings) {
    settings.provider = TextOf(provider);
    settings.user = TextOf(user);
    settings.project = TextOf(project);
    settings.auxProject = TextOf(auxProject);
    settings.localRoot = TextOf(localRoot);
    settings.password = TextOf(extraText);
    return true;
  });
}

// 1 when the open workspace has "SourceControl" settings.
extern "C" int KX_IsSourceControlConfigured(IUnknown*) {
  try {
    wchar_t workspace[MAX_PATH + 1] = {};
    SyGetWorkspaceFileName(workspace, MAX_PATH + 1);
    kxscc::Settings settings;
    return kxscc::ReadConnectionSettings(workspace, settings) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Runs a refresh queue on the calling thread (the IDE main window does it for 0x45F).
extern "C" int KX_LaunchProcessSccQueue(void* queue) {
  if (!queue) return 0;
  try {
    // The pointer is the one the worker posted. The queue lives as long as its engine, which must
    // therefore still exist when the message is handled.
    static_cast<kxscc::RefreshQueue*>(queue)->engine->RunRefreshQueue();
  } catch (...) {
  }
  return 0;
}

// The status cache's time of day in minutes (0-1439); -1 follows the clock again.
extern "C" void KX_SetSourceControlClock(int minutes) { Engine::SetClock(minutes < 1440 ? minutes : -1); }

// The folder of a library's exported sources: "ws_objects" below the workspace's folder,
// then the library's path inside that folder with ".src" appended. E_FAIL (the buffer
// untouched) for a library outside the workspace's folder or a result of 260 characters
// or more; the buffer holds 260.
extern "C" HRESULT KX_SourceControl_GetKXLSrcPath(const wchar_t* library, wchar_t* buffer) {
  // With the workspace "C:\work\app.kxw", the library "C:\work\lib\a.kxl" gives
  // "C:\work\ws_objects\lib\a.kxl.src".
  if (!library || !buffer) return E_FAIL;
  try {
    wchar_t workspace[MAX_PATH + 1] = {};
    if (!SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) return E_FAIL;
    std::wstring folder(workspace);
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return E_FAIL;
    folder.resize(slash + 1);
    wchar_t full[1024];
    // Resolves relative paths and ".." first, so the test below sees the real folder. The call
    // returns 0 on failure and the needed size when the buffer is too small; both are refused.
    const DWORD n = GetFullPathNameW(library, 1024, full, nullptr);
    if (n == 0 || n >= 1024) return E_FAIL;
    const std::wstring path(full, n);
    // The folder keeps its closing slash, so "C:\work2\a.kxl" does not pass as lying in "C:\work".
    // Case is ignored, as in Windows paths.
    if (path.size() <= folder.size() || _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) != 0) return E_FAIL;
    const std::wstring result = folder + L"ws_objects\\" + path.substr(folder.size()) + L".src";
    if (result.size() >= 260) return E_FAIL;
    wmemcpy(buffer, result.c_str(), result.size() + 1);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// Files added from source control into a library the host chooses (the provider's own
// dialog picks them): S_OK, 1 when nothing was chosen, E_FAIL when the provider cannot.
extern "C" HRESULT KX_SourceControlAddFromScc(IKX_SourceControl* engine, IKX_SourceControlHost* host) {
  if (!engine || !host) return E_FAIL;
  try {
    void* self = nullptr;
    // Only this library's engine answers the private interface; another implementation gets
    // E_FAIL. The pointer has no reference of its own, so none is released, and the caller's
    // reference keeps the engine alive.
    if (engine->QueryInterface(kxscc::IID_KxSourceControlEngine, &self) != S_OK || !self) return E_FAIL;
    return static_cast<Engine*>(self)->AddFromScc(host);
  } catch (...) {
    return E_FAIL;
  }
}
