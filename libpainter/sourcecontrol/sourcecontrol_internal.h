// The source-control engine's own declarations: the provider session, the log, the
// settings, the status cache, the refresh queue and the engine object.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxmsscci/kxmsscci.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"
#include "scc_services.h"

namespace kxscc {

// ---- The log (LogTarget, WriteLog and the texts are the engine's services).

void WriteMessage(const LogTarget& log, int level, int mode, UINT id, ...);
std::string Narrow(const std::wstring& text);  // the provider's multibyte text
std::wstring Wide(const char* text);
std::wstring Lower(std::wstring text);

// ---- The provider session.

struct SMS_ConnectNames {
  std::wstring provider, providerKey, user, project, localPath, auxPath;
};

// The 29 entry points in binding order.
enum Entry {
  kSccGetVersion,
  kSccInitialize,
  kSccUninitialize,
  kSccOpenProject,
  kSccCloseProject,
  kSccGet,
  kSccCheckout,
  kSccCheckin,
  kSccUncheckout,
  kSccAdd,
  kSccRemove,
  kSccRename,
  kSccDiff,
  kSccHistory,
  kSccProperties,
  kSccRunScc,
  kSccGetCommandOptions,
  kSccPopulateList,
  kSccQueryInfo,
  kSccGetEvents,
  kSccGetProjPath,
  kSccAddFromScc,
  kSccSetOption,
  kSccQueryInfoEx,
  kSccCheckoutEx,
  kSccCheckinEx,
  kSccUncheckoutEx,
  kSccSetCredentials,
  kSccIsMultiCheckoutEnabled,
  kEntryCount
};
static_assert(sizeof kMsscciEntryNames / sizeof kMsscciEntryNames[0] == kEntryCount);

struct SMS_Provider {
  SMS_ConnectNames names;
  std::wstring serverName, serverPath;
  std::wstring sccName, auxLabel;  // from SccInitialize
  long capabilities = 0;
  long checkoutCommentLength = 0, commentLength = 0;
  void* context = nullptr;
  std::wstring caption;  // "SCC API - " and the SCC name
  int projectOpen = 0;
  int optionFlags[8] = {};
  int deleteLocalCopies = 0;
  HMODULE module = nullptr;
  int logLevel = 0;
  FARPROC entries[kEntryCount] = {};
  int probed[4] = {};  // SccQueryInfoEx, SccCheckoutEx, SccCheckinEx, SccUncheckoutEx

  template <class Fn>
  Fn Get(Entry entry) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(entries[entry]));
  }
};

struct Settings;

// What a session needs of its engine: the log, the settings and the window.
struct SessionHost {
  LogTarget* log = nullptr;
  SyIdeContext* context = nullptr;
  int extensions = 1;  // "sccextensions"
  // The engine's settings: the tool-API mode, the password for SccSetCredentials and the
  // query mode (the log level of text-out lines).
  const Settings* settings = nullptr;
  int logLevel = 0;              // "sccloglevel" while logging is on
  std::wstring providerSetting;  // the settings' provider name (text-out lines)
};

struct SMS_Session {
  std::wstring userId;
  SessionHost* host = nullptr;
  std::unique_ptr<SMS_Provider> provider;
  uint32_t capabilityFlags = 0;
  std::wstring displayName;  // "SCC - " and the SCC name, 39 characters
};

// 0 or 0x80000000 plus the id of the message.
HRESULT SMS_LoadProvider(const std::wstring& name, SMS_Session& session);
HRESULT SMS_Open(SMS_Session& session, const std::wstring& provider, const std::wstring& user,
                 const std::wstring& project, const std::wstring& auxPath, const std::wstring& localPath,
                 bool openProject, int deleteLocalCopies);
void SMS_Close(SMS_Session& session);
long SMS_CloseProject(SMS_Session& session, HWND window);
// Opens the project of the session's connect names again: 0, or the provider's code.
long SMS_OpenProject(SMS_Session& session, HWND window);
int SMS_IsProjectOpen(const SMS_Session& session);

// Files added from source control into the library the host chooses: S_OK, 1 when
// nothing was chosen, E_FAIL when the provider cannot or failed (logged).
HRESULT SMS_AddFromScc(SMS_Session& session, IKX_SourceControlHost* host);

// Wipes a text's characters before it is freed.
void WipeText(std::wstring& text);

// ---- The engine object.

// Holds a critical section for its scope.
class Lock {
 public:
  explicit Lock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  ~Lock() { LeaveCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

struct CacheNode {
  int32_t status = 0;
  int stale = 0;
  int hour = 0, minute = 0;  // time of day of the last status change
  std::wstring version;
};

// The workspace's "SourceControl" settings and the "library" switches of kx.ini.
struct Settings {
  std::wstring provider, user, project, auxProject, localRoot;
  std::wstring password;  // given for SccSetCredentials; wiped when freed
  int logging = 1, checkinComments = 0, offline = 0, delGenFiles = 1, logAppend = 1, refreshRate = 5;
  int diffFiles = 0, clobberFiles = 0;
  std::wstring logFile;
  int logLevel = 1, maxArraySize = 25, diffStrategy = 0;
  int toolMode = 0, toolOffline = 0;
  int newConnection = 0;  // the provider or project differs from the last connection's
  int queryMode = 1;      // the log level of the extended calls' failures and text-out lines
  int mapRefreshMinutes = 10;
  ~Settings() { WipeText(password); }
};

// The settings object the engine owns and hands out as IKX_SourceControlProperties.
class PropertiesObject final : public IKX_SourceControlProperties {
 public:
  PropertiesObject(const std::wstring& workspace, Settings values);

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetLogFile(IKcString** file) override;
  STDMETHODIMP SetLogFile(IKcString* file) override;
  STDMETHODIMP SetProvider(IKcString* text) override { return Set(settings.provider, text); }
  STDMETHODIMP GetProvider(IKcString** text) override { return Get(settings.provider, text); }
  STDMETHODIMP SetUserID(IKcString* text) override { return Set(settings.user, text); }
  STDMETHODIMP GetUserID(IKcString** text) override { return Get(settings.user, text); }
  STDMETHODIMP SetProject(IKcString* text) override { return Set(settings.project, text); }
  STDMETHODIMP GetProject(IKcString** text) override { return Get(settings.project, text); }
  STDMETHODIMP SetAuxProject(IKcString* text) override { return Set(settings.auxProject, text); }
  STDMETHODIMP GetAuxProject(IKcString** text) override { return Get(settings.auxProject, text); }
  STDMETHODIMP SetLocalRoot(IKcString* text) override { return Set(settings.localRoot, text); }
  STDMETHODIMP GetLocalRoot(IKcString** text) override { return Get(settings.localRoot, text); }
  STDMETHODIMP ReloadOptions() override;
  STDMETHODIMP GetLogging(int* flag) override { return Out(flag, settings.logging); }
  STDMETHODIMP SetLogging(int flag) override;
  STDMETHODIMP GetLogAppend(int* value) override { return Out(value, settings.logAppend); }
  STDMETHODIMP SetLogAppend(int value) override { return settings.logAppend = value, S_OK; }
  STDMETHODIMP GetCheckinComments(int* value) override { return Out(value, settings.checkinComments); }
  STDMETHODIMP GetOffline(int* value) override { return Out(value, settings.offline); }
  STDMETHODIMP SetDelGenFiles(int value) override { return settings.delGenFiles = value, S_OK; }
  STDMETHODIMP GetDelGenFiles(int* value) override { return Out(value, settings.delGenFiles); }
  STDMETHODIMP GetRefreshRate(int* minutes) override { return Out(minutes, settings.refreshRate); }
  STDMETHODIMP SetDiffFiles(int value) override { return settings.diffFiles = value, S_OK; }
  STDMETHODIMP GetDiffFiles(int* value) override { return Out(value, settings.diffFiles); }
  STDMETHODIMP GetLogLevel(int* level) override { return Out(level, settings.logLevel); }
  STDMETHODIMP SetToolMode(int flag, int offline) override;
  STDMETHODIMP GetToolMode(int* flag) override { return Out(flag, settings.toolMode); }
  STDMETHODIMP GetToolOffline(int* offline) override { return Out(offline, settings.toolOffline); }
  STDMETHODIMP SetDiffStrategy(uint32_t bits) override { return settings.diffStrategy = static_cast<int>(bits), S_OK; }
  STDMETHODIMP GetDiffStrategy(uint32_t* bits) override;
  STDMETHODIMP GetClobberFiles(int* value) override { return Out(value, settings.clobberFiles); }
  STDMETHODIMP GetMaxArraySize(int* size) override { return Out(size, settings.maxArraySize); }
  STDMETHODIMP GetExtraText(IKcString** text) override;
  STDMETHODIMP SetNewConnection(int flag) override { return settings.newConnection = flag, S_OK; }
  STDMETHODIMP IsNewConnection(int* flag) override { return Out(flag, settings.newConnection); }
  STDMETHODIMP SetQueryMode(int mode) override { return settings.queryMode = mode, S_OK; }
  STDMETHODIMP GetQueryMode(int* mode) override { return Out(mode, settings.queryMode); }
  STDMETHODIMP GetMapRefreshRate(int* minutes) override { return Out(minutes, settings.mapRefreshMinutes); }
  STDMETHODIMP_(void) DeleteThis() override { delete this; }

  Settings settings;

 private:
  static HRESULT Out(int* out, int value) { return out ? (*out = value, S_OK) : E_FAIL; }
  static HRESULT Set(std::wstring& field, IKcString* text);
  static HRESULT Get(const std::wstring& field, IKcString** text);
  std::wstring workspace_;
  std::atomic<long> refs_{1};
};

// The settings key of a workspace file below the product's key.
std::wstring WorkspaceKey(const std::wstring& workspace);
// The section's five connection values; false when the section does not exist.
bool ReadConnectionSettings(const std::wstring& workspace, Settings& settings);
// The options of the section (the defaults when it is missing); false when the
// workspace has no section.
bool ReadOptions(const std::wstring& workspace, Settings& settings);
// The refresh rate as stored: 1 to 600 minutes, any other value as the default 5.
int StoredRefreshRate(int minutes);
// Writes the options of the settings (the switches, the refresh rate within its range, and
// the log file when there is one) into the workspace's section; false when one cannot be
// written.
bool WriteOptions(const std::wstring& workspace, const Settings& settings);
int ProfileInt(const wchar_t* key, int fallback);

// The time of day in minutes the status cache takes (a test may fix it).
int MinutesOfDay();

// Folders below the local project folder in their real case, by their lower-case path.
class CaseNames {
 public:
  // 0 when added, E_FAIL when present. Recursive: `path` is taken as it stands and every
  // folder below it is added; otherwise the real case is read level by level.
  HRESULT Add(const std::wstring& path, bool recursive, const LogTarget& log, int logLevel);
  // The name with its folder part in real case; false (the name unchanged) when the folder
  // is not found.
  bool Real(const std::wstring& name, std::wstring& out, const LogTarget& log, int logLevel);

 private:
  CRITICAL_SECTION* lock();
  std::map<std::wstring, std::wstring> folders_;
  std::unique_ptr<CRITICAL_SECTION, void (*)(CRITICAL_SECTION*)> lock_{nullptr, nullptr};
};

class Engine;

// The record an extended call's callback receives: the caller's results and the engine
// that logs what the provider reported wrongly.
struct ExCallbackRecord {
  SccBatchResult batch;
  Engine* engine;
};

// Pending files of a refresh, each once (by lower-case name).
struct RefreshQueue {
  explicit RefreshQueue(Engine* owner);
  ~RefreshQueue();
  Engine* engine;
  CRITICAL_SECTION lock;  // held for a whole run
  std::vector<std::wstring> pending;
  std::map<std::wstring, bool> names;
  unsigned lastSeen = 0;
};

class Engine final : public IKX_SourceControl, public IKX_SourceControlOperations {
 public:
  Engine(const std::wstring& workspace, Settings settings);
  ~Engine();

  // IUnknown (both interfaces).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override;

  // The IDE's engine: the one made last from the open workspace's settings. Current()
  // gives it with a reference while it lives and that workspace is still open.
  void MakeCurrent();
  static Engine* Current();

  // IKX_SourceControl.
  STDMETHODIMP Connect() override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP IsConnected(int* connected) override;
  STDMETHODIMP GetSourceControlMap(IUnknown*, IKcString* file, uint32_t flags, IKX_SourceControlMap** map) override;
  STDMETHODIMP GetConnection(CKX_SccConnection** connection) override;
  STDMETHODIMP GetStatus(const wchar_t* file, int32_t* status, wchar_t* version) override;
  STDMETHODIMP GetCachedStatus(const wchar_t* file, int32_t* status, wchar_t* version) override;
  STDMETHODIMP SetRefreshStatus(const wchar_t* file, int32_t status, const wchar_t* version) override;
  STDMETHODIMP FormatStatusText(int32_t status, wchar_t* buffer, int length) override;
  STDMETHODIMP InvalidateStatus(const wchar_t* file) override;
  STDMETHODIMP ChangeConnection(int, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                const wchar_t*) override;
  STDMETHODIMP RegisterMapObjects(IUnknown*, IUnknown*, uint32_t) override;
  STDMETHODIMP FlushMaps(int) override;
  STDMETHODIMP DiffList(void*, void*, uint32_t*) override;
  STDMETHODIMP WriteLocalFile(const wchar_t*, const wchar_t*, uint32_t, uint32_t) override;
  STDMETHODIMP ControlRefreshQueue(int request) override;
  STDMETHODIMP UpdateOfflineStatusCache(int, int) override;
  STDMETHODIMP SubmitRefreshBatch(void*) override;
  STDMETHODIMP SetProgress(uint16_t percent) override;
  STDMETHODIMP GetProgress(uint16_t* percent) override;
  STDMETHODIMP SetRefreshHandle(HANDLE handle) override;
  STDMETHODIMP GetRefreshHandle(HANDLE* handle) override;
  STDMETHODIMP IsMultiThreaded(int* flag) override;
  STDMETHODIMP IsCaseSensitive(int* flag) override;
  STDMETHODIMP GetCaseSensitiveFileName(const wchar_t*, wchar_t*) override;
  STDMETHODIMP RefreshStatusList(void*, uint32_t) override;
  STDMETHODIMP IsMultiCheckout(int* flag) override;
  STDMETHODIMP IsCheckoutNoLock(int* flag) override;
  STDMETHODIMP GetStatusIfFresh(const wchar_t* file, int32_t* status, wchar_t* version, int minutes) override;
  STDMETHODIMP GetIdeWindow(HWND* window) override;
  STDMETHODIMP GetUserValue(int32_t* value) override;
  STDMETHODIMP SetUserValue(int32_t value) override;

  // IKX_SourceControlOperations.
  STDMETHODIMP GetLatest(int count, const wchar_t* const* names, void* options) override;
  STDMETHODIMP Checkout(int count, const wchar_t* const* names, const wchar_t* comment, void* options) override;
  STDMETHODIMP Checkin(int count, const wchar_t* const* names, const wchar_t* comment, void* options) override;
  STDMETHODIMP Uncheckout(int count, const wchar_t* const* names, void* options) override;
  STDMETHODIMP Add(int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                   long* fileOptions) override;
  STDMETHODIMP Remove(int count, const wchar_t* const* names, const wchar_t* comment, void* options) override;
  STDMETHODIMP QuickDiff(const wchar_t*, int, int) override;
  STDMETHODIMP Diff(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, const wchar_t*) override;
  STDMETHODIMP History(int, const wchar_t* const*, void*) override;
  STDMETHODIMP Properties(const wchar_t*) override;
  STDMETHODIMP Status(int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses,
                      wchar_t** libraryVersions, wchar_t** providerVersions) override;
  STDMETHODIMP StatusAndDiff(int, const wchar_t* const*, const wchar_t* const*, const wchar_t* const*, uint32_t,
                             uint32_t, int32_t*, wchar_t**) override;
  STDMETHODIMP QueryInfo(int count, const wchar_t* const* names, int32_t* statuses) override;
  STDMETHODIMP SupportsQueryInfoEx(int* supported) override;
  STDMETHODIMP SupportsCheckoutEx(int*) override;
  STDMETHODIMP SupportsCheckinEx(int*) override;
  STDMETHODIMP SupportsUncheckoutEx(int*) override;
  STDMETHODIMP QueryInfoEx(int count, const wchar_t* const* names, int32_t* statuses, void* results) override;
  STDMETHODIMP CheckinEx(int, const wchar_t* const*, const wchar_t*, void*, void*) override;
  STDMETHODIMP CheckoutEx(int, const wchar_t* const*, const wchar_t*, void*, void*) override;
  STDMETHODIMP UncheckoutEx(int, const wchar_t* const*, void*, void*) override;
  STDMETHODIMP RunScc() override;
  STDMETHODIMP CompareEntryWithFile(const wchar_t*, const wchar_t*, const wchar_t*, int32_t*) override;
  STDMETHODIMP MakeAnsiNameArray(int count, const wchar_t* const* names, char*** out) override;
  STDMETHODIMP FreeAnsiNameArray(int count, char** names) override;

  // The refresh queue's run (on the worker thread or the user-interface thread).
  HRESULT ProcessRefreshQueue();
  void RunRefreshQueue();
  RefreshQueue* Queue() { return queue_.get(); }
  // Queues a file for the next refresh: 0 added, 1 already pending.
  int EnqueueRefresh(const std::wstring& file);
  HRESULT AddFromScc(IKX_SourceControlHost* host);
  // The cache's time of day in minutes, for tests ("clock"): -1 follows the system clock.
  static void SetClock(int minutes);

  // What a source-control map reads of the settings.
  struct MapSettings {
    std::wstring localRoot, provider;
    int logLevel, refreshMinutes;
  };
  MapSettings MapSettingsOf() const;
  void Log(const wchar_t* text, int level, int mode);
  // The library's source-control block into the status cache (stale, with versions).
  HRESULT LoadMetadataBlock(const std::wstring& library);
  void LoadAllMetadataBlocks();
  // The controlled files directly in a folder, as the provider lists them.
  std::vector<std::wstring> ListFolderFiles(const std::wstring& folder);
  // An offline status file read into the status cache (the versions kept).
  HRESULT LoadStatusFile(const std::wstring& file) { return RestoreOfflineStatusCache(file, true); }

 private:
  friend unsigned __stdcall RefreshThread(void* engine);
  std::shared_ptr<SMS_Session> Session();
  void StartRefreshThread();
  void WriteLogHeader();
  void ReadProviderQuirks();
  void SetStateLocked(int state);
  HRESULT PlainOperation(int kind, int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                         long* fileOptions);
  // The names as the provider takes them (in real case for a case-sensitive provider).
  std::vector<std::string> ProviderNames(int count, const wchar_t* const* names);
  HRESULT RestoreOfflineStatusCache(const std::wstring& file, bool keepVersions);
  void ReleaseMaps();
  // The log and the session's copies of the settings, which a client may have changed.
  void TakeSettings();
  // The connection values into the workspace's settings and the settings object.
  void StoreConnection(const SMS_ConnectNames& names);
  HRESULT ResetForNewConnection();
  HRESULT BatchDiffByVersion(void* files, void* libraries, uint32_t* flags);
  // The provider's comparison of a local file: 1 the same, 2 different, -1 failed.
  int ProviderDiff(const wchar_t* file, bool deleteAfterwards, int mode);
  HRESULT ExtendedOperation(int kind, int count, const wchar_t* const* names, const wchar_t* comment, void* options,
                            int32_t* statuses, void* results);
  HRESULT ProbeExtended(int kind, int* supported);
  HRESULT ProviderStatus(int count, const wchar_t* const* names, uint32_t flags, int32_t* statuses,
                         wchar_t** libraryVersions, wchar_t** providerVersions);

  std::atomic<int> closing_{0};
  std::atomic<long> refs_{1};
  PropertiesObject* properties_;  // one reference
  Settings& settings_;            // the properties' values
  LogTarget log_;
  SessionHost sessionHost_;
  CKX_SccConnection connection_{0, nullptr};
  std::shared_ptr<SMS_Session> session_;
  std::map<std::wstring, CacheNode> cache_;
  std::unique_ptr<CaseNames> caseNames_;
  std::unique_ptr<RefreshQueue> queue_;
  CRITICAL_SECTION stateLock_;
  CRITICAL_SECTION queueDataLock_;
  HANDLE refreshHandle_ = nullptr;
  std::wstring workspace_, kxcFile_;
  std::atomic<uint16_t> progress_{0};
  int multiThreaded_ = 1, caseSensitive_ = 0, revisionMode_ = 1, multiCheckout_ = 0, checkoutNoLock_ = 0;
  int eventsCapable_ = 0, readyAnnouncement_ = 0;
  std::atomic<int> busy_{0};
  int32_t userValue_ = 0;
  std::vector<std::pair<std::wstring, IKX_SourceControlMap*>> maps_;  // by lower-case file, in order made
  bool mapsGone_ = false;  // from Disconnect to the next Connect: no maps are made or flushed
};

// Answered by the engine objects of this module: the object itself, without a reference.
inline constexpr IID IID_KxSourceControlEngine = {
    0x3B9F61C2, 0x7A44, 0x4C1E, {0x9E, 0x0B, 0x52, 0xD8, 0x6A, 0x13, 0xC4, 0x7F}};

// The map file of a described file: its last three characters made "kxg" after a "."
// fourth from the end, else ".kxg" appended; false for a name shorter than four.
// A library's source-control block ("~scc.dat": UTF-16 lines "ENTRY<TAB>VERSION"): the
// records in order; false when the library cannot be read.
bool ReadSccData(const std::wstring& library, std::vector<std::pair<std::wstring, std::wstring>>& records);
// Sets one entry's version in the block: 0, or -1 for a name or version the block's
// lines cannot hold or a failed write.
int SetEntryVersion(const std::wstring& library, const std::wstring& entry, const std::wstring& version);
// Removes the block: 0 (also when there was none), -1 when the library cannot be changed.
int ClearSccData(const std::wstring& library);
// The libraries of every target of the workspace model, full and in lower case, once each.
std::vector<std::wstring> WorkspaceLibraries();

bool MapFileName(const std::wstring& described, std::wstring& out);
HRESULT CreateMap(Engine* engine, IKcString* described, bool library, IKX_SourceControlMap** out);

}  // namespace kxscc
