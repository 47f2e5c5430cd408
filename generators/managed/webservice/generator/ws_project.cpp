// The web-service project text: LoadProject and SaveProject over the project entry's stream,
// one typed line per key in one fixed order (UTF-16, no byte-order mark, CR LF).
#include <cwchar>
#include <string>
#include <vector>

#include "generator/ws_generator.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_project_text.h"
#include "model/ws_model.h"

namespace {

using kxmg::Absolute;
using kxmg::ProjectReader;
using kxmg::ProjectWriter;
using kxmg::Relative;
using kxmg::RelativeList;

// One object entry with its functions, read into a saved record.
bool ReadObjectEntry(ProjectReader& reader, const wchar_t* folder, NVOInfo* saved) {
  std::wstring name, library, service, space;
  int32_t inherited = 0, functions = 0;
  if (!reader.String(L"NVOName", &name) || !reader.String(L"KXLName", &library) ||
      !reader.String(L"WebserviceName", &service) || !reader.String(L"TargetNameSpace", &space) ||
      !reader.Flag(L"IncludeInheritedFunction", &inherited) || !reader.Int(L"FunctionCount", &functions))
    return false;
  saved->name = CKX_String(name.c_str());
  saved->libraryName = CKX_String(Absolute(library, folder).c_str());
  saved->webServiceName = CKX_String(service.c_str());
  saved->targetNamespace = CKX_String(space.c_str());
  for (int32_t f = 0; f < functions; ++f) {
    FuncInfo function;
    std::wstring functionName, signature, message, binding;
    int32_t selected = 0, bindings = 0;
    if (!reader.String(L"FunctionName", &functionName) || !reader.String(L"FunctionSignature", &signature) ||
        !reader.String(L"FunctionMessageName", &message) || !reader.Flag(L"FunctionIsSelected", &selected) ||
        !reader.Int(L"TypeBindCount", &bindings))
      return false;
    // A count below -1 is no count of bindings.
    if (bindings < -1) return false;
    function.name = CKX_String(functionName.c_str());
    function.signature = CKX_String(signature.c_str());
    function.messageName = CKX_String(message.c_str());
    function.selected = selected ? 1 : 0;
    if (bindings == -1) {
      function.argCount = -1;
    } else {
      if (!reader.String(L"BindTypeName", &binding)) return false;
      function.returnBinding = CKX_String(binding.c_str());
      function.argCount = bindings - 1;
      for (int32_t a = 1; a < bindings; ++a) {
        if (!reader.String(L"BindTypeName", &binding)) return false;
        ArgInfo argument;
        argument.binding = CKX_String(binding.c_str());
        function.args.push_back(std::move(argument));
      }
    }
    saved->funcs.push_back(std::move(function));
  }
  saved->funcCount = static_cast<int32_t>(saved->funcs.size());
  return true;
}

void StoreList(WSStringList& list, const std::vector<std::wstring>& items, const wchar_t* folder, bool drive) {
  for (const std::wstring& item : items) {
    std::wstring path = Absolute(item, folder);
    if (drive && !path.empty()) CapitalizeDriveLetter(path.data());
    list.push_back(CKX_String(path.c_str()));
  }
}

}  // namespace

HRESULT __stdcall KXINVOWebGeneratorImpl::LoadProject(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  LoadTargetInfo();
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
  NVOWebSettings& s = m_settings;
  ProjectReader reader(buffer.data());
  std::wstring text;
  int32_t flag = 0;
  // Rows 1-7.
  if (reader.String(L"VirtualDirectoryName", &text)) s.VirtualDirectoryName.AssignText(nullptr, text.c_str());
  if (reader.String(L"InitialCurrentDirectory", &text)) s.InitialCurrentDirectory.AssignText(nullptr, text.c_str());
  if (reader.String(L"CodeNamespace", &text)) s.CodeNamespace.AssignText(nullptr, text.c_str());
  if (reader.Flag(L"IgnoreUnsupportedFeatures", &flag)) s.IgnoreUnsupportedFeatures = flag;
  if (reader.Flag(L"BuildSetupFile", &flag)) s.BuildSetupFile = flag;
  if (reader.String(L"SetupFileName", &text)) {
    if (s.targetKind == kWSTargetKindScript) {
      if (_wcsicmp(text.c_str(), L"setup.msi") == 0 || _wcsicmp(text.c_str(), L"setup.exe") == 0)
        text = L"DefaultPackageName";
    } else {
      text = Absolute(text, folder);
    }
    s.SetupFileName.AssignText(nullptr, text.c_str());
  }
  if (reader.String(L"ServerName", &text)) s.ServerName.AssignText(nullptr, text.c_str());
  // Rows 8-11.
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
    StoreList(s.AssemblyFiles, items, folder, false);
  }
  if (reader.List(L"KXLibraryFiles", &items)) {
    s.ClearKXLibraryFiles();
    StoreList(s.KXLibraryFiles, items, folder, true);
  }
  if (reader.List(L"Win32DllFiles", &items)) {
    s.ClearWin32DllFiles();
    StoreList(s.Win32DllFiles, items, folder, false);
  }
  // Rows 12-13: each saved object merges into the model's object that takes it.
  int32_t objects = 0;
  if (reader.Int(L"NVOSetting", &objects)) {
    for (int32_t o = 0; o < objects; ++o) {
      NVOInfo saved;
      if (!ReadObjectEntry(reader, folder, &saved)) break;
      if (s.nvoInfo) ApplySavedNVO(s.nvoInfo, saved);
    }
  }
  // Rows 14-18 and the version block.
  if (reader.Flag(L"SupportNillable", &flag)) s.SupportNillable = flag;
  if (reader.Flag(L"DebugBuild", &flag)) s.DebugBuild = flag;
  if (reader.Flag(L"EnableDebugSymbol", &flag)) s.EnableDebugSymbol = flag;
  kxmg::ReadPostBuildAndVersion(reader, s);
  // Rows 20-27, each from its default.
  if (reader.ok()) {
    s.SignAssembly = 0;
    s.StrongnameKeyfile.AssignText(nullptr, L"");
    s.DelaySignOnly = 0;
    s.AllowPartiallyTrustedCallers = 0;
    s.KeyContainerName.AssignText(nullptr, L"");
    s.SecurityType = kWSSecurityFullTrust;
    s.ClearCustomSecurity();
    kxmg::ReadSigning(reader, folder, s);
    int32_t number = 0;
    if (reader.Int(L"SecurityType", &number)) s.SecurityType = number == 1 ? kWSSecurityCustom : kWSSecurityFullTrust;
    int32_t count = 0;
    if (reader.Int(L"CustomSecurityCount", &count)) {
      for (int32_t e = 0; e < count; ++e) {
        std::wstring name, detail;
        int32_t isDefault = 0;
        if (!reader.String(L"CustomSecurityName", &name) || !reader.String(L"CustomSecurityDetail", &detail) ||
            !reader.Flag(L"CustomSecurityIsDefault", &isDefault))
          break;
        WSCustomPermission entry;
        entry.CustomSecurityName = CKX_String(name.c_str());
        entry.CustomSecurityDetail = CKX_String(detail.c_str());
        entry.CustomSecurityIsDefault = isDefault;
        s.CustomSecurity.push_back(std::move(entry));
      }
    }
  }
  const HRESULT result = reader.ok() ? 0 : KX_GEN_FAIL;
  buffer.clear();
  ResetRunSettings();
  LoadRunSettings(stream);
  // A project read only in part stays a failure, whatever the sheet answers.
  if (m_propertySheet && result == 0) return OpenPropertySheet();
  return result;
}

HRESULT __stdcall KXINVOWebGeneratorImpl::SaveProject(KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  const wchar_t* folder = m_targetFolder;
  const NVOWebSettings& s = m_settings;
  ProjectWriter writer(stream);
  writer.String(L"VirtualDirectoryName", TextOf(s.VirtualDirectoryName));
  writer.String(L"InitialCurrentDirectory", TextOf(s.InitialCurrentDirectory));
  writer.String(L"CodeNamespace", TextOf(s.CodeNamespace));
  writer.Flag(L"IgnoreUnsupportedFeatures", s.IgnoreUnsupportedFeatures);
  writer.Flag(L"BuildSetupFile", s.BuildSetupFile);
  writer.String(L"SetupFileName", Relative(TextOf(s.SetupFileName), folder));
  writer.String(L"ServerName", TextOf(s.ServerName));
  std::vector<CKX_String> resources;
  for (size_t i = 0; i < s.ResourceFiles.size(); ++i) {
    std::wstring item = Relative(TextOf(s.ResourceFiles[i]), folder);
    const std::wstring stored = TextOf(s.ResourceFiles[i]);
    if (!stored.empty() && stored.back() == L'\\') {
      const bool subfolders = i >= s.resourceSubfolders.size() || s.resourceSubfolders[i] != 0;
      item += subfolders ? L"*1" : L"*0";
    }
    if (item.size() > 519) item.resize(519);
    resources.push_back(CKX_String(item.c_str()));
  }
  writer.List(L"ResourceFiles", resources);
  writer.List(L"AssemblyFiles", RelativeList(s.AssemblyFiles, folder));
  writer.List(L"KXLibraryFiles", RelativeList(s.KXLibraryFiles, folder));
  writer.List(L"Win32DllFiles", RelativeList(s.Win32DllFiles, folder));
  writer.Int(L"NVOSetting", s.nvoInfo ? CountNVOs(s.nvoInfo) : 0);
  if (s.nvoInfo) {
    for (const KXLInfo& library : s.nvoInfo->kxls) {
      for (const NVOInfo& nvo : library.nvos) {
        writer.String(L"NVOName", TextOf(nvo.name));
        writer.String(L"KXLName", Relative(TextOf(library.libraryName), folder));
        writer.String(L"WebserviceName", TextOf(nvo.webServiceName));
        writer.String(L"TargetNameSpace", TextOf(nvo.targetNamespace));
        writer.Flag(L"IncludeInheritedFunction", 1);
        writer.Int(L"FunctionCount", static_cast<int32_t>(nvo.funcs.size()));
        for (const FuncInfo& function : nvo.funcs) {
          writer.String(L"FunctionName", TextOf(function.name));
          writer.String(L"FunctionSignature", TextOf(function.signature));
          writer.String(L"FunctionMessageName", TextOf(function.messageName));
          writer.Flag(L"FunctionIsSelected", function.selected == 1 ? 1 : 0);
          const int32_t arguments = function.argCount < 0 ? -1 : static_cast<int32_t>(function.args.size());
          writer.Int(L"TypeBindCount", arguments + 1);
          writer.String(L"BindTypeName", TextOf(function.returnBinding));
          for (int32_t a = 0; a < arguments; ++a) writer.String(L"BindTypeName", TextOf(function.args[a].binding));
        }
      }
    }
  }
  writer.Flag(L"SupportNillable", s.SupportNillable);
  writer.Flag(L"DebugBuild", s.DebugBuild);
  writer.Flag(L"EnableDebugSymbol", s.EnableDebugSymbol);
  kxmg::WritePostBuildVersionSigning(writer, folder, m_settings);
  writer.Int(L"SecurityType", s.SecurityType);
  writer.Int(L"CustomSecurityCount", static_cast<int32_t>(s.CustomSecurity.size()));
  for (const WSCustomPermission& entry : s.CustomSecurity) {
    writer.String(L"CustomSecurityName", TextOf(entry.CustomSecurityName));
    writer.String(L"CustomSecurityDetail", TextOf(entry.CustomSecurityDetail));
    writer.Flag(L"CustomSecurityIsDefault", entry.CustomSecurityIsDefault);
  }
  if (!writer.ok()) return KX_GEN_FAIL;
  // The run settings live in the IDE's settings store, for a project with a target.
  if (m_targetFile[0] && SaveRunSettings(stream) != 1) return KX_GEN_FAIL;
  m_projectChanged = 0;
  return 0;
}
