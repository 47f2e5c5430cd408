// kxgit's library-wide state and the helpers its operations share.
#pragma once

#include <git2.h>
#include <windows.h>
#include <wincred.h>

#include <string>
#include <vector>

#include "kxgit/kxgit.h"

namespace kxgit {

// A path or value buffer: at most 259 characters and the terminating zero.
constexpr size_t kBuffer = 260;
// A credentials file token or a Credential Manager target name longer than this is refused.
constexpr size_t kLongest = 1023;

// The libgit2 entries bound by name when the library is initialised.
struct Table {
  decltype(&::git_libgit2_init) libgit2_init;
  decltype(&::git_repository_open) repository_open;
  decltype(&::git_repository_path) repository_path;
  decltype(&::git_repository_free) repository_free;
  decltype(&::git_repository_index) repository_index;
  decltype(&::git_index_add_all) index_add_all;
  decltype(&::git_index_write) index_write;
  decltype(&::git_signature_default) signature_default;
  decltype(&::git_index_write_tree) index_write_tree;
  decltype(&::git_tree_lookup) tree_lookup;
  decltype(&::git_commit_create) commit_create;
  decltype(&::git_repository_head) repository_head;
  decltype(&::git_commit_lookup) commit_lookup;
  decltype(&::git_reference_target) reference_target;
  decltype(&::git_repository_init_ext) repository_init_ext;
  decltype(&::git_status_list_new) status_list_new;
  decltype(&::git_status_list_entrycount) status_list_entrycount;
  decltype(&::git_status_byindex) status_byindex;
  decltype(&::git_status_file) status_file;
  decltype(&::git_remote_push) remote_push;
  decltype(&::git_index_add_bypath) index_add_bypath;
  decltype(&::git_cred_userpass_plaintext_new) cred_userpass_plaintext_new;
  decltype(&::git_remote_create) remote_create;
  decltype(&::git_remote_lookup) remote_lookup;
  decltype(&::git_remote_connect) remote_connect;
  decltype(&::git_remote_create_anonymous) remote_create_anonymous;
  decltype(&::giterr_last) err_last;
  decltype(&::git_remote_disconnect) remote_disconnect;
  decltype(&::git_clone) clone;
  decltype(&::git_remote_fetch) remote_fetch;
  decltype(&::git_branch_lookup) branch_lookup;
  decltype(&::git_repository_set_head) repository_set_head;
  decltype(&::git_reference_name) reference_name;
  decltype(&::git_annotated_commit_from_ref) annotated_commit_from_ref;
  decltype(&::git_merge) merge;
  decltype(&::git_index_free) index_free;
  decltype(&::git_remote_free) remote_free;
  decltype(&::git_repository_free) repository_free2;
  decltype(&::git_libgit2_shutdown) libgit2_shutdown;
};

// The other libgit2 entries the operations call, bound by name right after the table, so
// that this library loads, and answers -1, where git2.dll is missing.
struct Functions {
  decltype(&::git_annotated_commit_free) annotated_commit_free;
  decltype(&::git_annotated_commit_id) annotated_commit_id;
  decltype(&::git_blob_filter) blob_filter;
  decltype(&::git_buf_dispose) buf_dispose;
  decltype(&::git_checkout_tree) checkout_tree;
  decltype(&::git_commit_create_v) commit_create_v;
  decltype(&::git_commit_free) commit_free;
  decltype(&::git_commit_tree) commit_tree;
  decltype(&::git_config_delete_entry) config_delete_entry;
  decltype(&::git_config_find_global) config_find_global;
  decltype(&::git_config_find_programdata) config_find_programdata;
  decltype(&::git_config_free) config_free;
  decltype(&::git_config_get_string_buf) config_get_string_buf;
  decltype(&::git_config_open_ondisk) config_open_ondisk;
  decltype(&::git_config_set_string) config_set_string;
  decltype(&::git_error_set_str) error_set_str;
  decltype(&::git_index_has_conflicts) index_has_conflicts;
  decltype(&::git_index_read) index_read;
  decltype(&::git_index_remove_all) index_remove_all;
  decltype(&::git_index_remove_bypath) index_remove_bypath;
  decltype(&::git_index_remove_directory) index_remove_directory;
  decltype(&::git_index_update_all) index_update_all;
  decltype(&::git_merge_analysis) merge_analysis;
  decltype(&::git_object_free) object_free;
  decltype(&::git_object_id) object_id;
  decltype(&::git_object_lookup) object_lookup;
  decltype(&::git_oid_fromstr) oid_fromstr;
  decltype(&::git_oid_tostr) oid_tostr;
  decltype(&::git_reference_create) reference_create;
  decltype(&::git_reference_free) reference_free;
  decltype(&::git_reference_lookup) reference_lookup;
  decltype(&::git_reference_set_target) reference_set_target;
  decltype(&::git_reference_symbolic_target) reference_symbolic_target;
  decltype(&::git_repository_config) repository_config;
  decltype(&::git_repository_state_cleanup) repository_state_cleanup;
  decltype(&::git_reset) reset;
  decltype(&::git_reset_default) reset_default;
  decltype(&::git_revparse_single) revparse_single;
  decltype(&::git_signature_free) signature_free;
  decltype(&::git_status_list_free) status_list_free;
  decltype(&::git_tree_entry_bypath) tree_entry_bypath;
  decltype(&::git_tree_entry_filemode) tree_entry_filemode;
  decltype(&::git_tree_entry_free) tree_entry_free;
  decltype(&::git_tree_entry_to_object) tree_entry_to_object;
  decltype(&::git_tree_free) tree_free;
};

struct State {
  HMODULE git2 = nullptr;
  Table table{};
  Functions functions{};
  // Why the last libgit_int bound nothing ("" after a successful one).
  std::string loadError;
  HMODULE advapi = nullptr;
  decltype(&::CredWriteW) credWrite = nullptr;
  decltype(&::CredEnumerateW) credEnumerate = nullptr;
  decltype(&::CredFree) credFree = nullptr;
  decltype(&::CredDeleteW) credDelete = nullptr;
  char user[kBuffer] = {};
  char password[kBuffer] = {};
  bool wincred = false, store = false, manager = false;
  unsigned cloneMark = 0;
  // Credential requests of the running network operation; a second one means the pair
  // offered first was rejected.
  int requests = 0;
  bool rejected = false;
  // What status_all handed out.
  git_status_list* statusAll = nullptr;
  std::vector<std::string> statusPaths;
  // The private scratch repository folder of remote_connect ("" when none).
  std::string scratch;
};
State& S();
inline const Table& T() { return S().table; }
inline const Functions& F() { return S().functions; }

// Copies at most kBuffer - 1 characters of text into a zero-filled remembered buffer.
void Remember(char (&buffer)[kBuffer], const char* text);
void Forget();
// The pair offered for this operation; also clears the request count.
void StartNetworkOperation();

// Path conventions over libgit2's repository path (the ".git/" folder).
const char* RepositoryPath(git_repository* repository);  // null when none
std::string WorkTree(const char* repositoryPath);        // without its trailing '/'
// 0 with the relative path, '/' separators; -1 for a path outside the work tree, one with
// ".." in it, or one longer than a buffer.
int RelativePath(const char* repositoryPath, const char* path, std::string& out);
bool IsPlainDirectory(const char* repositoryPath, const std::string& relative);
std::string AbsolutePath(const char* repositoryPath, const std::string& relative);
int RemoveTree(const std::string& path);
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
bool IsEmpty(const char* text);
// Copies a value into a caller's buffer of size bytes (without a terminating zero when it
// fills the buffer whole); size <= 0 copies nothing.
void CopyOut(char* buffer, int size, const std::string& value);
std::wstring Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const wchar_t* text, size_t length);
int EnsureGlobalConfigFile();
int UserProfile(std::string& out);  // 0, or -3 when unset or empty
std::string TempFolder();           // with its trailing backslash

// A path list for libgit2 that owns its texts.
struct PathList {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  git_strarray Array();
};

// Configuration and credential stores.
int ReadCredentialHelper(git_repository* repository, std::string& value);
void SetHelperFlags(const std::string& value);
int ReadOriginUrl(git_repository* repository, std::string& url);
int OpenConfig(git_repository* repository, git_config** out);  // the repository's or the global file
int SetConfig(git_repository* repository, const char* key, const char* value);
int GlobalHelperIsEmpty();  // 1 empty, 0 set, negative failure
std::wstring CredentialTargetName(const char* user, const char* url, bool includeUser);
int WriteWindowsCredential(const char* url, const char* user, const char* password, bool includeUser);
int ReadWindowsCredential(const char* url, std::string& user, std::string& password);
int DeleteWindowsCredential(const char* url);
int StoreFileCredential(const char* url, const char* user, const char* password);
int LookupFileCredential(const char* url, std::string& user, std::string& password);
int EraseFileCredential(const char* url, const char* user, const char* password);
int SupplyCredentials(git_credential** out, const char* url, const char* userFromUrl, unsigned allowed, void* payload);
// A failed network call's result: -301 authentication, -302 not found, else libgit2's.
int ClassifyRemoteError(int result, bool& authentication);
void EraseRemembered(const char* url);

// Checkout progress handed to a caller's CheckoutCallback.
struct CheckoutPayload {
  CheckoutCallback callback;
  void* userData;
  git_repository* repository;
};
void ReportCheckoutProgress(const char* path, size_t done, size_t total, void* payload);

}  // namespace kxgit
