// The Sign page both managed generators share: strong-name signing with a .snk key file or a
// .pfx file whose key pair goes into a key container, the password prompt for a .pfx file
// and the dialog that makes a new .snk file with the SDK's key tool.
#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcertwrap/kxcertwrap.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "mg_module.h"
#include "mg_pages.h"

namespace {

bool EndsWithNoCase(const std::wstring& text, const wchar_t* end) {
  const size_t length = wcslen(end);
  return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, end) == 0;
}

void Wipe(std::wstring& text) {
  SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  text.clear();
}

std::wstring DialogText(HWND dialog, UINT id, size_t limit) {
  std::vector<wchar_t> text(limit + 1, L'\0');
  GetDlgItemTextW(dialog, static_cast<int>(id), text.data(), static_cast<int>(text.size()));
  return text.data();
}

}  // namespace

KXGSignPage::KXGSignPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGSignPageLayout& layout)
    : KXGSettingsPage(generator, layout.templateId, layout.helpId), m_record(std::move(record)), m_layout(layout) {}

void KXGSignPage::EnableControls() {
  const bool sign = GetItemToBool(m_layout.sign);
  for (UINT id : {m_layout.keyFile, m_layout.browse, m_layout.create, m_layout.delaySign, m_layout.partiallyTrusted})
    EnableWindow(Item(id), sign);
}

BOOL KXGSignPage::OnInitDialog() {
  CheckDlgButton(m_hWnd, m_layout.sign, *m_record.SignAssembly ? BST_CHECKED : BST_UNCHECKED);
  m_keyFile = m_record.StrongnameKeyfile->GetText() ? m_record.StrongnameKeyfile->GetText() : L"";
  SetItemText(m_layout.keyFile, m_keyFile.c_str());
  CheckDlgButton(m_hWnd, m_layout.delaySign, *m_record.DelaySignOnly ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hWnd, m_layout.partiallyTrusted,
                 *m_record.AllowPartiallyTrustedCallers ? BST_CHECKED : BST_UNCHECKED);
  m_containerName = m_record.KeyContainerName->GetText() ? m_record.KeyContainerName->GetText() : L"";
  EnableControls();
  return TRUE;
}

int KXGSignPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == m_layout.sign || id == m_layout.delaySign) EnableControls();
  if (code == BN_CLICKED && id == m_layout.browse) ChooseKeyFile();
  if (code == BN_CLICKED && id == m_layout.create)
    KcDialogBoxParam(kxmg::Module(), m_layout.createKeyDialog, m_hWnd, CreateKeyProc, reinterpret_cast<LPARAM>(this));
  return PropBasePage::OnCommand(code, id, control);
}

int KXGSignPage::OnApply() {
  *m_record.SignAssembly = GetItemToBool(m_layout.sign) ? 1 : 0;
  *m_record.DelaySignOnly = GetItemToBool(m_layout.delaySign) ? 1 : 0;
  *m_record.AllowPartiallyTrustedCallers = GetItemToBool(m_layout.partiallyTrusted) ? 1 : 0;
  *m_record.StrongnameKeyfile = CKX_String(GetItemText(m_layout.keyFile).c_str());
  *m_record.KeyContainerName = CKX_String(m_containerName.c_str());
  return 1;
}

void KXGSignPage::ClearPassword() { Wipe(m_password); }

void KXGSignPage::ChooseKeyFile() {
  std::wstring filter = kxmg::LoadText(m_layout.certificateFilter);
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
  if (const wchar_t* current = m_record.StrongnameKeyfile->GetText()) wcsncpy(buffer.data(), current, MAX_PATH);
  const std::wstring title = kxmg::LoadText(m_layout.selectCertificate);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_hWnd;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (!KcFileOpenDialog(nullptr, &dialog) || !buffer[0]) return;
  const std::wstring path = buffer.data();
  if (EndsWithNoCase(path, L".snk")) {
    m_keyFile = path;
    m_containerName.clear();
    SetItemText(m_layout.keyFile, path.c_str());
  } else if (EndsWithNoCase(path, L".pfx")) {
    ChoosePfx(path);
  }
}

void KXGSignPage::ChoosePfx(const std::wstring& path) {
  ICryptoWrapper* crypto = ICryptoWrapper::CreateInstance();
  if (!crypto) return;
  const size_t slash = path.rfind(L'\\');
  m_passwordFile = slash == std::wstring::npos ? path : path.substr(slash + 1);
  bool asked = false;
  for (;;) {
    CERTIFICATE_INFO info{};
    const int result =
        crypto->SelectFromFile(path.c_str(), m_password.empty() ? nullptr : m_password.c_str(), &info, false);
    if (result == 0) {
      const std::wstring container = std::wstring(L"KX_KEY_") + info.thumbprint;
      if (crypto->InstallKeyFileToContainer(path.c_str(), m_password.empty() ? nullptr : m_password.c_str(),
                                            container.c_str()) == 0) {
        m_keyFile = path;
        m_containerName = container;
        SetItemText(m_layout.keyFile, path.c_str());
      }
      ClearPassword();
      break;
    }
    if (result == KXCW_CRYPTO_FAILED) {
      ClearPassword();
      const bool passwordProblem = wcsstr(crypto->errorText, L"password") != nullptr;
      if (passwordProblem && !asked) {
        asked = true;
        if (KcDialogBoxParam(kxmg::Module(), m_layout.passwordDialog, m_hWnd, PasswordProc,
                             reinterpret_cast<LPARAM>(this)) == IDOK)
          continue;
        ClearPassword();
        break;
      }
      Box(kxmg::LoadText(m_layout.certificateCaption),
          kxmg::LoadText(passwordProblem ? m_layout.passwordInvalid : m_layout.certificateInvalid),
          MB_OK | MB_ICONERROR);
      break;
    }
    if (result == KXCW_NO_CODE_SIGNING || result == KXCW_INVALID_TIME || result == KXCW_NO_PRIVATE_KEY)
      Box(kxmg::LoadText(m_layout.certificateCaption), kxmg::LoadText(m_layout.notForSigning), MB_OK | MB_ICONERROR);
    ClearPassword();
    break;
  }
  ICryptoWrapper::Destroy(crypto);
}

INT_PTR CALLBACK KXGSignPage::PasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<KXGSignPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    page = reinterpret_cast<KXGSignPage*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    std::wstring prompt = kxmg::LoadText(page->m_layout.passwordPromptText);
    const size_t at = prompt.find(L"%s");
    if (at != std::wstring::npos) prompt.replace(at, 2, page->m_passwordFile);
    SetDlgItemTextW(dialog, static_cast<int>(page->m_layout.passwordPrompt), prompt.c_str());
    SetFocus(GetDlgItem(dialog, static_cast<int>(page->m_layout.password)));
    return FALSE;
  }
  if (message == WM_COMMAND && page) {
    if (LOWORD(wParam) == IDOK) {
      std::wstring typed = DialogText(dialog, page->m_layout.password, 1024);
      page->m_password = typed;
      Wipe(typed);
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}

std::wstring KXGSignPage::KeyFilePath(const std::wstring& name, const std::wstring& folder) {
  std::wstring file = name;
  const size_t dot = file.rfind(L'.');
  if (dot == std::wstring::npos || _wcsicmp(file.c_str() + dot, L".snk") != 0) file += L".snk";
  std::vector<wchar_t> copy(file.begin(), file.end());
  copy.push_back(L'\0');
  const wchar_t* absolute = GENTOR_GetAbsoluteName(copy.data(), folder.c_str());
  return absolute ? absolute : file;
}

int KXGSignPage::CreateKeyFile(HWND dialog, const std::wstring& name) {
  const std::wstring folder = m_record.keyFolder ? m_record.keyFolder() : std::wstring();
  const std::wstring keyFile = KeyFilePath(name, folder);
  wchar_t systemRoot[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"systemroot", systemRoot, MAX_PATH);
  const std::wstring shell = std::wstring(systemRoot) + L"\\system32\\cmd.exe";
  wchar_t temporary[MAX_PATH] = L"";
  if (!GetTempFileNameW(folder.c_str(), L"BAT", 0, temporary)) return -1;
  CKX_String sdk;
  GetNETSDKInstallPath(&sdk);
  const std::wstring line = L"\"" + std::wstring(sdk.GetText() ? sdk.GetText() : L"") +
                            L"Bin\\NETFX 4.0 Tools\\sn.exe\" -k \"" + keyFile + L"\"\nif errorlevel 9009 exit 1\n";
  FILE* out = _wfopen(temporary, L"w");
  if (!out) {
    DeleteFileW(temporary);
    return -1;
  }
  // The batch file is read in the ANSI code page.
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), ansi.data(), bytes, nullptr, nullptr);
  // Written in text mode: each line ends with CR LF.
  const bool written = fwrite(ansi.data(), 1, ansi.size(), out) == ansi.size();
  if (fclose(out) != 0 || !written) {
    DeleteFileW(temporary);
    return -1;
  }
  const std::wstring batch = std::wstring(temporary) + L".bat";
  if (!MoveFileExW(temporary, batch.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary);
    return -1;
  }
  const std::wstring command = L"\"" + shell + L"\" /d /c call \"" + batch + L"\"";
  HANDLE process = nullptr;
  bool finished = false;
  DWORD code = 1;
  if (KcProcessStart(command.c_str(), nullptr, SW_HIDE, &process) && process) {
    for (;;) {
      const DWORD waited = WaitForSingleObject(process, 150);
      if (waited == WAIT_OBJECT_0) {
        finished = GetExitCodeProcess(process, &code) != 0;
        break;
      }
      if (waited != WAIT_TIMEOUT) break;
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    CloseHandle(process);
  }
  DeleteFileW(batch.c_str());
  if (!finished) return 1;
  if (code != 0) {
    SyMessageBoxText(m_generator ? m_generator->GetPageContext() : SyGetIdeContext(), dialog,
                     kxmg::LoadText(m_layout.keyFailedCaption).c_str(), kxmg::LoadText(m_layout.keyFailed).c_str(),
                     MB_OK | MB_ICONERROR);
    return 1;
  }
  SetItemText(m_layout.keyFile, keyFile.c_str());
  return 0;
}

INT_PTR CALLBACK KXGSignPage::CreateKeyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<KXGSignPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    page = reinterpret_cast<KXGSignPage*>(lParam);
    SetFocus(GetDlgItem(dialog, static_cast<int>(page->m_layout.keyName)));
    return FALSE;
  }
  if (message == WM_COMMAND && page) {
    if (LOWORD(wParam) == IDOK) {
      if (page->CreateKeyFile(dialog, DialogText(dialog, page->m_layout.keyName, 1024)) < 0) return TRUE;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}
