// Talking to a Git server: clone, the remote record, the connection test, push and pull
// (fetch, then fast-forward or merge) on the one remote "origin" and branch "master".
#include <cstring>

#include "git_internal.h"

using namespace kxgit;

namespace {

struct ProgressPayload {
  ProgressCallback callback;
  void* userData;
};

int ReportCloneProgress(const git_indexer_progress* stats, void* payload) {
  auto* progress = static_cast<ProgressPayload*>(payload);
  if (!progress || !progress->callback) return 0;
  if (S().cloneMark < stats->total_objects) {
    S().cloneMark = stats->received_objects;
    progress->callback(stats->received_objects, stats->total_objects, progress->userData);
  }
  return 0;
}

int ReportPushProgress(unsigned current, unsigned total, size_t, void* payload) {
  auto* progress = static_cast<ProgressPayload*>(payload);
  if (progress && progress->callback && total) progress->callback(current, total, progress->userData);
  return 0;
}

// Remote names become configuration sections and reference folders.
bool SafeName(const char* name) { return !strpbrk(name, "\\/:") && !strstr(name, ".."); }

int FastForward(git_repository* repository, const git_oid* id, bool unborn) {
  git_reference* branch = nullptr;
  int result;
  if (unborn) {
    git_reference* head = nullptr;
    result = F().reference_lookup(&head, repository, "HEAD");
    if (result < 0) return result;
    result = F().reference_create(&branch, repository, F().reference_symbolic_target(head), id, 0, nullptr);
    F().reference_free(head);
  } else {
    result = T().repository_head(&branch, repository);
  }
  if (result < 0) return result;
  git_object* target = nullptr;
  result = F().object_lookup(&target, repository, id, GIT_OBJECT_COMMIT);
  if (result >= 0) {
    git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
    checkout.checkout_strategy = GIT_CHECKOUT_SAFE;
    result = F().checkout_tree(repository, target, &checkout);
  }
  git_reference* moved = nullptr;
  if (result >= 0) result = F().reference_set_target(&moved, branch, id, nullptr);
  F().reference_free(moved);
  F().object_free(target);
  F().reference_free(branch);
  return result < 0 ? result : 0;
}

std::string CurrentBranchName(git_repository* repository) {
  git_reference* head = nullptr;
  std::string name;
  if (F().reference_lookup(&head, repository, "HEAD") == 0) {
    const char* target = F().reference_symbolic_target(head);
    if (target && strrchr(target, '/')) name = strrchr(target, '/') + 1;
    F().reference_free(head);
  }
  return name;
}

int AnalyzePull(git_repository* repository, git_merge_analysis_t& analysis) {
  const std::string ref = "refs/remotes/origin/" + CurrentBranchName(repository);
  git_reference* tracking = nullptr;
  int result = F().reference_lookup(&tracking, repository, ref.c_str());
  if (result < 0) return result;  // no remote-tracking branch of that name: nothing to analyse
  git_annotated_commit* head = nullptr;
  result = T().annotated_commit_from_ref(&head, repository, tracking);
  git_merge_preference_t preference;
  const git_annotated_commit* heads[] = {head};
  if (result >= 0) result = F().merge_analysis(&analysis, &preference, repository, heads, 1);
  F().annotated_commit_free(head);
  F().reference_free(tracking);
  return result;
}

}  // namespace

void kxgit::ReportCheckoutProgress(const char* path, size_t done, size_t total, void* payload) {
  auto* checkout = static_cast<CheckoutPayload*>(payload);
  if (!checkout || !path || !checkout->callback) return;
  unsigned status = 0;
  if (checkout->repository && T().status_file(&status, checkout->repository, path) < 0) status = 0;
  checkout->callback(path, done, total, status, checkout->userData);
}

extern "C" {

int clone(git_repository** out, const char* url, const char* localPath, ProgressCallback callback, void* userData) {
  if (!T().clone || !out || IsEmpty(url) || IsEmpty(localPath)) return -1;
  ProgressPayload payload{callback, userData};
  git_clone_options options = GIT_CLONE_OPTIONS_INIT;
  options.checkout_opts.checkout_strategy = GIT_CHECKOUT_SAFE;
  options.fetch_opts.callbacks.credentials = SupplyCredentials;
  options.fetch_opts.callbacks.transfer_progress = ReportCloneProgress;
  options.fetch_opts.callbacks.payload = &payload;
  options.fetch_opts.update_fetchhead = 1;
  options.fetch_opts.proxy_opts.type = GIT_PROXY_AUTO;
  StartNetworkOperation();
  int result = T().clone(out, url, localPath, &options);
  if (result < 0) {
    bool authentication;
    result = ClassifyRemoteError(result, authentication);
  }
  return result;
}

int remote_create(git_remote** out, git_repository* repository, const char* name, const char* url) {
  if (!T().remote_create || !out || !repository || !name || IsEmpty(url) || !SafeName(name)) return -1;
  int result = T().remote_lookup(out, repository, name);
  if (result == GIT_ENOTFOUND) return T().remote_create(out, repository, name, url);
  return result;
}

int remote_lookup(git_remote** out, git_repository* repository, const char* name) {
  if (!T().remote_lookup || !out || !repository || !name || !SafeName(name)) return -1;
  return T().remote_lookup(out, repository, name);
}

int remote_delete() { return 0; }

int remote_connect(git_remote** out, const char* url, const char* user, const char* password) {
  State& s = S();
  if (!out || (IsEmpty(user) && IsEmpty(password)) || IsEmpty(url) || !s.table.remote_connect ||
      !s.table.remote_create_anonymous || !s.table.remote_lookup || !s.table.err_last)
    return -1;
  Remember(s.user, user);
  Remember(s.password, password);
  // A private scratch repository below the temporary folder's "kxscc", removed after use.
  if (!s.scratch.empty()) RemoveTree(s.scratch);
  const std::string base = TempFolder() + "kxscc";
  CreateDirectoryA(base.c_str(), nullptr);
  char unique[MAX_PATH + 1] = {};
  if (!GetTempFileNameA(base.c_str(), "con", 0, unique)) return -1;
  DeleteFileA(unique);
  s.scratch = unique;
  git_repository* scratch = nullptr;
  git_repository_init_options init = GIT_REPOSITORY_INIT_OPTIONS_INIT;
  init.flags = GIT_REPOSITORY_INIT_MKPATH;
  int result = T().repository_init_ext(&scratch, s.scratch.c_str(), &init);
  if (result < 0) {
    RemoveTree(s.scratch);
    s.scratch.clear();
    return result;
  }
  git_remote* remote = nullptr;
  if (T().remote_lookup(&remote, scratch, url) < 0) {
    result = T().remote_create_anonymous(&remote, scratch, url);
    if (result < 0) {
      T().repository_free(scratch);
      return result;
    }
  }
  *out = remote;
  git_remote_callbacks callbacks = GIT_REMOTE_CALLBACKS_INIT;
  callbacks.credentials = SupplyCredentials;
  git_proxy_options proxy = GIT_PROXY_OPTIONS_INIT;
  proxy.type = GIT_PROXY_AUTO;
  StartNetworkOperation();
  result = T().remote_connect(remote, GIT_DIRECTION_PUSH, &callbacks, &proxy, nullptr);
  if (result >= 0) {
    WriteWindowsCredential(url, s.user, s.password, s.wincred);
    // The user's own helper stays in place.
    int empty = GlobalHelperIsEmpty();
    result = empty < 0 ? empty : empty ? SetConfig(nullptr, "credential.helper", "manager") : 0;
    if (result >= 0) {
      if (empty) s.manager = true;
      if (s.store) StoreFileCredential(url, s.user, s.password);
      result = 0;
    }
  } else {
    bool authentication;
    result = ClassifyRemoteError(result, authentication);
    if (authentication) EraseRemembered(url);
  }
  T().repository_free(scratch);
  return result;
}

int remote_disconnect(git_remote* remote) {
  if (!T().remote_disconnect || !remote) return -1;
  int result = T().remote_disconnect(remote);
  if (result < 0) return result;
  if (S().scratch.empty()) return 0;
  result = RemoveTree(S().scratch);
  S().scratch.clear();
  return result;
}

int remote_free(git_remote* remote) {
  if (!remote || !T().remote_free) return 0;
  if (!S().scratch.empty()) RemoveTree(S().scratch);
  S().scratch.clear();
  T().remote_free(remote);
  return 0;
}

int push(git_repository* repository, const char* url, ProgressCallback callback, void* userData) {
  State& s = S();
  if (!s.table.remote_push || !s.table.remote_lookup || !s.table.err_last || !repository || IsEmpty(url)) return -1;
  git_remote* remote = nullptr;
  int result = remote_create(&remote, repository, "origin", url);
  if (result < 0) return result;
  std::string helper;
  ReadCredentialHelper(repository, helper);
  SetHelperFlags(helper);
  ProgressPayload payload{callback, userData};
  git_push_options options = GIT_PUSH_OPTIONS_INIT;
  options.callbacks.credentials = SupplyCredentials;
  options.callbacks.push_transfer_progress = ReportPushProgress;
  options.callbacks.payload = &payload;
  options.proxy_opts.type = GIT_PROXY_AUTO;
  char refspec[] = "refs/heads/master:refs/heads/master";
  char* refspecs[] = {refspec};
  git_strarray array{refspecs, 1};
  StartNetworkOperation();
  result = s.table.remote_push(remote, &array, &options);
  if (result >= 0) {
    if ((s.wincred || s.manager) && (*s.user || *s.password))
      WriteWindowsCredential(url, s.user, s.password, s.wincred);
    if (s.store) StoreFileCredential(url, s.user, s.password);
    result = 0;
  } else {
    bool authentication;
    result = ClassifyRemoteError(result, authentication);
    if (authentication) EraseRemembered(url);
  }
  s.table.remote_free(remote);
  return result;
}

int pull(git_repository* repository, const char** paths, int, CheckoutCallback callback, void* userData) {
  if (!T().repository_set_head || !T().remote_fetch || !T().branch_lookup || !T().reference_name || !repository ||
      !paths || IsEmpty(paths[0]) || !RepositoryPath(repository))
    return -1;
  git_remote* remote = nullptr;
  int result = T().remote_lookup(&remote, repository, "origin");
  if (result < 0) return result;
  git_fetch_options fetch = GIT_FETCH_OPTIONS_INIT;
  fetch.callbacks.credentials = SupplyCredentials;
  fetch.prune = GIT_FETCH_PRUNE;
  fetch.update_fetchhead = 1;
  fetch.proxy_opts.type = GIT_PROXY_AUTO;
  StartNetworkOperation();
  result = T().remote_fetch(remote, nullptr, &fetch, nullptr);
  T().remote_free(remote);
  if (result < 0) {
    bool authentication;
    return ClassifyRemoteError(result, authentication);
  }
  CheckoutPayload payload{callback, userData, repository};
  git_index* index = nullptr;
  git_reference *theirsRef = nullptr, *oursRef = nullptr;
  git_annotated_commit* theirsHead = nullptr;
  git_commit *theirs = nullptr, *ours = nullptr;
  git_signature* signature = nullptr;
  git_tree* tree = nullptr;
  git_merge_analysis_t analysis = GIT_MERGE_ANALYSIS_NONE;
  result = T().repository_index(&index, repository);
  if (result >= 0) result = T().branch_lookup(&theirsRef, repository, "origin/master", GIT_BRANCH_REMOTE);
  if (result >= 0) result = T().annotated_commit_from_ref(&theirsHead, repository, theirsRef);
  if (result >= 0) result = T().branch_lookup(&oursRef, repository, "master", GIT_BRANCH_LOCAL);
  if (result >= 0) result = T().commit_lookup(&theirs, repository, T().reference_target(theirsRef));
  if (result >= 0) result = T().commit_lookup(&ours, repository, T().reference_target(oursRef));
  if (result >= 0) result = F().index_read(index, 0);
  if (result >= 0) result = T().signature_default(&signature, repository);
  if (result >= 0 && AnalyzePull(repository, analysis) < 0) analysis = GIT_MERGE_ANALYSIS_NONE;
  if (result < 0) {
  } else if (analysis & GIT_MERGE_ANALYSIS_FASTFORWARD) {
    const git_oid* id = F().annotated_commit_id(theirsHead);
    result = id ? FastForward(repository, id, (analysis & GIT_MERGE_ANALYSIS_UNBORN) != 0) : -1;
    if (result >= 0) F().repository_state_cleanup(repository);
  } else if ((analysis & GIT_MERGE_ANALYSIS_NORMAL) || analysis == GIT_MERGE_ANALYSIS_NONE) {
    git_merge_options merge = GIT_MERGE_OPTIONS_INIT;
    merge.flags = GIT_MERGE_FIND_RENAMES;
    git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
    checkout.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_ALLOW_CONFLICTS;
    checkout.progress_cb = ReportCheckoutProgress;
    checkout.progress_payload = &payload;
    const git_annotated_commit* heads[] = {theirsHead};
    result = T().merge(repository, heads, 1, &merge, &checkout);
    if (result >= 0 && !F().index_has_conflicts(index)) {
      git_oid treeId, commitId;
      result = T().repository_set_head(repository, T().reference_name(oursRef));
      if (result >= 0) result = F().index_update_all(index, nullptr, nullptr, nullptr);
      if (result >= 0) result = T().index_write(index);
      if (result >= 0) result = T().index_write_tree(&treeId, index);
      if (result >= 0) result = T().tree_lookup(&tree, repository, &treeId);
      if (result >= 0) {
        std::string url;
        ReadOriginUrl(repository, url);
        const std::string message = "Merge branch 'master' of " + url;
        result = F().commit_create_v(&commitId, repository, "HEAD", signature, signature, "UTF-8", message.c_str(),
                                     tree, 2, ours, theirs);
        if (result >= 0) F().repository_state_cleanup(repository);
      }
    } else if (result >= 0) {
      result = 0;  // conflicts: the merge stays in progress
    }
  } else if (analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE) {
    F().repository_state_cleanup(repository);
    result = -307;
  } else {
    result = 0;
  }
  F().tree_free(tree);
  F().signature_free(signature);
  F().commit_free(theirs);
  F().commit_free(ours);
  F().annotated_commit_free(theirsHead);
  F().reference_free(theirsRef);
  F().reference_free(oursRef);
  if (index) T().index_free(index);
  return result < 0 ? result : 0;
}

}  // extern "C"
