// The web-service sheet's General and Deploy pages.
#include "pages/ws_general_pages.h"

#include <commdlg.h>

#include <cwctype>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_module.h"

namespace {

std::wstring TrimBlanks(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && iswspace(text[begin])) ++begin;
  while (end > begin && iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The control's text, at most `limit` characters.
std::wstring ControlText(HWND page, UINT id, size_t limit) {
  std::vector<wchar_t> text(limit + 1, L'\0');
  GetDlgItemTextW(page, static_cast<int>(id), text.data(), static_cast<int>(text.size()));
  return text.data();
}

// The control's text (at most `limit` characters) stored without surrounding blanks.
void StoreTrimmed(HWND page, UINT id, size_t limit, CKX_String* field) {
  *field = CKX_String(ControlText(page, id, limit).c_str());
  TrimCKX_StringBlank(field);
}

void Show(HWND page, UINT id, bool shown) {
  ShowWindow(GetDlgItem(page, static_cast<int>(id)), shown ? SW_SHOW : SW_HIDE);
}
void Enable(HWND page, UINT id, bool enabled) { EnableWindow(GetDlgItem(page, static_cast<int>(id)), enabled); }
bool Checked(HWND page, UINT id) { return IsDlgButtonChecked(page, static_cast<int>(id)) == BST_CHECKED; }
void Check(HWND page, UINT id, bool on) {
  CheckDlgButton(page, static_cast<int>(id), on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

std::wstring WsUrlPreview(const NVOWebSettings& settings, const std::wstring& directory) {
  const std::wstring server =
      settings.BuildSetupFile == 1 ? L"<WebServerName>" : TrimBlanks(TextOf(settings.ServerName));
  return L"http://" + server + L"/" + TrimBlanks(directory.substr(0, 200)) + L"/<WebServiceName>.asmx";
}

// ---- General.

NVOWebGeneralPage::NVOWebGeneralPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : PropBasePage(generator, WS_IDD_GENERAL, 32, WS_HELP_GENERAL), m_settings(settings) {}

BOOL NVOWebGeneralPage::OnInitDialog() {
  SetTrackChanges(0);
  HWND page = GetWindow();
  SetDlgItemTextW(page, WS_GENERAL_NAME, TextOf(m_settings->VirtualDirectoryName).c_str());
  SetDlgItemTextW(page, WS_GENERAL_CURRENT_DIRECTORY, TextOf(m_settings->InitialCurrentDirectory).c_str());
  SetDlgItemTextW(page, WS_GENERAL_NAMESPACE, TextOf(m_settings->CodeNamespace).c_str());
  Check(page, WS_GENERAL_DEBUG, m_settings->DebugBuild != 0);
  Check(page, WS_GENERAL_RELEASE, m_settings->DebugBuild == 0);
  Check(page, WS_GENERAL_DEBUG_SYMBOL, m_settings->EnableDebugSymbol != 0);
  ShowPreview();
  Check(page, WS_GENERAL_IGNORE_UNSUPPORTED, m_settings->IgnoreUnsupportedFeatures == 1);
  Check(page, WS_GENERAL_NULLABLE, m_settings->SupportNillable == 1);
  if (m_settings->targetKind == kWSTargetKindScript) {
    SetDlgItemTextW(page, WS_GENERAL_NAME_LABEL, kxmg::LoadText(WS_IDS_APPLICATION_NAME).c_str());
    for (UINT id : {WS_GENERAL_DEBUG, WS_GENERAL_RELEASE, WS_GENERAL_BUILD_GROUP, WS_GENERAL_DEBUG_SYMBOL,
                    WS_GENERAL_PREVIEW, WS_GENERAL_PREVIEW_LABEL, WS_GENERAL_NULLABLE})
      Show(page, id, false);
  }
  SetTrackChanges(1);
  return TRUE;
}

void NVOWebGeneralPage::ShowPreview() {
  // The preview follows the page; writing it is no change of the project.
  const int tracking = GetTrackChanges();
  SetTrackChanges(0);
  SetDlgItemTextW(GetWindow(), WS_GENERAL_PREVIEW,
                  WsUrlPreview(*m_settings, ControlText(GetWindow(), WS_GENERAL_NAME, 200)).c_str());
  SetTrackChanges(tracking);
}

int NVOWebGeneralPage::IsAllowChanges(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == WS_GENERAL_PREVIEW) return 0;
  return PropBasePage::IsAllowChanges(message, wParam, lParam);
}

int NVOWebGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == WS_GENERAL_NAME && code == EN_CHANGE) ShowPreview();
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOWebGeneralPage::OnPageNotify(NMHDR* header) {
  if (header->code == PSN_SETACTIVE) ShowPreview();
  // Leaving the page stores it, so that the Deploy and Objects pages see the directory.
  if (header->code == PSN_KILLACTIVE) OnApply();
  return 0;
}

int NVOWebGeneralPage::OnApply() {
  HWND page = GetWindow();
  if (!page) return 1;
  StoreTrimmed(page, WS_GENERAL_NAME, 260, &m_settings->VirtualDirectoryName);
  StoreTrimmed(page, WS_GENERAL_CURRENT_DIRECTORY, 260, &m_settings->InitialCurrentDirectory);
  m_settings->IgnoreUnsupportedFeatures = Checked(page, WS_GENERAL_IGNORE_UNSUPPORTED) ? 1 : 0;
  m_settings->DebugBuild = Checked(page, WS_GENERAL_DEBUG) ? 1 : 0;
  m_settings->EnableDebugSymbol = Checked(page, WS_GENERAL_DEBUG_SYMBOL) ? 1 : 0;
  m_settings->SupportNillable = Checked(page, WS_GENERAL_NULLABLE) ? 1 : 0;
  return 1;
}

// ---- Deploy.

NVOWebDeployPage::NVOWebDeployPage(KXGPageGenerator* generator, NVOWebSettings* settings)
    : PropBasePage(generator, WS_IDD_DEPLOY, 32, WS_HELP_DEPLOY), m_settings(settings) {}

void NVOWebDeployPage::SetSetupMode(bool setup) {
  HWND page = GetWindow();
  Check(page, WS_DEPLOY_SETUP, setup);
  Check(page, WS_DEPLOY_DIRECT, !setup);
  for (UINT id : {WS_DEPLOY_SETUP_LABEL, WS_DEPLOY_SETUP_FILE, WS_DEPLOY_BROWSE}) Enable(page, id, setup);
  for (UINT id : {WS_DEPLOY_SERVER_LABEL, WS_DEPLOY_SERVER}) Enable(page, id, !setup);
}

BOOL NVOWebDeployPage::OnInitDialog() {
  SetTrackChanges(0);
  HWND page = GetWindow();
  SetDlgItemTextW(page, WS_DEPLOY_SETUP_FILE, TextOf(m_settings->SetupFileName).c_str());
  SetDlgItemTextW(page, WS_DEPLOY_SERVER, TextOf(m_settings->ServerName).c_str());
  SetSetupMode(m_settings->BuildSetupFile == 1);
  Show(page, WS_DEPLOY_SERVER_BROWSE, false);
  SetTrackChanges(1);
  return TRUE;
}

void NVOWebDeployPage::ChooseSetupFile() {
  HWND page = GetWindow();
  std::vector<wchar_t> file(261, L'\0');
  GetDlgItemTextW(page, WS_DEPLOY_SETUP_FILE, file.data(), 261);
  file.resize(MAX_PATH * 4, L'\0');
  wchar_t filter[256] = {};
  PropBasePage::LoadFileFilterString(kxmg::Module(), WS_IDS_SETUP_FILTER, filter, 256);
  const std::wstring title = kxmg::LoadText(WS_IDS_SETUP_TITLE);
  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = page;
  request.lpstrFilter = filter;
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  request.lpstrTitle = title.c_str();
  request.lpstrDefExt = L"msi";
  request.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (KcFileSaveDialog(nullptr, &request)) SetDlgItemTextW(page, WS_DEPLOY_SETUP_FILE, file.data());
}

int NVOWebDeployPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == WS_DEPLOY_SETUP) SetSetupMode(true);
  if (id == WS_DEPLOY_DIRECT) SetSetupMode(false);
  if (id == WS_DEPLOY_BROWSE && code == BN_CLICKED) ChooseSetupFile();
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT NVOWebDeployPage::OnPageNotify(NMHDR* header) {
  if (header->code == PSN_KILLACTIVE) OnApply();
  return 0;
}

int NVOWebDeployPage::OnApply() {
  HWND page = GetWindow();
  if (!page) return 1;
  StoreTrimmed(page, WS_DEPLOY_SERVER, 260, &m_settings->ServerName);
  if (Checked(page, WS_DEPLOY_SETUP)) {
    m_settings->BuildSetupFile = 1;
    m_settings->SetupFileName = CKX_String(ControlText(page, WS_DEPLOY_SETUP_FILE, 260).c_str());
  } else {
    m_settings->BuildSetupFile = 0;
  }
  return 1;
}
