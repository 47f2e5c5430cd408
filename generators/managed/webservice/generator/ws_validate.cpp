// Validation of a web-service project before its build, and the plain-text status summary.
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "generator/ws_generator.h"
#include "generator/ws_texts.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_module.h"
#include "mg_status_text.h"
#include "model/ws_model.h"

namespace {

using kxmg::Format;
using kxmg::FormatCut;

const wchar_t kIndent[] = L"      ";

}  // namespace

int KXINVOWebGeneratorImpl::ValidateProject() {
  int result = 1;
  const NVOWebSettings& s = m_settings;
  auto error = [&](const std::wstring& text) {
    ReportError(GetActiveWindow(), text.c_str(), L"", MB_ICONERROR);
    result = 0;
  };
  const std::wstring directory = TextOf(s.VirtualDirectoryName);
  // 1. The web application name.
  if (!IsValidWebApplicationName(directory.c_str())) error(kxmg::LoadText(WS_IDS_ERR_APP_NAME));
  // 2. The setup file, or the server.
  if (s.BuildSetupFile) {
    CKX_String message;
    if (!IsValidSetupFileName(TextOf(s.SetupFileName).c_str(), &message)) error(TextOf(message));
  } else {
    CKX_String server = s.ServerName;
    TrimCKX_StringBlank(&server);
    if (TextOf(server).empty() && s.targetKind != kWSTargetKindScript) error(kxmg::LoadText(WS_IDS_ERR_NO_SERVER));
  }
  // 3, 4. The selected objects.
  if (!s.nvoInfo || CountNVOsWithSelection(s.nvoInfo) == 0) error(kxmg::LoadText(WS_IDS_ERR_NO_OBJECTS));
  if (s.nvoInfo) {
    for (const KXLInfo& library : s.nvoInfo->kxls) {
      for (const NVOInfo& nvo : library.nvos) {
        if (CountSelectedFuncs(&nvo) <= 0) continue;
        const std::wstring name = TextOf(nvo.name);
        if (TextOf(nvo.webServiceName).empty()) error(Format(WS_IDS_ERR_NO_SERVICE_NAME, name.c_str()));
        if (TextOf(nvo.targetNamespace).empty()) error(Format(WS_IDS_ERR_NO_NAMESPACE, name.c_str()));
        for (const FuncInfo& function : nvo.funcs) {
          if (TextOf(function.messageName).empty())
            error(Format(WS_IDS_ERR_NO_MESSAGE_NAME, TextOf(function.name).c_str(), name.c_str(),
                         TextOf(function.prototype).c_str()));
        }
        bool warned = false;
        for (size_t i = 0; i < nvo.funcs.size() && !warned && nvo.funcs.size() >= 2; ++i) {
          if (nvo.funcs[i].selected != 1) continue;
          for (size_t j = i + 1; j < nvo.funcs.size(); ++j) {
            if (nvo.funcs[j].selected != 1) continue;
            const std::wstring message = TextOf(nvo.funcs[i].messageName);
            if (message == TextOf(nvo.funcs[j].messageName)) {
              ReportWarning(Format(WS_IDS_WARN_SAME_MESSAGE, name.c_str(), message.c_str()).c_str(), L"");
              warned = true;
              break;
            }
          }
        }
      }
    }
  }
  // 5. The resource files and folders.
  for (const CKX_String& item : s.ResourceFiles) {
    if (!DoesFileExist(TextOf(item).c_str())) error(kxmg::LoadText(WS_IDS_ERR_NO_RESOURCE) + TextOf(item));
  }
  // 6. The project's library files against the target's library list.
  std::vector<std::wstring> libraries;
  for (const CKX_String& item : s.KXLibraryFiles) libraries.push_back(TextOf(item));
  std::vector<const wchar_t*> libraryTexts;
  for (const std::wstring& library : libraries) libraryTexts.push_back(library.c_str());
  m_libraryCheckPassed =
      CheckLibraryList(static_cast<int>(libraryTexts.size()), libraryTexts.data(), m_host ? 0 : 1) ? 1 : 0;
  if (!m_libraryCheckPassed) result = 0;
  // 7. The Win32 libraries: never named like the service's own assemblies, and present.
  const std::wstring assembly = FormatCut(255, L"%s.dll", directory.c_str());
  const std::wstring serviceAssembly = FormatCut(255, L"%s_ws.dll", directory.c_str());
  for (const CKX_String& item : s.Win32DllFiles) {
    const std::wstring path = TextOf(item);
    CKX_String message;
    if (FileNameIsKXAppFileName(path.c_str(), assembly.c_str(), &message) == 1 ||
        FileNameIsKXAppFileName(path.c_str(), serviceAssembly.c_str(), &message) == 1)
      error(TextOf(message));
    if (!DoesFileExist(path.c_str())) error(kxmg::LoadText(WS_IDS_ERR_NO_WIN32_DLL) + path);
  }
  // 8. The .NET assemblies the target references.
  for (const std::wstring& path : TargetAssemblyReferences()) {
    if (!DoesFileExist(path.c_str())) error(kxmg::LoadText(WS_IDS_ERR_NO_ASSEMBLY) + path);
  }
  return result;
}

std::wstring KXINVOWebGeneratorImpl::StatusSummary() const {
  const NVOWebSettings& s = m_settings;
  const std::wstring server = TextOf(s.ServerName);
  const std::wstring directory = TextOf(s.VirtualDirectoryName);
  std::wstring text;
  text += kxmg::LoadText(WS_IDS_STATUS_TITLE) + L"\r\n\r\n";
  text += kxmg::LoadText(WS_IDS_STATUS_DIRECTORY) + directory + L"\r\n\r\n";
  text += kxmg::LoadText(WS_IDS_STATUS_SUPPORTED_ONLY) +
          kxmg::LoadText(s.IgnoreUnsupportedFeatures ? WS_IDS_STATUS_YES : WS_IDS_STATUS_NO) + L"\r\n\r\n";
  if (s.BuildSetupFile) text += kxmg::LoadText(WS_IDS_STATUS_SETUP_FILE) + TextOf(s.SetupFileName) + L"\r\n\r\n";
  else text += kxmg::LoadText(WS_IDS_STATUS_SERVER) + server + L"\r\n\r\n";
  text += kxmg::LoadText(WS_IDS_STATUS_SELECTED) + std::to_wstring(s.nvoInfo ? CountNVOsWithSelection(s.nvoInfo) : 0) +
          L"\r\n";
  if (s.nvoInfo) {
    int number = 0;
    for (const KXLInfo& library : s.nvoInfo->kxls) {
      for (const NVOInfo& nvo : library.nvos) {
        if (CountSelectedFuncs(&nvo) <= 0) continue;
        text += FormatCut(259, L"%s%d.   %s   (%s)   ", kIndent, ++number, TextOf(nvo.name).c_str(),
                          TextOf(library.libraryName).c_str());
        text += kxmg::LoadText(WS_IDS_STATUS_URL);
        text += FormatCut(259, L"http://%s/%s/%s.asmx", server.c_str(), directory.c_str(),
                          TextOf(nvo.webServiceName).c_str());
        text += L"\r\n";
      }
    }
  }
  auto block = [&](UINT title, const WSStringList& items) {
    text += kxmg::LoadText(title) + L"\r\n";
    for (const CKX_String& item : items) text += kIndent + TextOf(item) + L"\r\n";
    text += L"\r\n";
  };
  text += L"\r\n";
  block(WS_IDS_STATUS_RESOURCES, s.ResourceFiles);
  block(WS_IDS_STATUS_ASSEMBLIES, s.AssemblyFiles);
  block(WS_IDS_STATUS_LIBRARIES, s.KXLibraryFiles);
  return text;
}

HRESULT KXINVOWebGeneratorImpl::BuildStatusText(KXIString** out) {
  return kxmg::StatusTextThroughFile(StatusSummary(), out);
}
