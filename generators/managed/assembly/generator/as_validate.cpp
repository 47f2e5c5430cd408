// Validation of an assembly project before its build, and the plain-text status summary.
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "generator/as_generator.h"
#include "generator/as_texts.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_module.h"
#include "mg_status_text.h"
#include "model/as_model.h"

namespace {

using kxmg::Format;
using kxmg::FormatCut;

const wchar_t kIndent[] = L"      ";

// The kept libraries of the model (the records after them carry only a name).
template <class Visit>
void EachKeptObject(const NVOsInfo* model, Visit visit) {
  if (!model) return;
  for (int32_t i = 0; i < model->kxlCount && i < static_cast<int32_t>(model->kxls.size()); ++i)
    for (const NVOInfo& nvo : model->kxls[i].nvos) visit(model->kxls[i], nvo);
}

}  // namespace

int KXINVOAssGeneratorImpl::ValidateProject() {
  int result = 1;
  NVOAssSettings& s = m_settings;
  auto error = [&](const std::wstring& text) {
    ReportError(GetActiveWindow(), text.c_str(), L"", MB_ICONERROR);
    result = 0;
  };
  // 1. A setup file name that cannot be created fails the validation; the name is kept for
  // the user to mend (emptying it would build the project silently without its package).
  const std::wstring setup = TextOf(s.SetupFileName);
  if (!setup.empty()) {
    CKX_String message;
    if (!IsValidSetupFileName(setup.c_str(), &message)) error(TextOf(message));
  }
  // 2. The model holds no object at all.
  if (CountNVOs(s.nvoInfo) == 0) error(kxmg::LoadText(AS_IDS_ERR_NO_OBJECTS));
  // 3. Each object with a selected function.
  EachKeptObject(s.nvoInfo, [&](const KXLInfo&, const NVOInfo& nvo) {
    if (CountSelectedFuncs(&nvo) <= 0) return;
    const std::wstring name = TextOf(nvo.name);
    if (TextOf(nvo.className).empty()) error(Format(AS_IDS_ERR_NO_CLASS_NAME, name.c_str()));
    for (const FuncInfo& function : nvo.funcs) {
      if (TextOf(function.messageName).empty())
        error(Format(AS_IDS_ERR_NO_METHOD_NAME, TextOf(function.name).c_str(), name.c_str(),
                     TextOf(function.prototype).c_str()));
    }
    if (nvo.funcs.size() < 2) return;
    for (size_t i = 0; i < nvo.funcs.size(); ++i) {
      if (nvo.funcs[i].selected != 1) continue;
      for (size_t j = i + 1; j < nvo.funcs.size(); ++j) {
        if (nvo.funcs[j].selected != 1) continue;
        const std::wstring method = TextOf(nvo.funcs[i].messageName);
        if (method == TextOf(nvo.funcs[j].messageName) &&
            TextOf(nvo.funcs[i].signature) == TextOf(nvo.funcs[j].signature)) {
          ReportWarning(Format(AS_IDS_WARN_SAME_METHOD, name.c_str(), method.c_str()).c_str(), L"");
          return;
        }
      }
    }
  });
  // 4-6. The resource items, the library files and the Win32 libraries exist.
  for (const CKX_String& item : s.ResourceFiles)
    if (!DoesFileExist(TextOf(item).c_str())) error(kxmg::LoadText(AS_IDS_ERR_NO_RESOURCE) + TextOf(item));
  for (const CKX_String& item : s.KXLibraryFiles)
    if (!DoesFileExist(TextOf(item).c_str())) error(kxmg::LoadText(AS_IDS_ERR_NO_LIBRARY) + TextOf(item));
  for (const CKX_String& item : s.Win32DllFiles)
    if (!DoesFileExist(TextOf(item).c_str())) error(kxmg::LoadText(AS_IDS_ERR_NO_WIN32_DLL) + TextOf(item));
  // 7. The .NET assemblies the target references.
  for (const std::wstring& path : TargetAssemblyReferences())
    if (!DoesFileExist(path.c_str())) error(kxmg::LoadText(AS_IDS_ERR_NO_ASSEMBLY) + path);
  return result;
}

std::wstring KXINVOAssGeneratorImpl::StatusSummary() const {
  const NVOAssSettings& s = m_settings;
  std::wstring text;
  text += kxmg::LoadText(AS_IDS_STATUS_TITLE) + L"\r\n\r\n";
  text += kxmg::LoadText(AS_IDS_STATUS_NAMESPACE) + TextOf(s.Namespace) + L"\r\n\r\n";
  text += kxmg::LoadText(AS_IDS_STATUS_SUPPORTED_ONLY) +
          kxmg::LoadText(s.supportedTypesOnly == 1 ? AS_IDS_STATUS_YES : AS_IDS_STATUS_NO) + L"\r\n\r\n";
  if (!TextOf(s.SetupFileName).empty())
    text += kxmg::LoadText(AS_IDS_STATUS_SETUP_FILE) + TextOf(s.SetupFileName) + L"\r\n\r\n";
  text += kxmg::LoadText(AS_IDS_STATUS_SELECTED) + std::to_wstring(CountNVOs(s.nvoInfo)) + L"\r\n";
  int number = 0;
  EachKeptObject(s.nvoInfo, [&](const KXLInfo& library, const NVOInfo& nvo) {
    if (CountSelectedFuncs(&nvo) <= 0) return;
    text += FormatCut(259, L"%s%d.   %s   (%s)   ", kIndent, ++number, TextOf(nvo.name).c_str(),
                      TextOf(library.libraryName).c_str());
    text += L"\r\n";
  });
  auto block = [&](UINT title, const ASStringList& items) {
    text += kxmg::LoadText(title) + L"\r\n";
    for (const CKX_String& item : items) text += kIndent + TextOf(item) + L"\r\n";
    text += L"\r\n";
  };
  text += L"\r\n";
  block(AS_IDS_STATUS_RESOURCES, s.ResourceFiles);
  block(AS_IDS_STATUS_ASSEMBLIES, s.AssemblyFiles);
  block(AS_IDS_STATUS_LIBRARIES, s.KXLibraryFiles);
  return text;
}

HRESULT KXINVOAssGeneratorImpl::BuildStatusText(KXIString** out) {
  return kxmg::StatusTextThroughFile(StatusSummary(), out);
}
