// The assembly settings record: its defaults, its lists, the model it builds and owns, the
// object list text, and the escaping of descriptions.
#include "settings/as_settings.h"

#include <string>

#include "kxsystem.h"
#include "model/as_model.h"

namespace {

// Keeps the settings of an assembly project together with the information model behind them.
// Initialize builds that model, copies its library names and prunes it. Selections are then made
// in the model itself: HasAnySelection recomputes the used types from them, and
// BuildObjectListText writes out what that computation left. HasAnySelection therefore has to run
// after a selection changes and before the list text is built. The two description functions at
// the end use none of this state.
void ReleaseAll(ASStringList& list) { ASStringList().swap(list); }

std::wstring Of(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

}  // namespace

NVOAssSettings::NVOAssSettings()
    : targetFile(L""),
      tempFolder(L""),
      appName(L""),
      logFileName(L"DeployLog.txt"),
      Namespace(L""),
      targetRelName(L""),
      SetupFileName(L""),
      AssemblyFileName(L".dll"),
      productName(L""),
      companyName(L""),
      description(L""),
      copyright(L""),
      productVersionText(L"1.0.0.1"),
      fileVersionText(L"1.0.0.1"),
      StrongnameKeyfile(L""),
      KeyContainerName(L"") {
  // The numbered versions are set apart from the version texts above; nothing here derives one
  // from the other.
  SetDefaultNumberedVersion(&assemblyVersion);
  SetDefaultNumberedVersion(&productVersion);
  SetDefaultNumberedVersion(&fileVersion);
}

NVOAssSettings::~NVOAssSettings() { SetModel(nullptr); }

void NVOAssSettings::Initialize(SyIdeContext* ideContext) {
  context = ideContext;
  // The new model is built before SetModel frees the previous one, so a second call briefly holds
  // both.
  SetModel(BuildNVOsInfo(ideContext));
  ClearKXLibraryFiles();
  if (!nvoInfo) return;
  // Walks all of kxls and not just the first kxlCount records, so libraries without objects or
  // structures are listed too.
  for (const KXLInfo& library : nvoInfo->kxls) KXLibraryFiles.push_back(library.libraryName);
  PruneNVOsInfo(nvoInfo);
}

void NVOAssSettings::SetApplicationDefaults(const wchar_t* applicationName) {
  const std::wstring name = applicationName ? applicationName : L"";
  appName.AssignText(nullptr, name.c_str());
  Namespace.AssignText(nullptr, name.c_str());
  SetupFileName.AssignText(nullptr, L"");
  AssemblyFileName.AssignText(nullptr, (name + L".dll").c_str());
  supportedTypesOnly = 0;
}

void NVOAssSettings::ClearResourceFiles() {
  ReleaseAll(ResourceFiles);
  ReleaseAll(resourceFolders);
  // Swapping with an empty temporary gives back the storage as well, which clear() would keep.
  std::vector<int32_t>().swap(resourceSubfolders);
}

void NVOAssSettings::ClearAssemblyFiles() { ReleaseAll(AssemblyFiles); }
void NVOAssSettings::ClearKXLibraryFiles() { ReleaseAll(KXLibraryFiles); }
void NVOAssSettings::ClearWin32DllFiles() { ReleaseAll(Win32DllFiles); }
void NVOAssSettings::ClearPostBuildCmdLines() { ReleaseAll(PostBuildCmdLines); }
void NVOAssSettings::ClearPostBuildRCmdLines() { ReleaseAll(PostBuildRCmdLines); }

void NVOAssSettings::SetModel(NVOsInfo* model) {
  // Without this test, passing the current model again would free it and then keep the dangling
  // pointer.
  if (nvoInfo == model) return;
  FreeNVOsInfo(nvoInfo);
  nvoInfo = model;
}

bool NVOAssSettings::HasAnySelection() {
  if (!nvoInfo) return false;
  ComputeUsedTypes(nvoInfo);
  for (int32_t i = 0; i < nvoInfo->kxlCount && i < static_cast<int32_t>(nvoInfo->kxls.size()); ++i)
    for (const NVOInfo& nvo : nvoInfo->kxls[i].nvos)
      if (IsNVOInUse(nvo) || CountSelectedFuncs(&nvo) > 0) return true;
  return false;
}

void NVOAssSettings::BuildObjectListText(CKX_String* text) const {
  if (!text || !nvoInfo) return;
  std::wstring out;
  for (int32_t i = 0; i < nvoInfo->kxlCount && i < static_cast<int32_t>(nvoInfo->kxls.size()); ++i) {
    for (const NVOInfo& nvo : nvoInfo->kxls[i].nvos) {
      if (!IsNVOInUse(nvo)) continue;
      // Four fixed columns, then three per function in use. A stored description holds no bar or
      // line break, so it cannot shift the columns.
      out += Of(nvo.name) + L"|" + Of(nvo.className) + L"|" + Of(nvo.description) + L"|Functions";
      for (const FuncInfo& function : nvo.funcs) {
        if (!IsFuncInUse(function)) continue;
        out += L"|" + Of(function.name) + L":" + Of(function.signature) + L"|" + Of(function.messageName) + L"|" +
               Of(function.description);
      }
      out += L"\n";
    }
  }
  for (const std::wstring& structure : nvoInfo->usedStructures) out += structure + L"|" + structure + L"\n";
  if (out.empty()) return;
  text->ConcatInPlace(nullptr, CKX_String(out.c_str()));
}

std::wstring AsEscapeDescription(const std::wstring& typed) {
  std::wstring out;
  out.reserve(typed.size() + 8);
  for (size_t i = 0; i < typed.size(); ++i) {
    const wchar_t c = typed[i];
    if (c == L'\\') {
      // The backslash needs a code of its own: a typed "\1" is stored as "\01" and comes back as
      // "\1", not as a bar.
      out += L"\\0";
    } else if (c == L'\r' && i + 1 < typed.size() && typed[i + 1] == L'\n') {
      out += L"\\2";
      // Skips the LF of the pair, which would otherwise add a "\3" after the "\2".
      ++i;
    } else if (c == L'\n') {
      out += L"\\3";
    } else if (c == L'\r') {
      out += L"\\4";
    } else if (c == L'|') {
      out += L"\\1";
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring AsUnescapeDescription(const std::wstring& stored) {
  std::wstring out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const wchar_t c = stored[i];
    // A backslash at the very end gets a null as its next character, matches no case and is kept.
    const wchar_t next = i + 1 < stored.size() ? stored[i + 1] : L'\0';
    const wchar_t* replacement = nullptr;
    if (c == L'\\') {
      switch (next) {
        case L'0':
          replacement = L"\\";
          break;
        case L'1':
          replacement = L"|";
          break;
        case L'2':
          replacement = L"\r\n";
          break;
        case L'3':
          replacement = L"\n";
          break;
        case L'4':
          replacement = L"\r";
          break;
        default:
          break;
      }
    }
    if (replacement) {
      out += replacement;
      // Steps over the digit, so "\01" yields a backslash and then a plain 1; replaced text is not
      // scanned again.
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}
