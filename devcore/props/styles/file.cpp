// The File row: a path typed or chosen in the file dialog, whose caption, default
// extension and filter come from the description; a row of a ui word chooses in the
// resource browser of its kind instead.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

struct FileKind {
  const wchar_t* ui;
  const wchar_t* caption;
  const wchar_t* extension;
  const wchar_t* filter;
  int multiple;
};

const FileKind kKinds[] = {
    {L"icon", L"Select Icon", L"ico", L"Icons (*.ico)|*.ico", 0},
    {L"dragicon", L"Select Drag Icon", L"ico", L"Icons (*.ico)|*.ico", 0},
    {L"cursor", L"Select Cursor", L"cur", L"Cursors (*.cur;*.ani)|*.cur;*.ani", 0},
    {L"picture", L"Select Picture", L"bmp", L"Pictures (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png", 0},
    {L"image", L"Select Image", L"bmp", L"Pictures (*.bmp;*.gif;*.jpg;*.png)|*.bmp;*.gif;*.jpg;*.png", 0},
    {L"bitmap", L"Select Bitmap", L"bmp", L"Bitmaps (*.bmp)|*.bmp", 0},
    {L"rtf", L"Select Document", L"rtf", L"Rich Text (*.rtf)|*.rtf", 0},
    {L"kxl", L"Select Library", L"kxl", L"Libraries (*.kxl)|*.kxl", 0},
    {L"kxr", L"Select Resource File", L"kxr", L"Resource Files (*.kxr)|*.kxr", 0},
    {L"multikxl", L"Select Libraries", L"kxl", L"Libraries (*.kxl)|*.kxl", 1},
    {L"library", L"Select Library", L"kxl", L"Libraries (*.kxl)|*.kxl", 0},
    {L"multilib", L"Select Libraries", L"kxl", L"Libraries (*.kxl)|*.kxl", 1},
    {L"blob", L"Select File", L"", L"All Files (*.*)|*.*", 0},
    {L"bci", L"Select Picture", L"bmp", L"Bitmaps, Cursors, Icons|*.bmp;*.cur;*.ico", 0},
};

}  // namespace

STDMETHODIMP CKX_FileProperty::ApplyDescription(IKcPropBag* bag) {
  const HRESULT hr = CKX_BrowseAndEditProperty::ApplyDescription(bag);
  if (FAILED(hr)) return hr;
  if (const wchar_t* ui = BagText(bag, L"ui")) {
    const FileKind* kind = nullptr;
    for (const FileKind& k : kKinds)
      if (EqualsNoCase(ui, k.ui)) kind = &k;
    if (!kind) return E_INVALIDARG;
    kind_ = static_cast<int>(kind - kKinds);
    caption_ = kind->caption;
    extension_ = kind->extension;
    filter_ = kind->filter;
    multiple_ = kind->multiple;
    return S_OK;
  }
  if (const wchar_t* text = BagText(bag, L"caption")) caption_ = text;
  if (const wchar_t* text = BagText(bag, L"defext")) extension_ = text;
  if (const wchar_t* text = BagText(bag, L"items")) filter_ = text;
  return S_OK;
}

HRESULT CKX_FileProperty::Browse() {
  // The dialog may move the current folder: the one before it comes back.
  wchar_t folder[256] = {};
  const DWORD kept = GetCurrentDirectoryW(256, folder);
  if (kind_ >= 0) {
    // The resource browser of the row's kind: one path, or a folder and its file names.
    std::vector<wchar_t> answer(32768, L'\0');
    const int chosen = KcBrowseResourceDialogOf(parent_, kind_, caption_.c_str(), filter_.c_str(), answer.data(),
                                                static_cast<int>(answer.size()), multiple_ ? KC_BROWSE_MULTIPLE : 0);
    if (kept > 0 && kept < 256) SetCurrentDirectoryW(folder);
    if (!chosen || !answer[0]) return S_OK;
    const std::wstring first = answer.data();
    std::wstring value;
    const wchar_t* name = answer.data() + first.size() + 1;
    if (!*name) value = first;
    // Several libraries are one text, joined by single blanks.
    for (; *name; name += wcslen(name) + 1) value += (value.empty() ? L"" : L" ") + first + L"\\" + name;
    Chosen(value);
    return S_OK;
  }
  const std::wstring allFiles = String(50060);
  KcFileDialogRequest request{};
  request.owner = parent_;
  request.title = caption_.c_str();
  request.defaultExtension = extension_.c_str();
  request.filter = filter_.empty() ? allFiles.c_str() : filter_.c_str();
  request.filterIndex = 1;
  request.multiple = multiple_;
  std::vector<wchar_t> answer(32768, L'\0');
  const int chosen = KcFileDialog(&request, answer.data(), static_cast<int>(answer.size()));
  if (kept > 0 && kept < 256) SetCurrentDirectoryW(folder);
  if (!chosen) return S_OK;
  std::wstring value = answer.data();
  // Several libraries are one text, joined by single blanks.
  if (multiple_)
    for (wchar_t& c : value)
      if (c == L';') c = L' ';
  const size_t first = value.find_first_not_of(L' ');
  value = first == std::wstring::npos ? std::wstring() : value.substr(first, value.find_last_not_of(L' ') - first + 1);
  Chosen(value);
  return S_OK;
}

}  // namespace kxdv::props
