// The importer object: the libraries of a workspace or a target as its files name them.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "front_end.h"

namespace SourceControlNS {

namespace {

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The target's library list, then its application library, to the callback; false when
// the target file is missing or cannot be read.
bool ReportTarget(const std::wstring& target, LibraryProc callback) {
  if (target.empty() || !FileExists(target)) return false;
  std::wstring application, applicationLibrary;
  std::vector<std::wstring> libraries;
  if (!ReadTargetFile(target.c_str(), application, applicationLibrary, libraries)) return false;
  libraries.push_back(applicationLibrary);
  for (const std::wstring& library : libraries) callback(library.c_str(), L"");
  return true;
}

class CSourceControlCompiler final : public ISourceControlCompiler {
 public:
  long ExportLibrary(const wchar_t*, const wchar_t*, int32_t*, long) override { return 0; }
  long SyncFromSources(void*, long, const wchar_t*, const wchar_t*) override { return 1; }
  long ExportObject(const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int32_t*, unsigned char, long) override {
    return 0;
  }
  long ImportObject(const wchar_t*, const wchar_t*, int32_t*, void*, const wchar_t*) override { return 0; }
  long GetObjectSource(const wchar_t*, const wchar_t*, wchar_t** text, int32_t*, int32_t*) override {
    if (text) *text = nullptr;
    return 0;
  }
  long EnumWorkspaceLibraries(const wchar_t* workspace, LibraryProc callback) override {
    if (!workspace || !callback) return 0;
    std::vector<std::wstring> targets;
    if (!ReadWorkspaceTargets(workspace, targets)) return 0;
    for (const std::wstring& target : targets) ReportTarget(target, callback);
    return 1;
  }
  long EnumTargetLibraries(const wchar_t* target, LibraryProc callback) override {
    if (!target || !callback) return 0;
    return ReportTarget(target, callback) ? 1 : 0;
  }
  long EnumLibraryObjects(const wchar_t*, ObjectProc, void*) override { return 0; }
  long GetObjectInfo(const wchar_t*, const wchar_t*, int32_t*, int32_t*, int32_t*) override { return 0; }
  void Destroy() override { delete this; }
};

}  // namespace

ISourceControlCompiler* NewSourceControlCompiler() { return new (std::nothrow) CSourceControlCompiler(); }

}  // namespace SourceControlNS
