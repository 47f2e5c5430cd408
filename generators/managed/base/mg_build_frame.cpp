// The managed generators' build frame: Build checks TMP and the project, puts up kxgenshare's
// progress dialog 116, runs DoBuild on a worker thread while the user-interface thread pumps
// its messages and waits in 150 ms steps, sets the cancel event "Cancel Webform Deployment"
// once when Stop was pressed, and writes the closing status line. The three build-message
// lists, their collection as "E>", "W>", "U>" lines and the output tabs that show them.
#include <windows.h>

#include <shlwapi.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "generator_base.h"
#include "kxgenshare/kxgenshare_build.h"
#include "mg_module.h"

namespace {

// The generator whose progress dialog is up (the dialog's Stop reaches it).
KXIGeneratorBaseImpl* g_progressGenerator = nullptr;

const wchar_t kCancelEventName[] = L"Cancel Webform Deployment";

// String `id` of kxgenshare read into at most 256 characters.
std::wstring StatusText(UINT id) {
  std::wstring text = kxmg::LoadShareText(id);
  if (text.size() > 255) text.resize(255);
  return text;
}

void Append(KXMGMessageList& list, const wchar_t* text, const wchar_t* location) {
  KXMGMessage entry;
  entry.text = CKX_String(text);
  entry.location = CKX_String(location);
  list.push_back(std::move(entry));
}

}  // namespace

// ---- Messages.

void KXIGeneratorBaseImpl::AddWarning(const wchar_t* text, const wchar_t* location) {
  Append(m_warnings, text, location);
}

void KXIGeneratorBaseImpl::AddError(const wchar_t* text, const wchar_t* location) { Append(m_errors, text, location); }

void KXIGeneratorBaseImpl::AddUnsupported(const wchar_t* text, const wchar_t* location) {
  Append(m_unsupported, text, location);
}

void KXIGeneratorBaseImpl::ClearMessages() {
  m_warnings.clear();
  m_errors.clear();
  m_unsupported.clear();
}

void KXIGeneratorBaseImpl::ReportError(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) {
  if (m_host) AddError(text, caption);
  else SyMessageBoxText(m_context, owner, caption ? caption : L"", text ? text : L"", style);
}

void KXIGeneratorBaseImpl::ReportWarning(const wchar_t* text, const wchar_t* location) {
  if (m_host) AddWarning(text, location);
}

HRESULT __stdcall KXIGeneratorBaseImpl::GetMessages(KXIStringList** messages) {
  if (!messages) return KX_GEN_FAIL;
  *messages = nullptr;
  // The list is made anew on each call, so asking twice does not repeat the lines.
  if (m_collectedMessages) m_collectedMessages->Release();
  m_collectedMessages = nullptr;
  KXIStringList* list = nullptr;
  const HRESULT made = CreateKXIStringList(&list);
  if (made < 0 || !list) return made < 0 ? made : KX_GEN_FAIL;
  const struct {
    const KXMGMessageList* entries;
    const wchar_t* prefix;
  } groups[] = {{&m_errors, L"E>"}, {&m_warnings, L"W>"}, {&m_unsupported, L"U>"}};
  for (const auto& group : groups) {
    for (const KXMGMessage& entry : *group.entries) {
      const wchar_t* text = entry.text.GetText();
      if (!text) continue;
      std::wstring line = group.prefix;
      line.append(text, std::min<size_t>(wcslen(text), 2045));
      KXIString* item = nullptr;
      if (CreateKXIString(line.c_str(), &item) >= 0 && item) {
        list->Add(item);
        item->Release();
      }
    }
  }
  uint32_t count = 0;
  list->GetCount(&count);
  if (count < 1) {
    list->Release();
    return 0;
  }
  m_collectedMessages = list;
  list->AddRef();
  *messages = list;
  return 0;
}

HRESULT __stdcall KXIGeneratorBaseImpl::ShowMessages() {
  ISyOutput* output = nullptr;
  if (!m_context || !m_context->services ||
      FAILED(m_context->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output))) || !output)
    return KX_GEN_FAIL;
  const wchar_t* const names[] = {SyOutputTabNameFirst, SyOutputTabNameSecond, SyOutputTabNameThird};
  for (const wchar_t* name : names) {
    CKX_String text(name);
    int32_t has = 0;
    if (FAILED(output->HasTab(text.GetObject(), &has)) || !has) output->AddTab(text.GetObject());
  }
  const struct {
    const KXMGMessageList* entries;
    const wchar_t* name;
    const wchar_t* title;
  } tabs[] = {{&m_unsupported, SyOutputTabNameFirst, L"Unsupported features"},
              {&m_warnings, SyOutputTabNameSecond, L"Warning messages"},
              {&m_errors, SyOutputTabNameThird, L"Error messages"}};
  for (const auto& group : tabs) {
    if (group.entries->empty()) continue;
    ISyOutputTab* tab = nullptr;
    if (FAILED(output->GetTab(group.name, 0, &tab)) || !tab) continue;
    tab->BeginSection(group.title, L"");
    tab->SetSectionTitle(L"", nullptr);
    for (const KXMGMessage& entry : *group.entries)
      tab->AppendEntry(entry.text.GetObject(), entry.location.GetObject(), m_context);
    tab->EndRun();
    tab->EndIdleRun();
    tab->Release();
  }
  output->Release();
  return 0;
}

// ---- The build.

INT_PTR CALLBACK KXIGeneratorBaseImpl::ProgressDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_progressGenerator = reinterpret_cast<KXIGeneratorBaseImpl*>(lParam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    if (g_progressGenerator) g_progressGenerator->m_cancelRequested = 1;
    return TRUE;
  }
  return FALSE;
}

HWND KXIGeneratorBaseImpl::CreateProgressDialog() {
  HWND main = m_context ? m_context->mainWindow : nullptr;
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  HWND dialog = nullptr;
  if (HasWorkspaceService()) {
    dialog =
        CreateDialogParamW(h_KXBaseGenInstance, MAKEINTRESOURCEW(KXGS_DLG_DEPLOYING), main, ProgressDialogProc, self);
  } else {
    // A batch build keeps the dialog hidden: it is made from a copy of the template without
    // WS_VISIBLE, so that it never shows for a moment before being hidden.
    HRSRC found =
        FindResourceW(h_KXBaseGenInstance, MAKEINTRESOURCEW(KXGS_DLG_DEPLOYING), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    HGLOBAL loaded = found ? LoadResource(h_KXBaseGenInstance, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(h_KXBaseGenInstance, found) : 0;
    if (bytes && size >= 16) {
      std::vector<BYTE> copy(bytes, bytes + size);
      // The style is at offset 12 of an extended template (dlgVer 1, signature 0xFFFF), at 0
      // of a plain one.
      const bool extended = copy[2] == 0xFF && copy[3] == 0xFF;
      DWORD style = 0;
      std::memcpy(&style, copy.data() + (extended ? 12 : 0), sizeof(style));
      style &= ~static_cast<DWORD>(WS_VISIBLE);
      std::memcpy(copy.data() + (extended ? 12 : 0), &style, sizeof(style));
      dialog = CreateDialogIndirectParamW(h_KXBaseGenInstance, reinterpret_cast<const DLGTEMPLATE*>(copy.data()), main,
                                          ProgressDialogProc, self);
    }
  }
  if (main) EnableWindow(main, FALSE);
  return dialog;
}

DWORD WINAPI KXIGeneratorBaseImpl::WorkerProc(void* parameter) {
  KXIGeneratorBaseImpl* generator = static_cast<KXIGeneratorBaseImpl*>(parameter);
  generator->DoBuild(generator);
  return 1;
}

HRESULT __stdcall KXIGeneratorBaseImpl::Build() {
  ClearMessages();
  LoadTargetInfo();
  KXIUnknown* self = static_cast<KXIGenerator*>(this);
  if (m_host) m_host->BeginBuild(self);

  wchar_t tmp[MAX_PATH + 1] = {};
  SetLastError(ERROR_SUCCESS);
  const DWORD tmpLength = GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH + 1);
  const bool tmpSet = tmpLength > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  std::wstring tmpValue = tmp;
  if (tmpLength > MAX_PATH) {  // a value longer than a path names no folder either
    std::wstring whole(tmpLength, L'\0');
    whole.resize(GetEnvironmentVariableW(L"TMP", whole.data(), tmpLength));
    tmpValue = whole;
  }
  if (tmpSet && !PathFileExistsW(tmpValue.c_str())) {
    wchar_t text[256] = {};
    _snwprintf(text, 255, kxmg::LoadShareText(KXGS_IDS_TMP_MISSING).c_str(), tmpValue.c_str());
    if (m_host) AddError(text, L"");
    else SyMessageBoxText(m_context, GetActiveWindow(), L"", text, MB_ICONERROR);
    OutputText(StatusText(KXGS_IDS_DEPLOY_FAILED).c_str());
    if (m_host) m_host->EndBuild();
    return KX_GEN_FAIL;
  }
  if (ValidateProject() == 0) {
    OutputText(StatusText(KXGS_IDS_DEPLOY_FAILED).c_str());
    if (m_host) m_host->EndBuild();
    return KX_GEN_FAIL;
  }

  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  m_cancelRequested = 0;
  m_buildSucceeded = 0;
  m_progressDialog = CreateProgressDialog();
  m_cancelEvent = CreateEventW(nullptr, TRUE, FALSE, kCancelEventName);
  m_workerThread = CreateThread(nullptr, 0, WorkerProc, this, 0, nullptr);
  bool quit = false;
  int quitCode = 0;
  if (m_workerThread) {
    bool eventSet = false;
    for (;;) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {  // kept for the caller's own loop
          quit = true;
          quitCode = static_cast<int>(message.wParam);
          continue;
        }
        if (m_progressDialog && IsDialogMessageW(m_progressDialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (m_cancelRequested == 1 && !eventSet) {
        SetEvent(m_cancelEvent);
        eventSet = true;
      }
      if (WaitForSingleObject(m_workerThread, 150) != WAIT_TIMEOUT) break;
    }
    CloseHandle(m_workerThread);
    m_workerThread = nullptr;
  }
  SetCursor(previous);
  if (m_cancelEvent) CloseHandle(m_cancelEvent);
  m_cancelEvent = nullptr;
  if (m_context && m_context->mainWindow) EnableWindow(m_context->mainWindow, TRUE);
  if (m_progressDialog) DestroyWindow(m_progressDialog);
  m_progressDialog = nullptr;
  g_progressGenerator = nullptr;
  if (quit) PostQuitMessage(quitCode);

  HRESULT result = KX_GEN_FAIL;
  if (m_cancelRequested == 1) {
    OutputText(StatusText(KXGS_IDS_DEPLOY_CANCELED).c_str());
  } else {
    OutputText(StatusText(m_buildSucceeded ? KXGS_IDS_DEPLOY_SUCCEEDED : KXGS_IDS_DEPLOY_FAILED).c_str());
    CKX_String log;
    GetDeployLogPath(&log);
    if (log.HasText()) ParseBuildLog(log.GetText(), 0);
    if (m_buildSucceeded) result = 0;
  }
  ShowBuildLog();
  return result;
}
