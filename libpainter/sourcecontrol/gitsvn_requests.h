// What the engine's script functions ask of the outside Git and SVN module: the table the
// Git and SVN front end answers (gitsvn/srcctl_module.cpp defines GitSvnModule, so the
// table is there as soon as the module is linked, without a start-up call).
#pragma once

#include <optional>
#include <string>

namespace kxscc {

// The systems the module reports.
enum GitSvnSystem { kGitSvnSystemNone = 0, kGitSvnSystemSvn = 1, kGitSvnSystemGit = 2 };

struct GitSvnRequests {
  // The provider the module's settings name (its setting 0); false when the module does
  // not answer it.
  bool (*defaultProvider)(std::wstring& name);
  // The module's system (GitSvnSystem), nothing when the module is not available.
  std::optional<int> (*systemType)();
  // Tells the module the provider the workspace's settings now name.
  void (*switchProvider)(const wchar_t* provider);
};

const GitSvnRequests& GitSvnModule();

}  // namespace kxscc
