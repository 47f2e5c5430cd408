// The web-service settings record: its defaults, its lists, the target kind, and the two
// texts built from it and the object model (the configuration XML and the object list).
#include "settings/ws_settings.h"

#include <string>

#include "model/ws_model.h"
#include "kxsystem.h"

namespace {

// Holds the settings record's behaviour and turns the record, together with its object model, into
// two texts. Both builders walk libraries, then objects, then functions, and skip objects without
// a selected function. The configuration text goes through the element helpers here, which escape
// each value, while the object list is joined with bars and not escaped. The record owns its
// model: SetModel frees the previous one, and the destructor uses the same route. Application
// defaults should be set before the texts are built, since the application name feeds the
// configuration.
void AppendEscaped(std::wstring& out, const std::wstring& value) {
  for (const wchar_t c : value) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      case L'\'':
        out += L"&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
}

// <name>value</name>, the value escaped.
void AppendElement(std::wstring& out, const wchar_t* name, const std::wstring& value) {
  out += L'<';
  out += name;
  out += L'>';
  AppendEscaped(out, value);
  out += L"</";
  out += name;
  out += L'>';
}

// Swapping with a temporary gives the list's memory back as well, which clear() need not do.
void ReleaseAll(WSStringList& list) { WSStringList().swap(list); }

}  // namespace

CKX_String WSXmlEscape(const CKX_String& text) {
  std::wstring escaped;
  AppendEscaped(escaped, TextOf(text));
  return CKX_String(escaped.c_str());
}

NVOWebSettings::NVOWebSettings()
    : targetFile(L""),
      buildText(L""),
      tempFolder(L""),
      appName(L""),
      logFileName(L"DeployLog.txt"),
      VirtualDirectoryName(L""),
      SetupFileName(L""),
      ServerName(L"localhost"),
      InitialCurrentDirectory(L""),
      CodeNamespace(L"cns_"),
      productName(L""),
      companyName(L""),
      description(L""),
      copyright(L""),
      productVersionText(L"1.0.0.1"),
      fileVersionText(L"1.0.0.1"),
      StrongnameKeyfile(L""),
      KeyContainerName(L"") {
  SetDefaultNumberedVersion(&assemblyVersion);
  SetDefaultNumberedVersion(&productVersion);
  SetDefaultNumberedVersion(&fileVersion);
}

// Passing null frees the model still held; with no model the call returns at once.
NVOWebSettings::~NVOWebSettings() { SetModel(nullptr); }

bool NVOWebSettings::QueryTargetKind(SyIdeContext* context, int32_t* kind) {
  if (!context || !context->services || !kind) return false;
  ISyTarget* target = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target))) || !target)
    return false;
  int value = *kind;
  // The kind is read into a local, so the caller's value stays unchanged on every failure path.
  const HRESULT status = target->GetKind(&value);
  // Released before the status is looked at, so success and failure both give the reference back.
  target->Release();
  if (status < 0) return false;
  *kind = value;
  return true;
}

void NVOWebSettings::SetApplicationDefaults(const wchar_t* applicationName) {
  // The name is copied before any field is assigned, so the argument may even point at the text of
  // a field changed below. Null counts as an empty name and gives the namespace cns_.
  const std::wstring name = applicationName ? applicationName : L"";
  appName.AssignText(nullptr, name.c_str());
  VirtualDirectoryName.AssignText(nullptr, name.c_str());
  BuildSetupFile = 0;
  SetupFileName.AssignText(nullptr, L"");
  ServerName.AssignText(nullptr, L"localhost");
  CodeNamespace.AssignText(nullptr, (L"cns_" + name).c_str());
  IgnoreUnsupportedFeatures = 0;
}

void NVOWebSettings::ClearResourceFiles() {
  ReleaseAll(ResourceFiles);
  ReleaseAll(resourceFolders);
  std::vector<int32_t>().swap(resourceSubfolders);
}

void NVOWebSettings::ClearAssemblyFiles() { ReleaseAll(AssemblyFiles); }
void NVOWebSettings::ClearKXLibraryFiles() { ReleaseAll(KXLibraryFiles); }
void NVOWebSettings::ClearWin32DllFiles() { ReleaseAll(Win32DllFiles); }
void NVOWebSettings::ClearPostBuildCmdLines() { ReleaseAll(PostBuildCmdLines); }
void NVOWebSettings::ClearPostBuildRCmdLines() { ReleaseAll(PostBuildRCmdLines); }
void NVOWebSettings::ClearCustomSecurity() { std::vector<WSCustomPermission>().swap(CustomSecurity); }

void NVOWebSettings::SetModel(NVOsInfo* model) {
  // Setting the same model again must do nothing; otherwise it would be freed here and then kept
  // as a dangling pointer.
  if (nvoInfo == model) return;
  FreeNVOsInfo(nvoInfo);
  nvoInfo = model;
}

void NVOWebSettings::BuildWebServiceConfigText(CKX_String* text) const {
  if (!text) return;
  const std::wstring application = TextOf(appName);
  std::wstring out =
      L"<?xml version=\"1.0\" encoding=\"utf-16\" ?>"
      L"<WSConfigs xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      L"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
  AppendElement(out, L"IISServerAddress", TextOf(ServerName));
  AppendElement(out, L"AppName", application);
  // Built from the application name, not from the CodeNamespace field: app1 gives cns_app1
  // whatever the field holds.
  AppendElement(out, L"CodeNamespace", L"cns_" + application);
  AppendElement(out, L"IgnoreUnsupportedTypes", L"true");
  AppendElement(out, L"SupportNillable", SupportNillable ? L"true" : L"false");
  out += L"<RefAssemblies>";
  AppendElement(out, L"string", L"bin/" + TextOf(VirtualDirectoryName) + L".dll");
  out += L"</RefAssemblies>";
  out += L"<NVOSettings>";
  if (nvoInfo) {
    for (const KXLInfo& library : nvoInfo->kxls) {
      for (const NVOInfo& nvo : library.nvos) {
        // Skipping here, before the opening tag, keeps empty NVOSetting elements out of the
        // document.
        if (CountSelectedFuncs(&nvo) <= 0) continue;
        out += L"<NVOSetting>";
        AppendElement(out, L"NVOName", TextOf(nvo.name));
        AppendElement(out, L"LibraryName", TextOf(library.libraryName));
        AppendElement(out, L"WebServiceName", TextOf(nvo.webServiceName));
        AppendElement(out, L"TargetNamespace", TextOf(nvo.targetNamespace));
        AppendElement(out, L"IncludeAncestor", L"true");
        out += L"<MethodSettings>";
        for (const FuncInfo& function : nvo.funcs) {
          // Tests the applied selection, not the page's pending one, and accepts only the exact
          // value 1.
          if (function.selected != 1) continue;
          out += L"<MethodSetting>";
          AppendElement(out, L"MethodName", TextOf(function.name));
          AppendElement(out, L"Signature", TextOf(function.signature));
          AppendElement(out, L"MessageName", TextOf(function.messageName));
          out += L"</MethodSetting>";
        }
        out += L"</MethodSettings>";
        out += L"</NVOSetting>";
      }
    }
  }
  out += L"</NVOSettings>";
  out += L"</WSConfigs>";
  // The document is finished in a local string and assigned in one step, replacing the old text.
  text->AssignText(nullptr, out.c_str());
}

void NVOWebSettings::BuildObjectListText(CKX_String* text) const {
  // Without a model the caller's string is left as it was.
  if (!text || !nvoInfo) return;
  std::wstring out;
  for (const KXLInfo& library : nvoInfo->kxls) {
    for (const NVOInfo& nvo : library.nvos) {
      if (CountSelectedFuncs(&nvo) <= 0) continue;
      const std::wstring service = TextOf(nvo.webServiceName);
      out += TextOf(nvo.name) + L"|" + service + L"|";
      out += service;
      out += L"|Functions";
      for (const FuncInfo& function : nvo.funcs) {
        if (function.selected != 1) continue;
        // With of_get, LS and Get this adds |of_get:LS|Get| to the line.
        out += L"|" + TextOf(function.name) + L":" + TextOf(function.signature) + L"|" + TextOf(function.messageName) +
               L"|";
      }
      out += L"\n";
    }
  }
  if (out.empty()) return;
  // Appends to what the caller's string already holds, so a caller who wants the list alone must
  // start with an empty string.
  text->ConcatInPlace(nullptr, CKX_String(out.c_str()));
}
