// Opening and creating repositories, staging, committing and taking files out of the index
// or off the disk.
#include <cstdio>
#include <cstring>

#include "git_internal.h"

using namespace kxgit;

namespace {

struct ForwardPayload {
  PathCallback callback;
  void* userData;
};

int ForwardPathCallback(const char* path, const char* matched, void* payload) {
  auto* forward = static_cast<ForwardPayload*>(payload);
  if (forward->callback) forward->callback(path, matched, forward->userData);
  return 0;
}

// The relative paths of the caller's list; -1 for a null, empty or refused path.
int Collect(const char* repositoryPath, const char** paths, int count, bool skipDirectories, PathList& list) {
  for (int i = 0; i < count; ++i) {
    std::string relative;
    if (!paths || IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) return -1;
    if (skipDirectories && IsPlainDirectory(repositoryPath, relative)) continue;
    list.texts.push_back(relative);
  }
  return 0;
}

// A path with a wildcard matches what the pathspec selects, so it is never missing itself.
bool IsPattern(const std::string& path) { return path.find_first_of("*?[") != std::string::npos; }

// 0 when each of the paths is in the work tree, the index or HEAD; GIT_ENOTFOUND, with the
// error naming the first that is not, or the status read's error.
int CheckPresent(git_repository* repository, const PathList& list) {
  for (const std::string& path : list.texts) {
    if (IsPattern(path)) continue;
    unsigned status = 0;
    const int result = T().status_file(&status, repository, path.c_str());
    if (result == GIT_ENOTFOUND) {
      const std::string text = "The file " + path + " is neither in the work tree nor in the index.";
      F().error_set_str(GIT_ERROR_INVALID, text.c_str());
    }
    if (result < 0) return result;
  }
  return 0;
}

// True when the message holds something besides blanks.
bool HasText(const char* message) {
  for (const char* c = message; c && *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return true;
  return false;
}

bool FindMergeHead(const char* repositoryPath, std::string& path) {
  path = ReplaceAll(std::string(repositoryPath) + "MERGE_HEAD", "/", "\\");
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ReadMergeMessage(const std::string& file, std::string& message) {
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) return;
  char piece[1024];
  do {
    if (fgets(piece, sizeof piece, f)) message += piece;
    message += "\r\n";
  } while (!feof(f));
  fclose(f);
}

int OrdinaryCommit(git_repository* repository, git_index* index, git_signature* signature, const char* message,
                   git_commit* parent) {
  git_oid treeId, commitId;
  int result = T().index_write_tree(&treeId, index);
  if (result < 0) return result;
  git_tree* tree = nullptr;
  result = T().tree_lookup(&tree, repository, &treeId);
  if (result < 0) return result;
  const git_commit* parents[] = {parent};
  result = T().commit_create(&commitId, repository, "HEAD", signature, signature, "UTF - 8", message, tree,
                             parent ? 1 : 0, parents);
  F().tree_free(tree);
  return result;
}

int MergeCommit(git_repository* repository, git_index* index, git_signature* signature, const char* message) {
  git_reference *master = nullptr, *theirs = nullptr;
  git_commit *ours = nullptr, *their = nullptr;
  git_tree* tree = nullptr;
  git_oid treeId, commitId;
  int result = T().branch_lookup(&master, repository, "master", GIT_BRANCH_LOCAL);
  if (result >= 0) result = T().branch_lookup(&theirs, repository, "origin/master", GIT_BRANCH_REMOTE);
  if (result >= 0) result = T().commit_lookup(&ours, repository, T().reference_target(master));
  if (result >= 0) result = T().commit_lookup(&their, repository, T().reference_target(theirs));
  if (result >= 0) result = T().index_write_tree(&treeId, index);
  if (result >= 0) result = T().tree_lookup(&tree, repository, &treeId);
  if (result >= 0)
    result = F().commit_create_v(&commitId, repository, "HEAD", signature, signature, "UTF-8", message, tree, 2, ours,
                                 their);
  if (result == 0) F().repository_state_cleanup(repository);
  F().tree_free(tree);
  F().commit_free(ours);
  F().commit_free(their);
  F().reference_free(master);
  F().reference_free(theirs);
  return result;
}

}  // namespace

extern "C" {

int repository_open(git_repository** out, const char* path) {
  if (!T().repository_open || !out || IsEmpty(path)) return -1;
  git_repository* repository = nullptr;
  int result = T().repository_open(&repository, path);
  if (result < 0) return result;
  *out = repository;
  result = EnsureGlobalConfigFile();
  if (result != 0) return result;
  std::string helper;
  ReadCredentialHelper(repository, helper);
  SetHelperFlags(helper);
  return 0;
}

int create_local_repo(git_repository** out, const char* path) {
  if (!T().repository_init_ext || !out || IsEmpty(path)) return -1;
  git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
  options.flags = GIT_REPOSITORY_INIT_MKPATH;
  options.description = "create a bare repository";
  return T().repository_init_ext(out, path, &options);
}

void repository_close(git_repository* repository) {
  if (repository && T().repository_free) T().repository_free(repository);
}

int repository_free(git_repository* repository) {
  if (repository && T().repository_free2) T().repository_free2(repository);
  return 0;
}

int add(git_repository* repository, const char** paths, int count, PathCallback callback, void* userData) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().repository_index || !T().index_add_all || !repositoryPath) return -1;
  PathList list;
  if (Collect(repositoryPath, paths, count, true, list) != 0) return -1;
  int result = CheckPresent(repository, list);
  if (result < 0) return result;
  git_index* index = nullptr;
  result = T().repository_index(&index, repository);
  if (result < 0) return result;
  ForwardPayload forward{callback, userData};
  git_strarray array = list.Array();
  result = T().index_add_all(index, &array, GIT_INDEX_ADD_DEFAULT, ForwardPathCallback, &forward);
  if (result >= 0) result = T().index_write(index);
  T().index_free(index);
  return result;
}

int KxGitWrite(git_repository* repository, const char** outPaths, unsigned* outStatus, const char** paths, int count) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().repository_index || !repositoryPath) return -1;
  git_index* index = nullptr;
  int result = T().repository_index(&index, repository);
  if (result < 0) return result;
  for (int i = 0; i < count && result >= 0; ++i) {
    std::string relative;
    if (!paths || IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) {
      result = -1;
    } else if (!IsPlainDirectory(repositoryPath, relative)) {
      result = T().index_add_bypath(index, relative.c_str());
    }
  }
  if (result >= 0) result = T().index_write(index);
  for (int i = 0; i < count && result >= 0; ++i) {
    std::string relative;
    if (IsEmpty(paths[i]) || RelativePath(repositoryPath, paths[i], relative) != 0) {
      result = -1;
    } else if (!IsPlainDirectory(repositoryPath, relative)) {
      unsigned status = 0;
      result = T().status_file(&status, repository, relative.c_str());
      if (result >= 0) {
        if (outStatus) outStatus[i] = status;
        if (outPaths) outPaths[i] = paths[i];
      }
    }
  }
  T().index_free(index);
  return result < 0 ? result : 0;
}

int write_all(git_repository* repository) {
  if (!T().repository_index || !RepositoryPath(repository)) return -1;
  git_index* index = nullptr;
  int result = T().repository_index(&index, repository);
  if (result < 0) return result;
  result = T().index_write(index);
  T().index_free(index);
  return result;
}

int commit(git_repository* repository, const char** paths, int count, const char* message, PathCallback callback,
           void* userData) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().signature_default || !repositoryPath || !message) return -1;
  if (!HasText(message)) {
    F().error_set_str(GIT_ERROR_INVALID, "A commit needs a message.");
    return GIT_EINVALID;
  }
  git_signature* signature = nullptr;
  int result = T().signature_default(&signature, repository);
  if (result < 0) return result;
  git_reference* head = nullptr;
  git_commit* parent = nullptr;
  git_index* index = nullptr;
  PathList kept;
  result = T().repository_head(&head, repository);
  if (result == 0) {
    result = T().commit_lookup(&parent, repository, T().reference_target(head));
  } else if (result == GIT_EUNBORNBRANCH) {
    result = 0;
  }
  if (result >= 0) result = T().repository_index(&index, repository);
  if (result >= 0 && F().index_has_conflicts(index)) result = -13;
  if (result >= 0 && Collect(repositoryPath, paths, count, true, kept) != 0) result = -1;
  if (result >= 0) result = CheckPresent(repository, kept);
  if (result >= 0) {
    // A file deleted on disk leaves the index, so the commit records its deletion.
    for (const std::string& path : kept.texts) {
      unsigned status = 0;
      result = T().status_file(&status, repository, path.c_str());
      if (result < 0) break;
      result = (status & (GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED))
                   ? F().index_remove_bypath(index, path.c_str())
                   : T().index_add_bypath(index, path.c_str());
      if (result < 0) break;
      if (callback) callback(path.c_str(), path.c_str(), userData);
    }
    if (result >= 0) result = T().index_write(index);
  }
  if (result >= 0) {
    git_reference* tracking = nullptr;
    bool hasTracking = T().branch_lookup(&tracking, repository, "origin/master", GIT_BRANCH_REMOTE) == 0;
    F().reference_free(tracking);
    std::string mergeHead;
    if (FindMergeHead(repositoryPath, mergeHead) && hasTracking)
      result = MergeCommit(repository, index, signature, message);
    else result = OrdinaryCommit(repository, index, signature, message, parent);
  }
  if (index) T().index_free(index);
  F().commit_free(parent);
  F().reference_free(head);
  F().signature_free(signature);
  return result;
}

bool IsNeedMergeCommit(git_repository* repository, std::string& message) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!repositoryPath) return false;
  std::string mergeHead;
  if (!FindMergeHead(repositoryPath, mergeHead)) return false;
  ReadMergeMessage(ReplaceAll(std::string(repositoryPath) + "MERGE_MSG", "/", "\\"), message);
  return true;
}

int remove_dir(git_repository* repository, const char* directory) {
  if (!T().repository_index || !RepositoryPath(repository) || IsEmpty(directory)) return -1;
  git_index* index = nullptr;
  int result = T().repository_index(&index, repository);
  if (result < 0) return result;
  result = F().index_remove_directory(index, directory, 0);
  if (result >= 0) result = T().index_write(index);
  T().index_free(index);
  return result;
}

int git_remove(git_repository* repository, const char** paths, int count, bool keepFiles, PathCallback callback,
               void* userData) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!T().repository_index || !repositoryPath || !paths) return -1;
  PathList list;
  if (Collect(repositoryPath, paths, count, false, list) != 0) return -1;
  git_index* index = nullptr;
  int result = T().repository_index(&index, repository);
  if (result < 0) return result;
  ForwardPayload forward{callback, userData};
  git_strarray array = list.Array();
  result = F().index_remove_all(index, &array, ForwardPathCallback, &forward);
  if (result >= 0) result = T().index_write(index);
  T().index_free(index);
  if (result < 0 || keepFiles) return result < 0 ? result : 0;
  // Only what lies inside the work tree leaves the disk.
  for (const std::string& relative : list.texts) {
    const std::string path = AbsolutePath(repositoryPath, relative);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveTree(path) == 0 : DeleteFileA(path.c_str()) != 0;
    if (!removed) return -308;
  }
  return 0;
}

int remove_file(git_repository* repository, const char** paths, int count) {
  const char* repositoryPath = RepositoryPath(repository);
  if (!repositoryPath || !paths) return -1;
  PathList list;
  if (Collect(repositoryPath, paths, count, false, list) != 0) return -1;
  git_strarray array = list.Array();
  return F().reset_default(repository, nullptr, &array);
}

}  // extern "C"
