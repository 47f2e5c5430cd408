// The assembly project text: LoadProject and SaveProject over the project entry's stream,
// one typed line per key in one fixed order (UTF-16, no byte-order mark, CR LF). Paths are
// stored relative to the project folder; descriptions travel in their escaped form after a
// "|" behind the class name or the method name.
#include <cwchar>
#include <string>
#include <vector>

#include "generator/as_generator.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_project_text.h"
#include "model/as_model.h"

namespace {

using kxmg::Absolute;
using kxmg::ProjectReader;
using kxmg::ProjectWriter;
using kxmg::Relative;
using kxmg::RelativeList;

// NAME, then "|" and the description when there is one.
std::wstring Joined(const CKX_String& name, const CKX_String& description) {
  std::wstring text = TextOf(name);
  const std::wstring more = TextOf(description);
  if (!more.empty()) text += L"|" + more;
  return text;
}

// A stored "NAME|DESCRIPTION" split at "|", empty parts skipped: the first part is the name,
// the second the description.
void Split(const std::wstring& text, CKX_String* name, CKX_String* description) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find(L'|', start);
    if (bar == std::wstring::npos) bar = text.size();
    if (bar > start) parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  name->AssignText(nullptr, parts.size() > 0 ? parts[0].c_str() : L"");
  description->AssignText(nullptr, parts.size() > 1 ? parts[1].c_str() : L"");
}

// One object entry with its functions, read into a saved record.
bool ReadObjectEntry(ProjectReader& reader, const wchar_t* folder, NVOInfo* saved) {
  std::wstring name, library, className, space;
  int32_t inherited = 0, functions = 0;
  if (!reader.String(L"NVOName", &name) || !reader.String(L"KXLName", &library) ||
      !reader.String(L"ClassName", &className) || !reader.String(L"TargetNameSpace", &space) ||
      !reader.Flag(L"IncludeInheritedFunction", &inherited) || !reader.Int(L"FunctionCount", &functions))
    return false;
  if (functions < 0) return false;
  saved->name = CKX_String(name.c_str());
  saved->libraryName = CKX_String(Absolute(library, folder).c_str());
  Split(className, &saved->className, &saved->description);
  for (int32_t f = 0; f < functions; ++f) {
    FuncInfo function;
    std::wstring functionName, signature, message;
    if (!reader.String(L"FunctionName", &functionName) || !reader.String(L"FunctionSignature", &signature) ||
        !reader.String(L"FunctionMessageName", &message))
      return false;
    function.name = CKX_String(functionName.c_str());
    function.signature = CKX_String(signature.c_str());
    Split(message, &function.messageName, &function.description);
    function.selected = 1;
    saved->funcs.push_back(std::move(function));
  }
  saved->funcCount = static_cast<int32_t>(saved->funcs.size());
  return true;
}

void StoreList(ASStringList& list, const std::vector<std::wstring>& items, const wchar_t* folder) {
  for (const std::wstring& item : items) list.push_back(CKX_String(Absolute(item, folder).c_str()));
}

}  // namespace

HRESULT __stdcall KXINVOAssGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  uint32_t size = 0;
  if (FAILED(stream->GetSize(&size))) return KX_GEN_FAIL;
  std::vector<wchar_t> buffer;
  try {
    buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
  } catch (const std::bad_alloc&) {
    return KX_GEN_FAIL;
  }
  uint32_t read = 0;
  if (size && FAILED(stream->Read(buffer.data(), size, &read))) return KX_GEN_FAIL;
  if (read > size) read = size;
  buffer[read / sizeof(wchar_t)] = L'\0';

  const wchar_t* folder = m_targetFolder;
  NVOAssSettings& s = m_settings;
  // The signing keys keep these values when they cannot be read.
  s.SignAssembly = 0;
  s.DelaySignOnly = 0;
  s.AllowPartiallyTrustedCallers = 0;
  s.StrongnameKeyfile.AssignText(nullptr, L"");
  s.KeyContainerName.AssignText(nullptr, L"");

  ProjectReader reader(buffer.data());
  std::wstring text;
  int32_t flag = 0;
  if (reader.String(L"Namespace", &text)) s.Namespace.AssignText(nullptr, text.c_str());
  if (reader.String(L"AssemblyFileName", &text)) s.AssemblyFileName.AssignText(nullptr, text.c_str());
  if (reader.Flag(L"IgnoreUnsupportedFeatures", &flag)) s.useNullableTypes = flag;
  reader.Flag(L"BuildSetupFile", &flag);  // always 1; not used
  if (reader.String(L"SetupFileName", &text)) s.SetupFileName.AssignText(nullptr, Absolute(text, folder).c_str());
  std::vector<std::wstring> items;
  if (reader.List(L"ResourceFiles", &items)) {
    s.ClearResourceFiles();
    for (const std::wstring& item : items) {
      const size_t star = item.find(L'*');
      const std::wstring path = Absolute(star == std::wstring::npos ? item : item.substr(0, star), folder);
      const bool subfolders = star == std::wstring::npos || star + 1 >= item.size() || item[star + 1] != L'0';
      s.ResourceFiles.push_back(CKX_String(path.c_str()));
      s.resourceSubfolders.push_back(subfolders ? 1 : 0);
    }
  }
  if (reader.List(L"AssemblyFiles", &items)) {
    s.ClearAssemblyFiles();
    StoreList(s.AssemblyFiles, items, folder);
  }
  if (reader.List(L"KXLibraryFiles", &items) && !items.empty()) {
    s.ClearKXLibraryFiles();
    StoreList(s.KXLibraryFiles, items, folder);
  }
  if (reader.List(L"Win32DllFiles", &items)) {
    s.ClearWin32DllFiles();
    StoreList(s.Win32DllFiles, items, folder);
  }
  int32_t objects = 0;
  if (reader.Int(L"NVOSetting", &objects)) {
    for (int32_t o = 0; o < objects; ++o) {
      NVOInfo saved;
      if (!ReadObjectEntry(reader, folder, &saved)) break;
      if (s.nvoInfo) ApplySavedNVO(s.nvoInfo, saved);
    }
  }
  if (reader.Flag(L"DebugBuild", &flag)) s.DebugBuild = flag;
  if (reader.Flag(L"EnableDebugSymbol", &flag)) s.EnableDebugSymbol = flag;
  kxmg::ReadPostBuildAndVersion(reader, s);
  kxmg::ReadSigning(reader, folder, s);
  const HRESULT result = reader.ok() ? 0 : KX_GEN_FAIL;
  buffer.clear();
  ResetRunSettings();
  LoadRunSettings(stream);
  // A project read only in part stays a failure, whatever the sheet answers.
  if (m_propertySheet && result == 0) return OpenPropertySheet();
  return result;
}

HRESULT __stdcall KXINVOAssGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  const wchar_t* folder = m_targetFolder;
  NVOAssSettings& s = m_settings;
  ProjectWriter writer(stream);
  writer.String(L"Namespace", TextOf(s.Namespace));
  writer.String(L"AssemblyFileName", Relative(TextOf(s.AssemblyFileName), folder));
  writer.Flag(L"IgnoreUnsupportedFeatures", s.useNullableTypes);
  writer.Flag(L"BuildSetupFile", 1);
  writer.String(L"SetupFileName", Relative(TextOf(s.SetupFileName), folder));
  std::vector<CKX_String> resources;
  for (size_t i = 0; i < s.ResourceFiles.size(); ++i) {
    const std::wstring stored = TextOf(s.ResourceFiles[i]);
    std::wstring item = Relative(stored, folder);
    if (item.size() > 520) item.resize(520);
    if (!stored.empty() && stored.back() == L'\\') {
      const bool subfolders = i >= s.resourceSubfolders.size() || s.resourceSubfolders[i] != 0;
      item += subfolders ? L"*1" : L"*0";
    }
    resources.push_back(CKX_String(item.c_str()));
  }
  writer.List(L"ResourceFiles", resources);
  writer.List(L"AssemblyFiles", RelativeList(s.AssemblyFiles, folder));
  writer.List(L"KXLibraryFiles", RelativeList(s.KXLibraryFiles, folder));
  writer.List(L"Win32DllFiles", RelativeList(s.Win32DllFiles, folder));
  writer.Int(L"NVOSetting", s.nvoInfo ? CountNVOs(s.nvoInfo) : 0);
  if (s.nvoInfo) {
    for (int32_t l = 0; l < s.nvoInfo->kxlCount && l < static_cast<int32_t>(s.nvoInfo->kxls.size()); ++l) {
      const KXLInfo& library = s.nvoInfo->kxls[l];
      for (const NVOInfo& nvo : library.nvos) {
        writer.String(L"NVOName", TextOf(nvo.name));
        writer.String(L"KXLName", Relative(TextOf(library.libraryName), folder));
        writer.String(L"ClassName", Joined(nvo.className, nvo.description));
        writer.String(L"TargetNameSpace", L"");
        writer.Flag(L"IncludeInheritedFunction", 1);
        writer.Int(L"FunctionCount", CountSelectedFuncs(&nvo));
        for (const FuncInfo& function : nvo.funcs) {
          if (function.selected != 1) continue;
          writer.String(L"FunctionName", TextOf(function.name));
          writer.String(L"FunctionSignature", TextOf(function.signature));
          writer.String(L"FunctionMessageName", Joined(function.messageName, function.description));
        }
      }
    }
  }
  writer.Flag(L"DebugBuild", s.DebugBuild);
  writer.Flag(L"EnableDebugSymbol", s.EnableDebugSymbol);
  kxmg::WritePostBuildVersionSigning(writer, folder, s);
  if (!writer.ok()) return KX_GEN_FAIL;
  // The run settings live in the IDE's settings store, for a project with a target.
  if (m_targetFile[0] && SaveRunSettings(stream) != 1) return KX_GEN_FAIL;
  m_projectChanged = 0;
  return 0;
}
