// The run time's file dialog: the common dialog, or the host's answerer.
#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <string>

#include "dialog_internal.h"
#include "kxcommon/kc_dialogs.h"

namespace {

KcDialogAnswerer g_answerer = nullptr;
void* g_answererData = nullptr;

// The folder of the (first) answered path becomes the current folder.
void EnterFolderOf(const std::wstring& answer) {
  const std::wstring first = answer.substr(0, answer.find(L';'));
  const size_t slash = first.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 0) SetCurrentDirectoryW(first.substr(0, slash).c_str());
}

}  // namespace

bool KcAskAnswerer(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok) {
  *ok = 0;
  if (!g_answerer || !answer || size <= 0) return false;
  answer[0] = L'\0';
  const int verdict = g_answerer(g_answererData, kind, request, answer, size);
  answer[size - 1] = L'\0';
  if (verdict < 0) {  // no answer: the caller shows its window, as without an answerer
    answer[0] = L'\0';
    *ok = -1;
    return false;
  }
  *ok = verdict;
  return true;
}

int KcDialogAsk(const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size, int* ok) {
  int verdict = 0;
  if (ok) *ok = 0;
  if (!kind || !request) return 0;
  const bool answered = KcAskAnswerer(kind, request, answer, size, &verdict);
  if (ok) *ok = verdict;
  return answered ? 1 : 0;
}

void KcSetDialogAnswerer(KcDialogAnswerer answerer, void* data) {
  g_answerer = answerer;
  g_answererData = data;
}

int KcFileDialog(const KcFileDialogRequest* request, wchar_t* answer, int size) {
  if (!request || !answer || size <= 0) return 0;
  answer[0] = L'\0';
  const std::wstring filter = request->filter ? request->filter : L"";
  if (g_answerer) {
    std::wstring told = std::wstring(request->title ? request->title : L"") + L"|" +
                        (request->defaultExtension ? request->defaultExtension : L"") + L"|" +
                        std::to_wstring(request->filterIndex) + L"|" + filter;
    int ok = 0;
    if (KcAskAnswerer(L"file-dialog", told.c_str(), answer, size, &ok)) {
      if (!ok) {
        answer[0] = L'\0';
        return 0;
      }
      EnterFolderOf(answer);
      return 1;
    }
  }
  // The common dialog takes its filter's pieces separated by zeros, and two at the end.
  std::wstring pieces = filter;
  for (wchar_t& c : pieces)
    if (c == L'|') c = L'\0';
  pieces.append(2, L'\0');
  std::wstring buffer(static_cast<size_t>(size > 32768 ? size : 32768), L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = request->owner;
  dialog.lpstrFilter = filter.empty() ? nullptr : pieces.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request->filterIndex);
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = request->title;
  dialog.lpstrDefExt = request->defaultExtension;
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (request->save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST) |
                 (request->multiple ? OFN_ALLOWMULTISELECT : 0);
  const BOOL chosen = request->save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) return 0;
  std::wstring result = buffer.c_str();
  if (request->multiple && buffer[result.size() + 1]) {
    // A folder followed by file names: the full paths joined by ";".
    const std::wstring folder = result;
    result.clear();
    for (const wchar_t* name = buffer.c_str() + folder.size() + 1; *name; name += wcslen(name) + 1)
      result += (result.empty() ? L"" : L";") + folder + L"\\" + name;
  }
  wcsncpy(answer, result.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

namespace {

// The open- or save-file dialog over the caller's record.
int RecordDialog(const wchar_t* initialFolder, OPENFILENAMEW* request, bool save) {
  if (!request || !request->lpstrFile || request->nMaxFile < 1) return 0;
  if (g_answerer) {
    try {
      // The filter's pairs, each piece ended by a zero and the list by two, as "|"-pieces.
      std::wstring filter;
      for (const wchar_t* piece = request->lpstrFilter; piece && *piece; piece += wcslen(piece) + 1)
        filter += (filter.empty() ? L"" : L"|") + std::wstring(piece);
      const std::wstring told = std::wstring(request->lpstrTitle ? request->lpstrTitle : L"") + L"|" +
                                (request->lpstrDefExt ? request->lpstrDefExt : L"") + L"|" +
                                std::to_wstring(request->nFilterIndex) + L"|" + filter;
      const int size = request->nMaxFile > 32768 ? 32768 : static_cast<int>(request->nMaxFile);
      int ok = 0;
      if (KcAskAnswerer(L"file-dialog", told.c_str(), request->lpstrFile, size, &ok)) {
        if (!ok) {
          request->lpstrFile[0] = L'\0';
          return 0;
        }
        EnterFolderOf(request->lpstrFile);
        return 1;
      }
      // No answer: the caller's own dialog shows, with its hook and flags.
    } catch (...) {
      request->lpstrFile[0] = L'\0';
      return 0;
    }
  } else if (KcIsQuiet()) {
    return 0;
  }
  OPENFILENAMEW shown = *request;
  shown.lStructSize = sizeof shown;
  if (!shown.lpstrInitialDir) shown.lpstrInitialDir = initialFolder;
  const BOOL chosen = save ? GetSaveFileNameW(&shown) : GetOpenFileNameW(&shown);
  // A hook may have given the dialog a larger file buffer: the record takes it.
  shown.lpstrInitialDir = request->lpstrInitialDir;
  const DWORD size = request->lStructSize;
  *request = shown;
  request->lStructSize = size;
  return chosen ? 1 : 0;
}

}  // namespace

int KcFileOpenDialog(const wchar_t* initialFolder, OPENFILENAMEW* request) {
  return RecordDialog(initialFolder, request, false);
}

int KcFileSaveDialog(const wchar_t* initialFolder, OPENFILENAMEW* request) {
  return RecordDialog(initialFolder, request, true);
}
