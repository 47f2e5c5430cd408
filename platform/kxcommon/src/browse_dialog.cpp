// The file browser over library files and resources: the system's open-file dialog, or
// the host's answerer.
#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <string>
#include <vector>

#include "dialog_internal.h"
#include "kxcommon/kc_file.h"

namespace {

// The answer's paths, joined by ";", in the browser's form: one path, or the folder of
// the first, a zero and each file name ended by a zero; false when it does not fit.
bool PutAnswer(const std::wstring& answer, wchar_t* buffer, int size) {
  // For example "C:\a\x.kxl; C:\a\y.kxl" becomes C:\a, zero, x.kxl, zero, y.kxl and two zeros. The
  // buffer is left untouched on failure.
  std::vector<std::wstring> paths;
  size_t start = 0;
  for (;;) {
    const size_t end = answer.find(L';', start);
    std::wstring item = answer.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    const size_t first = item.find_first_not_of(L' ');
    // Spaces around a path are trimmed and blank items dropped, so a stray ";" does no harm.
    if (first != std::wstring::npos) paths.push_back(item.substr(first, item.find_last_not_of(L' ') - first + 1));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  if (paths.empty()) return false;
  std::wstring out;
  if (paths.size() == 1) {
    out = paths[0];
    out.push_back(L'\0');
  } else {
    const size_t slash = paths[0].find_last_of(L"\\/");
    out = slash == std::wstring::npos ? std::wstring() : paths[0].substr(0, slash);
    out.push_back(L'\0');
    for (const std::wstring& path : paths) {
      const size_t cut = path.find_last_of(L"\\/");
      out += cut == std::wstring::npos ? path : path.substr(cut + 1);
      out.push_back(L'\0');
    }
  }
  // A second zero ends the list, also after a single path.
  out.push_back(L'\0');
  // Size counts characters, including the closing zeros.
  if (out.size() > static_cast<size_t>(size)) return false;
  wmemcpy(buffer, out.data(), out.size());
  return true;
}

}  // namespace

KCAPI int KcBrowseResourceDialogOf(HWND owner, int kind, const wchar_t* title, const wchar_t* filter, wchar_t* buffer,
                                   int size, uint32_t flags) {
  if (!buffer || size < 2) return 0;
  // On entry the buffer holds the starting folder. It must be copied before the buffer is cleared
  // for the answer, and the bounded length copes with a missing zero.
  std::wstring folder(buffer, wcsnlen(buffer, static_cast<size_t>(size)));
  const std::wstring pattern = filter && *filter ? filter : L"All files (*.*)|*.*";
  buffer[0] = L'\0';
  // Larger than a small caller's buffer, since the joined full paths can be longer than the form
  // PutAnswer makes of them.
  std::vector<wchar_t> answer(static_cast<size_t>(size > 32768 ? size : 32768), L'\0');
  // The pattern goes last because it contains "|" itself.
  const std::wstring told = std::to_wstring(kind) + L"|" + std::to_wstring(flags) + L"|" + (title ? title : L"") +
                            L"|" + folder + L"|" + pattern;
  int ok = 0;
  // Once the answerer has taken the question the system dialog is not shown, even when the answer
  // is a refusal or does not fit.
  if (KcAskAnswerer(L"resource-browser", told.c_str(), answer.data(), static_cast<int>(answer.size()), &ok)) {
    if (ok && PutAnswer(answer.data(), buffer, size)) return 1;
    buffer[0] = L'\0';
    return 0;
  }
  // The common dialog takes the filter's pieces separated by zeros, and two at the end.
  std::wstring pieces = pattern;
  for (wchar_t& c : pieces)
    if (c == L'|') c = L'\0';
  pieces.append(2, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = pieces.c_str();
  // Emptied above, because the dialog reads this buffer as the file name to start with.
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  // With the Explorer style, several files come back as a folder and zero-separated names, the
  // form PutAnswer builds, so callers parse a single format.
  if (flags & KC_BROWSE_MULTIPLE) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (flags & KC_BROWSE_MUST_EXIST) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (GetOpenFileNameW(&ofn)) return 1;
  // Cancelling and failing look alike to the caller: 0 and an empty buffer.
  buffer[0] = L'\0';
  return 0;
}

KCAPI int KcBrowseResourceDialog(HWND owner, int kind, wchar_t* buffer, int size, uint32_t flags) {
  // The kind changes just the title here; the filter is the same for all kinds.
  const wchar_t* title = kind == 8    ? L"Select Libraries of the Earlier Form"
                         : kind == 13 ? L"Select Libraries to Convert"
                                      : L"Select Libraries";
  return KcBrowseResourceDialogOf(owner, kind, title, L"Libraries (*.kxl)|*.kxl|All files (*.*)|*.*", buffer, size,
                                  flags);
}
