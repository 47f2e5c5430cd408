// kxgit.dll, the Git client over libgit2: the exported functions' types, for callers that
// bind them by name, and the status-list interface that status_list fills.
#pragma once

#include <cstddef>
#include <string>

// Callbacks; userData is handed back unchanged and their results are not used.
typedef int (*PathCallback)(const char* path, const char* second, void* userData);
// This callback carries only two counters and no path, so the receiver cannot tell which file is
// being handled. clone_fn and push_fn take this type.
typedef int (*ProgressCallback)(unsigned current, unsigned total, void* userData);
// pull_fn and revert_fn take this type, while add_fn, commit_fn, git_remove_fn and resolve_fn take
// PathCallback. The parameter lists differ, so one handler cannot serve both groups without an
// adapter.
typedef int (*CheckoutCallback)(const char* path, size_t done, size_t total, unsigned status, void* userData);

// One status result list; the caller keeps the index within 0 to GetCount() - 1.
class IGitStatusList {
 public:
  // Calls from the caller go through the virtual table of an object made inside the DLL, so the
  // order of these members is part of the binary contract. Inserting or reordering one here
  // without rebuilding kxgit.dll would make calls land on the wrong method.
  virtual ~IGitStatusList() {}
  virtual int GetCount() = 0;
  // The std::string comes back by value across the DLL boundary, so its memory can be allocated in
  // one module and released in the other. Both sides need the same standard library, build
  // settings and shared runtime heap.
  virtual std::string GetPath(int index) = 0;
  virtual unsigned GetStatus(int index) = 0;
  virtual int GetFlag(int index) = 0;
};

// Results: 0, a negative code of kxgit's or libgit2's, or a positive system error number.
enum KxGitResult {
  // Compare a result with 0 to detect failure: a test for negative values alone would take a
  // positive system error number such as 5 for success. The values -1, -3 and -13 equal libgit2's
  // own codes for a general error, not found and conflict, while those from -301 down lie outside
  // libgit2's range.
  KXGIT_FAILED = -1,
  KXGIT_NOT_FOUND = -3,
  KXGIT_CONFLICTS = -13,
  KXGIT_AUTHENTICATION = -301,
  KXGIT_NO_REPOSITORY = -302,
  KXGIT_NO_CREDENTIAL_MANAGER = -305,
  // This is negative like the failures, so a caller that reports each negative result as an error
  // must test for it first.
  KXGIT_NOTHING_TO_PULL = -307,
  KXGIT_DISK = -308,
};

// Repositories and remotes are libgit2's objects, opaque to the caller.
typedef void* KxGitRepository;
// Both handle types are plain void pointers, so the compiler accepts a remote where a repository
// is expected, and even the address of a handle in place of the handle.
typedef void* KxGitRemote;

// No calling convention is written in these types, so the compiler's default applies. On 32-bit
// x86 the caller's default must match the DLL's, and since functions are bound by name, a wrong
// parameter list is not caught at build time either.
typedef int (*libgit_int_fn)();
typedef int (*libgit_shutdown_fn)();
typedef const char* (*error_last_fn)();
typedef IGitStatusList* (*CreateStatusListObject_fn)();
// Takes back a list obtained through CreateStatusListObject_fn, so that the module that allocated
// it also destroys it.
typedef void (*DestoryStatusListObject_fn)(IGitStatusList* list);
typedef int (*repository_open_fn)(KxGitRepository* out, const char* path);
typedef void (*repository_close_fn)(KxGitRepository repository);
typedef int (*repository_free_fn)(KxGitRepository repository);
typedef int (*create_local_repo_fn)(KxGitRepository* out, const char* path);
typedef int (*add_fn)(KxGitRepository repository, const char** paths, int count, PathCallback callback, void* userData);
typedef int (*write_fn)(KxGitRepository repository, const char** outPaths, unsigned* outStatus, const char** paths,
                        int count);
typedef int (*write_all_fn)(KxGitRepository repository);
typedef int (*commit_fn)(KxGitRepository repository, const char** paths, int count, const char* message,
                         PathCallback callback, void* userData);
// The answer is a bool, so no KxGitResult code can be returned. The message is a std::string
// changed in place, under the same runtime rule as GetPath.
typedef bool (*IsNeedMergeCommit_fn)(KxGitRepository repository, std::string& message);
typedef int (*remove_dir_fn)(KxGitRepository repository, const char* directory);
typedef int (*git_remove_fn)(KxGitRepository repository, const char** paths, int count, bool keepFiles,
                             PathCallback callback, void* userData);
typedef int (*remove_file_fn)(KxGitRepository repository, const char** paths, int count);
typedef int (*clone_fn)(KxGitRepository* out, const char* url, const char* localPath, ProgressCallback callback,
                        void* userData);
typedef int (*remote_create_fn)(KxGitRemote* out, KxGitRepository repository, const char* name, const char* url);
typedef int (*remote_lookup_fn)(KxGitRemote* out, KxGitRepository repository, const char* name);
typedef int (*remote_delete_fn)();
typedef int (*remote_connect_fn)(KxGitRemote* out, const char* url, const char* user, const char* password);
// The handle is passed by value here and in remote_free_fn, so the caller's variable keeps its old
// value. After the free it must not be used again.
typedef int (*remote_disconnect_fn)(KxGitRemote remote);
typedef int (*remote_free_fn)(KxGitRemote remote);
typedef int (*push_fn)(KxGitRepository repository, const char* url, ProgressCallback callback, void* userData);
typedef int (*pull_fn)(KxGitRepository repository, const char** paths, int count, CheckoutCallback callback,
                       void* userData);
typedef int (*savecredconfig_fn)(KxGitRepository repository, const char* helper);
typedef int (*deletecredentry_fn)(KxGitRepository repository);
typedef int (*setproxy_fn)(KxGitRepository repository, const char* host, const char* port, const char* user,
                           const char* password);
// The password buffer holds 260 bytes.
typedef int (*getproxy_fn)(KxGitRepository repository, char* host, int hostSize, char* port, int portSize, char* user,
                           int userSize, char* password);
typedef int (*deleteporxyconfig_fn)(KxGitRepository repository);
typedef int (*savesignatureconfig_fn)(KxGitRepository repository, const char* name, const char* email);
// The e-mail buffer holds 260 bytes.
typedef int (*getsignatureconfig_fn)(KxGitRepository repository, char* name, int nameSize, char* email);
typedef int (*deletesignatureconfig_fn)(KxGitRepository repository);
typedef int (*setserverinfo_fn)(KxGitRepository repository, const char* url, const char* user, const char* password);
// The password buffer holds 260 bytes.
typedef int (*getserverinfo_fn)(KxGitRepository repository, char* url, int urlSize, char* user, int userSize,
                                char* password);
// outEntries receives libgit2's status entry records (first field: the status word); both
// arrays stay kxgit's until the next status_all or libgit_shutdown.
typedef int (*status_all_fn)(KxGitRepository repository, const void** outEntries, const char** outPaths);
// Results go into the caller's list object, whereas status_all_fn hands out arrays that kxgit
// owns.
typedef int (*status_list_fn)(KxGitRepository repository, const char** paths, int count, unsigned mask,
                              IGitStatusList* list);
typedef int (*status_select_fn)(KxGitRepository repository, const char** paths, int count, unsigned* outStatus);
// The output pointer comes before the path here, the reverse of status_select_fn.
typedef int (*status_sigle_fn)(KxGitRepository repository, unsigned* outStatus, const char* path);
// Needs only a status word and no repository, so it can be asked about a value already fetched.
typedef bool (*IsNeedRevert_fn)(unsigned status);
typedef bool (*IsCanShowDiff_fn)(KxGitRepository repository, const char* path);
typedef bool (*IsCanShowLog_fn)(KxGitRepository repository, const char* path);
typedef int (*resolve_fn)(KxGitRepository repository, const char** paths, int count, PathCallback callback,
                          void* userData);
typedef int (*revert_fn)(KxGitRepository repository, const char** paths, int count, CheckoutCallback callback,
                         void* userData);
typedef int (*GetBaseFileVision_fn)(KxGitRepository repository, const char* path, char* out);
typedef int (*GetBaseTempFilePath_fn)(KxGitRepository repository, const char* path, char* out);
