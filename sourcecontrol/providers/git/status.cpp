// File states: the four status queries, the questions that decide which commands apply,
// resolving, reverting and the committed version of a file for comparison.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "git_internal.h"

namespace kxgit {
void AppendStatusItem(IGitStatusList* list, const std::string& path, unsigned status);
}

using namespace kxgit;

namespace {

const git_diff_delta* EntryDelta(const git_status_entry* entry) {
  return entry->head_to_index ? entry->head_to_index : entry->index_to_workdir;
}

int ShortCommitId(git_repository* repository, git_object** head, char (&id)[8]) {
  if (!F().revparse_single) return -1;
  int result = F().revparse_single(head, repository, "HEAD^{commit}");
  if (result < 0) return result;
  char full[GIT_OID_HEXSZ + 1] = {};
  F().oid_tostr(full, sizeof full, F().object_id(*head));
  memcpy(id, full, 7);
  id[7] = 0;
  return 0;
}

// The first free "TortoiseGit\NAME-ID.NNNEXT" below the temporary folder.
std::string BaseTempFilePath(const char* shortId, const char* path, std::string& fileName) {
  const std::string temp = TempFolder();
  char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
  _splitpath(path, drive, folder, name, extension);
  fileName = std::string(name) + extension;
  char buffer[MAX_PATH * 2];
  snprintf(buffer, sizeof buffer, "%s\\TortoiseGit", temp.c_str());
  if (GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(buffer, nullptr)) return {};
  for (int i = 0;; ++i) {
    snprintf(buffer, sizeof buffer, "%sTortoiseGit\\%s-%s.%3.3x%s", temp.c_str(), name, shortId, i, extension);
    if (GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES || i == 1000) break;
  }
  return buffer;
}

bool StatusOf(git_repository* repository, const char* path, unsigned& status) {
  const char* repositoryPath = RepositoryPath(repository);
  std::string relative;
  if (!repositoryPath || !path || RelativePath(repositoryPath, path, relative) != 0) return false;
  return T().status_file(&status, repository, relative.c_str()) >= 0;
}

}  // namespace

extern "C" {

int status_all(git_repository* repository, const git_status_entry** outEntries, const char** outPaths) {
  State& s = S();
  if (!T().status_list_new || !T().status_list_entrycount || !T().status_byindex || !repository) return -1;
  git_status_options options = GIT_STATUS_OPTIONS_INIT;
  options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
  options.flags =
      GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX | GIT_STATUS_OPT_SORT_CASE_SENSITIVELY;
  git_status_list* list = nullptr;
  int result = T().status_list_new(&list, repository, &options);
  if (result < 0) return result;
  // What the last call handed out gives way to this one's.
  if (s.statusAll) F().status_list_free(s.statusAll);
  s.statusAll = list;
  const size_t count = T().status_list_entrycount(list);
  s.statusPaths.assign(count, std::string());
  for (size_t i = 0; i < count; ++i) {
    const git_status_entry* entry = T().status_byindex(list, i);
    const git_diff_delta* delta = EntryDelta(entry);
    std::string path;
    if (delta) {
      const char* oldPath = delta->old_file.path;
      const char* newPath = delta->new_file.path;
      path = oldPath ? oldPath : "";
      if (oldPath && newPath && strcmp(oldPath, newPath) != 0) path += std::string("->") + newPath;
    }
    s.statusPaths[i] = path;
    if (outEntries) outEntries[i] = entry;
  }
  for (size_t i = 0; i < count; ++i)
    if (outPaths) outPaths[i] = s.statusPaths[i].c_str();
  return 0;
}

int status_list(git_repository* repository, const char** paths, int count, unsigned mask, IGitStatusList* list) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().status_list_new || !repositoryPath || !paths || !list) return -1;
  PathList pathList;
  for (int i = 0; i < count; ++i) {
    std::string relative;
    if (IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) return -1;
    pathList.texts.push_back(relative);
  }
  git_status_options options = GIT_STATUS_OPTIONS_INIT;
  options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
  options.flags = GIT_STATUS_OPT_EXCLUDE_SUBMODULES | GIT_STATUS_OPT_UPDATE_INDEX;
  options.pathspec = pathList.Array();
  git_status_list* statuses = nullptr;
  int result = T().status_list_new(&statuses, repository, &options);
  if (result < 0) return result;
  const size_t n = T().status_list_entrycount(statuses);
  for (size_t i = 0; i < n; ++i) {
    const git_status_entry* entry = T().status_byindex(statuses, i);
    if (!(entry->status & mask)) continue;
    const git_diff_delta* delta = EntryDelta(entry);
    if (!delta) continue;
    const char* oldPath = delta->old_file.path;
    const char* newPath = delta->new_file.path;
    const char* path = oldPath && newPath && strcmp(oldPath, newPath) != 0 ? newPath : (oldPath ? oldPath : newPath);
    if (!path) continue;
    AppendStatusItem(list, ReplaceAll(AbsolutePath(repositoryPath, path), "/", "\\"), entry->status);
  }
  F().status_list_free(statuses);
  return 0;
}

int status_select(git_repository* repository, const char** paths, int count, unsigned* outStatus) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().status_file || !repositoryPath || count <= 0 || !paths || !outStatus) return -1;
  int result = -1;
  for (int i = 0; i < count; ++i) {
    std::string relative;
    if (IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) return -1;
    if (IsPlainDirectory(repositoryPath, relative)) continue;
    unsigned status = 0;
    result = T().status_file(&status, repository, relative.c_str());
    if (result < 0) return result;
    outStatus[i] = status == 0x84 ? 0x4u : status;
  }
  return result;
}

int status_sigle(git_repository* repository, unsigned* outStatus, const char* path) {
  const char* repositoryPath = RepositoryPath(repository);
  std::string relative;
  if (!T().status_file || !repositoryPath || IsEmpty(path) || !outStatus) return -1;
  if (RelativePath(repositoryPath, path, relative) != 0) return -1;
  if (IsPlainDirectory(repositoryPath, relative)) return 0;
  return T().status_file(outStatus, repository, relative.c_str());
}

bool IsNeedRevert(unsigned status) { return (status & 0xCB07) != 0; }

bool IsCanShowDiff(git_repository* repository, const char* path) {
  unsigned status = 0;
  return repository && path && StatusOf(repository, path, status) && (status & 0xC102);
}

bool IsCanShowLog(git_repository* repository, const char* path) {
  if (!repository || !path) return false;
  char drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
  _splitpath(path, drive, folder, name, extension);
  if (!strcmp(extension, ".kxl")) return true;
  unsigned status = 0;
  if (!StatusOf(repository, path, status)) return false;
  return status == 0 || (status & 0xC102);
}

int resolve(git_repository* repository, const char** paths, int count, PathCallback callback, void* userData) {
  if (!repository || !paths || (count > 0 && IsEmpty(paths[0]))) return -1;
  git_index* index = nullptr;
  int result = T().repository_index(&index, repository);
  if (result < 0) return result;
  const char* repositoryPath = RepositoryPath(repository);
  if (!repositoryPath) result = -1;
  for (int i = 0; i < count && result >= 0; ++i) {
    std::string relative;
    if (IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) {
      result = -1;
      break;
    }
    if (IsPlainDirectory(repositoryPath, relative)) continue;
    result = T().index_add_bypath(index, relative.c_str());
    if (result < 0) break;
    if (callback) callback(relative.c_str(), relative.c_str(), userData);
  }
  if (result >= 0) result = T().index_write(index);
  T().index_free(index);
  return result;
}

int revert(git_repository* repository, const char** paths, int count, CheckoutCallback callback, void* userData) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!repositoryPath) return -1;
  int result = 0;
  PathList list;
  for (int i = 0; i < count; ++i) {
    std::string relative;
    if (!paths || IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) {
      result = -1;
      break;
    }
    if (!IsPlainDirectory(repositoryPath, relative)) list.texts.push_back(relative);
  }
  if (list.texts.empty()) return result;
  git_object* head = nullptr;
  result = F().revparse_single(&head, repository, "HEAD^{commit}");
  if (result < 0) return result;
  char text[GIT_OID_HEXSZ + 1] = {};
  F().oid_tostr(text, sizeof text, F().object_id(head));
  git_oid id;
  git_commit* target = nullptr;
  result = F().oid_fromstr(&id, text);
  if (result >= 0) result = T().commit_lookup(&target, repository, &id);
  if (result >= 0) {
    CheckoutPayload payload{callback, userData, nullptr};
    git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
    checkout.checkout_strategy = GIT_CHECKOUT_SAFE;
    checkout.paths = list.Array();
    checkout.progress_cb = ReportCheckoutProgress;
    checkout.progress_payload = &payload;
    result = F().reset(repository, reinterpret_cast<git_object*>(target), GIT_RESET_HARD, &checkout);
  }
  F().commit_free(target);
  F().object_free(head);
  return result;
}

int GetBaseFileVision(git_repository* repository, const char*, char* out) {
  if (!repository || !out) return -1;
  git_object* head = nullptr;
  char id[8];
  int result = ShortCommitId(repository, &head, id);
  if (result >= 0) memcpy(out, id, 7);
  F().object_free(head);
  return result;
}

int GetBaseTempFilePath(git_repository* repository, const char* path, char* out) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!repositoryPath || IsEmpty(path) || !out) return -1;
  git_object* head = nullptr;
  git_commit* commit = nullptr;
  git_tree* tree = nullptr;
  git_tree_entry* entry = nullptr;
  git_object* object = nullptr;
  git_buf content = GIT_BUF_INIT;
  char id[8] = {};
  std::string relative, fileName, temp;
  int result = ShortCommitId(repository, &head, id);
  if (result >= 0) result = T().commit_lookup(&commit, repository, F().object_id(head));
  if (result >= 0) result = F().commit_tree(&tree, commit);
  if (result >= 0) {
    temp = BaseTempFilePath(id, path, fileName);
    if (temp.empty() || temp.size() >= kBuffer || RelativePath(repositoryPath, path, relative) != 0) result = -1;
  }
  if (result >= 0) result = F().tree_entry_bypath(&entry, tree, relative.c_str());
  if (result >= 0 && F().tree_entry_filemode(entry) == GIT_FILEMODE_COMMIT) {
    F().error_set_str(GIT_ERROR_NONE, "The requested object is a submodule and not a file.");
    result = -1;
  }
  if (result >= 0) result = F().tree_entry_to_object(&object, repository, entry);
  if (result >= 0) {
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
      F().error_set_str(GIT_ERROR_OS, "Could not open file.");
      result = -1;
    } else {
      git_blob_filter_options filter = GIT_BLOB_FILTER_OPTIONS_INIT;
      filter.flags &= ~GIT_BLOB_FILTER_CHECK_FOR_BINARY;
      result = F().blob_filter(&content, reinterpret_cast<git_blob*>(object), fileName.c_str(), &filter);
      if (result >= 0 && fwrite(content.ptr, 1, content.size, f) < content.size) {
        F().error_set_str(GIT_ERROR_OS, "Could not write to file.");
        result = -1;
      }
      fclose(f);
      if (result >= 0) memcpy(out, temp.data(), temp.size());
    }
  }
  F().buf_dispose(&content);
  F().object_free(object);
  F().tree_entry_free(entry);
  F().tree_free(tree);
  F().commit_free(commit);
  F().object_free(head);
  return result < 0 ? result : 0;
}

}  // extern "C"
