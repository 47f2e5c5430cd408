// A control window of the module. The document lives in a rich-edit child window that
// fills the control; measuring and printing lay that window out at the asked width.
#include <richedit.h>

#include <wchar.h>

#include <mutex>

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

constexpr int kParts = 3;
constexpr int kEditorId = 1;
constexpr LONG kMaxDocument = 64 * 1024 * 1024;  // characters
constexpr LONGLONG kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kUnwrappedTwips = 1440 * 100;  // the width when none is given

// The controls this module made, by window. The window property is published for
// others and never read back: anyone can set a property.
std::mutex liveLock;
std::map<HWND, RichControl*>& liveControls() {
  static std::map<HWND, RichControl*> controls;
  return controls;
}

// The rich-edit class, from the newest library the system has.
const wchar_t* editorClass() {
  static const wchar_t* name = [] {
    if (LoadLibraryW(L"msftedit.dll")) {
      WNDCLASSEXW info = {sizeof(info)};
      if (GetClassInfoExW(nullptr, MSFTEDIT_CLASS, &info)) return MSFTEDIT_CLASS;
    }
    LoadLibraryW(L"riched20.dll");
    return RICHEDIT_CLASSW;
  }();
  return name;
}

// Options that are on until set otherwise.
bool onByDefault(UINT option) {
  return option == KXRTC_OPT_WORDWRAP || option == KXRTC_OPT_HEADERFOOTER || option == KXRTC_OPT_POPMENU;
}

bool isColour(UINT option) { return option == KXRTC_OPT_BACKCOLOR || option == KXRTC_OPT_INPUTFIELD_BACKCOLOR; }

std::wstring widenFile(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / sizeof(wchar_t));
  for (const UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) continue;
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
  }
  return {};
}

// The editor laid out at another size for as long as the object lives.
class EditorSize {
 public:
  EditorSize(HWND control, HWND editor, int width, int height) : editor_(editor) {
    GetWindowRect(editor, &saved_);
    MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&saved_), 2);
    SetWindowPos(editor, nullptr, 0, 0, width > 0 ? width : 1, height > 0 ? height : 1, kFlags | SWP_NOMOVE);
  }
  EditorSize(const EditorSize&) = delete;
  EditorSize& operator=(const EditorSize&) = delete;
  ~EditorSize() {
    SetWindowPos(editor_, nullptr, saved_.left, saved_.top, saved_.right - saved_.left, saved_.bottom - saved_.top,
                 kFlags);
  }

 private:
  static constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  HWND editor_;
  RECT saved_ = {};
};

}  // namespace

RichControl::RichControl(HWND window, HWND editor, HGLOBAL property)
    : window_(window), editor_(editor), property_(property) {}

CHARFORMAT2W PlainFormat() {
  CHARFORMAT2W plain = {};
  plain.cbSize = sizeof(plain);
  plain.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE | CFM_COLOR;
  plain.dwEffects = CFE_AUTOCOLOR;
  plain.yHeight = 10 * 20;
  lstrcpynW(plain.szFaceName, L"Arial", LF_FACESIZE);
  return plain;
}

bool RichControl::Create(HWND window) {
  if (Of(window)) return true;
  RECT client = {};
  GetClientRect(window, &client);
  HWND editor = CreateWindowExW(
      0, editorClass(), L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL, 0, 0,
      client.right, client.bottom, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
  if (!editor) return false;
  // A document that sets no character format of its own (no \\plain) takes the editor's
  // default, which is the bold System font: give it a regular face instead.
  CHARFORMAT2W plain = PlainFormat();
  SendMessageW(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&plain));
  HGLOBAL property = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(void*));
  if (!property) {
    DestroyWindow(editor);
    return false;
  }
  auto* control = new RichControl(window, editor, property);
  if (void** slot = static_cast<void**>(GlobalLock(property))) {
    *slot = control;
    GlobalUnlock(property);
  }
  {
    std::lock_guard<std::mutex> hold(liveLock);
    liveControls()[window] = control;
  }
  SetPropW(window, KXRTC_STATE_PROPERTY, property);
  SendMessageW(editor, EM_EXLIMITTEXT, 0, kMaxDocument);
  SendMessageW(editor, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_MOUSEEVENTS);
  return true;
}

RichControl* RichControl::Of(HWND window) {
  RichControl* control = nullptr;
  {
    std::lock_guard<std::mutex> hold(liveLock);
    const auto found = liveControls().find(window);
    if (found != liveControls().end()) control = found->second;
  }
  // A window that ended without its WM_NCDESTROY reaching the module leaves a control
  // whose editor is gone; a new window with the same handle is not that control.
  if (control && (!IsWindow(control->editor_) || GetParent(control->editor_) != window)) {
    control->Destroy();
    control = nullptr;
  }
  return control;
}

void RichControl::Destroy() {
  for (HENHMETAFILE page : previewPages_) DeleteEnhMetaFile(page);
  previewPages_.clear();
  {
    std::lock_guard<std::mutex> hold(liveLock);
    liveControls().erase(window_);
  }
  if (IsWindow(window_) && GetPropW(window_, KXRTC_STATE_PROPERTY) == property_)
    RemovePropW(window_, KXRTC_STATE_PROPERTY);
  GlobalFree(property_);
  ForgetPictures(editor_);
  delete this;
}

LPARAM RichControl::Option(UINT option) const {
  const auto found = options_.find(option);
  if (found != options_.end()) return found->second;
  if (isColour(option)) return static_cast<LPARAM>(GetSysColor(COLOR_WINDOW));
  return onByDefault(option) ? 1 : 0;
}

namespace {

// The effect bit of an on/off selection property, or 0.
DWORD effectOf(UINT property) {
  switch (property) {
    case KXRTC_SEL_BOLD:
      return CFE_BOLD;
    case KXRTC_SEL_ITALIC:
      return CFE_ITALIC;
    case KXRTC_SEL_UNDERLINE:
      return CFE_UNDERLINE;
    case KXRTC_SEL_STRIKEOUT:
      return CFE_STRIKEOUT;
    case KXRTC_SEL_SUBSCRIPT:
      return CFE_SUBSCRIPT;
    case KXRTC_SEL_SUPERSCRIPT:
      return CFE_SUPERSCRIPT;
    default:
      return 0;
  }
}

// The mask bit that says an effect is the same over the selection.
DWORD maskOf(DWORD effect) {
  return effect == CFE_SUBSCRIPT || effect == CFE_SUPERSCRIPT ? (CFM_SUBSCRIPT | CFM_SUPERSCRIPT) : effect;
}

// The property's alignment codes against the rich-edit paragraph's.
constexpr WORD kAlignments[] = {PFA_LEFT, PFA_RIGHT, PFA_CENTER, PFA_JUSTIFY};

}  // namespace

bool RichControl::GetSelectionFormat(UINT property, LPARAM* value) {
  if (property < KXRTC_SEL_BOLD || property > KXRTC_SEL_FACE) return false;
  if (property == KXRTC_SEL_ALIGNMENT) {
    PARAFORMAT2 para = {};
    para.cbSize = sizeof para;
    SendMessageW(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    *value = -1;
    if (para.dwMask & PFM_ALIGNMENT)
      for (LPARAM code = 0; code < 4; ++code)
        if (kAlignments[code] == para.wAlignment) *value = code;
    return true;
  }
  CHARFORMAT2W format = {};
  format.cbSize = sizeof format;
  SendMessageW(editor_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  if (const DWORD effect = effectOf(property)) {
    *value = !(format.dwMask & maskOf(effect)) ? -1 : (format.dwEffects & effect) ? 1 : 0;
  } else if (property == KXRTC_SEL_COLOR) {
    *value = !(format.dwMask & CFM_COLOR)         ? KXRTC_MIXED
             : (format.dwEffects & CFE_AUTOCOLOR) ? static_cast<LPARAM>(GetSysColor(COLOR_WINDOWTEXT))
                                                  : static_cast<LPARAM>(format.crTextColor);
  } else if (property == KXRTC_SEL_SIZE) {
    *value = (format.dwMask & CFM_SIZE) ? (format.yHeight + 10) / 20 : 0;
  } else {
    face_ = (format.dwMask & CFM_FACE) ? format.szFaceName : L"";
    *value = reinterpret_cast<LPARAM>(face_.c_str());
  }
  return true;
}

bool RichControl::SetSelectionFormat(UINT property, LPARAM value) {
  if (property < KXRTC_SEL_BOLD || property > KXRTC_SEL_FACE) return false;
  if (property == KXRTC_SEL_ALIGNMENT) {
    if (value < 0 || value > 3) return true;
    PARAFORMAT2 para = {};
    para.cbSize = sizeof para;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = kAlignments[value];
    SendMessageW(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    return true;
  }
  CHARFORMAT2W format = {};
  format.cbSize = sizeof format;
  if (const DWORD effect = effectOf(property)) {
    format.dwMask = maskOf(effect);
    format.dwEffects = value ? effect : 0;
    // Subscript and superscript exclude each other: turning one off keeps the other.
    if (!value && format.dwMask != effect) {
      CHARFORMAT2W now = {};
      now.cbSize = sizeof now;
      SendMessageW(editor_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&now));
      const DWORD other = (CFE_SUBSCRIPT | CFE_SUPERSCRIPT) & ~effect;
      if ((now.dwMask & format.dwMask) == format.dwMask && (now.dwEffects & other)) return true;
    }
  } else if (property == KXRTC_SEL_COLOR) {
    format.dwMask = CFM_COLOR;
    format.crTextColor = static_cast<COLORREF>(value);
  } else if (property == KXRTC_SEL_SIZE) {
    if (value < 1 || value > 1638) return true;  // a size the editor cannot hold changes nothing
    format.dwMask = CFM_SIZE;
    format.yHeight = static_cast<LONG>(value * 20);
  } else {
    const auto* face = reinterpret_cast<const wchar_t*>(value);
    if (!face || !*face || wcslen(face) >= LF_FACESIZE) return true;
    format.dwMask = CFM_FACE;
    wcscpy(format.szFaceName, face);
  }
  SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return true;
}

bool RichControl::SetDocument(const wchar_t* text) {
  // A document the engine loads is no edit: the parent hears of none of its changes.
  ++quiet_;
  const bool loaded = SetEditorText(editor_, text);
  --quiet_;
  return loaded;
}

int RichControl::LoadText(const wchar_t* text) { return SetDocument(text) ? KXRTC_OK : KXRTC_ERROR; }

bool ReadFileBytes(const wchar_t* path, std::string* bytes, size_t limit) {
  if (!path || !*path || !bytes) return false;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool read = GetFileSizeEx(file, &size) && static_cast<ULONGLONG>(size.QuadPart) <= limit;
  if (read) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    read = bytes->empty() ||
           (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) && got == bytes->size());
  }
  CloseHandle(file);
  return read;
}

bool ReadTextFile(const wchar_t* path, std::wstring* text) {
  if (!text) return false;
  std::string bytes;
  if (!ReadFileBytes(path, &bytes, static_cast<size_t>(kMaxFileBytes))) return false;
  *text = widenFile(bytes);
  // A UTF-8 file's byte-order mark is no character of its text.
  if (!text->empty() && (*text)[0] == 0xFEFF) text->erase(0, 1);
  return true;
}

int RichControl::LoadFile(const wchar_t* path) {
  std::wstring text;
  if (!ReadTextFile(path, &text)) return KXRTC_ERROR;
  return LoadText(text.c_str());
}

int RichControl::InsertFile(WPARAM format, const wchar_t* path) {
  if (format != KXRTC_FILE_RTF && format != KXRTC_FILE_TEXT) return KXRTC_ERROR;
  std::wstring text;
  if (!ReadTextFile(path, &text)) return KXRTC_ERROR;
  const bool rtf = format == KXRTC_FILE_RTF;
  if (rtf && !IsRtf(text.c_str())) return KXRTC_ERROR;
  return InsertEditorText(editor_, text, rtf) ? KXRTC_OK : KXRTC_ERROR;
}

int RichControl::InsertPicture(const wchar_t* path) {
  std::wstring group;
  if (!PictureFileGroup(path, &group)) return KXRTC_ERROR;
  return InsertEditorText(editor_, L"{\\rtf1 " + group + L"}", true) ? KXRTC_OK : KXRTC_ERROR;
}

int RichControl::LoadDocument(const KXRTC_DOCUMENT* document) {
  if (!document || document->size != sizeof(KXRTC_DOCUMENT)) return KXRTC_ERROR;
  if (document->length > static_cast<uint32_t>(kMaxDocument) || (document->length && !document->text))
    return KXRTC_ERROR;
  const std::wstring text(document->text ? document->text : L"", document->length);
  return LoadText(text.c_str());
}

int RichControl::LoadValue(const void* value) {
  if (!value) return KXRTC_ERROR;
  // A document's first 32 bits are its size; no file path starts with that character
  // followed by a terminator, and a path has at least its terminator to read.
  const auto* first = static_cast<const wchar_t*>(value);
  if (first[0] == static_cast<wchar_t>(sizeof(KXRTC_DOCUMENT)) && first[1] == 0)
    return LoadDocument(static_cast<const KXRTC_DOCUMENT*>(value));
  return LoadFile(first);
}

int RichControl::MeasureTwips(int widthTwips) {
  // The rich edit lays a document out at its window's width and reports the height it
  // needs through EN_REQUESTRESIZE; the window is put back afterwards.
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int width = MulDiv(widthTwips > 0 ? widthTwips : kUnwrappedTwips, dpiX, 1440);
  const EditorSize size(window_, editor_, width, 1);
  const LRESULT mask = SendMessageW(editor_, EM_GETEVENTMASK, 0, 0);
  SendMessageW(editor_, EM_SETEVENTMASK, 0, mask | ENM_REQUESTRESIZE);
  requestedHeight_ = 0;
  SendMessageW(editor_, EM_REQUESTRESIZE, 0, 0);
  SendMessageW(editor_, EM_SETEVENTMASK, 0, mask);
  return MulDiv(requestedHeight_, 1440, dpiY);
}

int RichControl::Print(WPARAM size, LPARAM pointer, bool documentOrFile) {
  const auto* request = sizedRecord<KXRTC_PRINT_REQUEST>(size, pointer);
  if (!request || !request->dc || GetObjectType(request->dc) == 0) return KXRTC_ERROR;
  int loaded = KXRTC_ERROR;
  if (!documentOrFile) loaded = LoadText(static_cast<const wchar_t*>(request->value));
  else if (request->valueKind == KXRTC_VALUE_DOCUMENT)
    loaded = LoadDocument(static_cast<const KXRTC_DOCUMENT*>(request->value));
  else loaded = LoadValue(request->value);
  if (loaded != KXRTC_OK) return loaded;

  // The request is in twips from the device's physical page; the context draws from its
  // printable area. The rich edit paints at the screen's resolution and ignores the
  // context's mapping, so another resolution or a zoom is painted into a picture and
  // stretched onto the context.
  HDC dc = request->dc;
  const int dcDpiX = GetDeviceCaps(dc, LOGPIXELSX), dcDpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (dcDpiX <= 0 || dcDpiY <= 0) return KXRTC_ERROR;
  const bool printer = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
  const int offsetX = printer ? GetDeviceCaps(dc, PHYSICALOFFSETX) : 0;
  const int offsetY = printer ? GetDeviceCaps(dc, PHYSICALOFFSETY) : 0;
  const int left = MulDiv(request->leftTwips, dcDpiX, 1440) - offsetX;
  const int top = MulDiv(request->topTwips, dcDpiY, 1440) - offsetY;
  const int right = MulDiv(request->rightTwips, dcDpiX, 1440) - offsetX;
  RECT clip = {};
  const bool clipped = GetClipBox(dc, &clip) > NULLREGION;
  if (right <= left || (clipped && clip.bottom <= top)) return KXRTC_OK;
  const int zoom = request->zoom > 0 ? request->zoom : 100;

  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int width = MulDiv(right - left, dpiX * 100, dcDpiX * zoom);
  int height = clipped ? MulDiv(clip.bottom - top, dpiY * 100, dcDpiY * zoom) : 0;
  if (!clipped) height = MulDiv(MeasureTwips(MulDiv(width, 1440, dpiX)), dpiY, 1440);
  if (width <= 0 || height <= 0) return KXRTC_OK;

  const EditorSize laidOut(window_, editor_, width, height);
  const int state = SaveDC(dc);
  int result = KXRTC_OK;
  if (dcDpiX == dpiX && dcDpiY == dpiY && zoom == 100) {
    SetViewportOrgEx(dc, left, top, nullptr);
    SendMessageW(editor_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  } else {
    HDC display = GetDC(nullptr);
    HDC picture = CreateCompatibleDC(display);
    HBITMAP bitmap = CreateCompatibleBitmap(display, width, height);
    ReleaseDC(nullptr, display);
    if (picture && bitmap) {
      HGDIOBJ old = SelectObject(picture, bitmap);
      // The editor leaves its margins unpainted: they get its background, not the new
      // bitmap's black.
      const RECT whole = {0, 0, width, height};
      FillRect(picture, &whole, GetSysColorBrush(COLOR_WINDOW));
      SendMessageW(editor_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture), PRF_CLIENT | PRF_ERASEBKGND);
      SetStretchBltMode(dc, HALFTONE);
      StretchBlt(dc, left, top, MulDiv(width, dcDpiX * zoom, dpiX * 100), MulDiv(height, dcDpiY * zoom, dpiY * 100),
                 picture, 0, 0, width, height, SRCCOPY);
      SelectObject(picture, old);
    } else {
      result = KXRTC_ERROR;
    }
    if (bitmap) DeleteObject(bitmap);
    if (picture) DeleteDC(picture);
  }
  if (state) RestoreDC(dc, state);
  return result;
}

int RichControl::SelectPart(int part) {
  if (part < 0 || part >= kParts) return KXRTC_ERROR;
  if (part == currentPart_) return KXRTC_OK;
  parts_[currentPart_] = EditorRtf(editor_);
  if (!SetDocument(parts_[part].c_str())) return KXRTC_ERROR;
  parts_[part].clear();
  currentPart_ = part;
  return KXRTC_OK;
}

int RichControl::EditHeaderFooter(WPARAM on, LPARAM header) {
  const int part = on ? (header ? 1 : 2) : 0;
  const bool fromDetail = currentPart_ == 0;
  const int result = SelectPart(part);
  // Back to the detail of a bound report: its rows, as they are now.
  if (result == KXRTC_OK && part == 0 && !fromDetail && bound_) FillFromRows(rowsShown_);
  return result;
}

int RichControl::SetPartText(int part, const wchar_t* text) {
  if (part < 0 || part >= kParts) return KXRTC_ERROR;
  if (part == currentPart_) return LoadText(text);
  if (!text) text = L"";
  if (IsRtf(text) && !RtfIsWellFormed(text)) return KXRTC_ERROR;
  parts_[part] = text;
  return KXRTC_OK;
}

int RichControl::DefineField(WPARAM size, LPARAM pointer) {
  const auto* definition = sizedRecord<KXRTC_FIELD_DEFINITION>(size, pointer);
  if (!definition || !definition->name || !*definition->name) return KXRTC_ERROR;
  Field field = {definition->name, definition->expression ? definition->expression : L"",
                 definition->format ? definition->format : L""};
  for (Field& known : fields_) {
    if (CompareStringOrdinal(known.name.c_str(), -1, field.name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      known = field;
      return static_cast<int>(fields_.size());
    }
  }
  fields_.push_back(field);
  return static_cast<int>(fields_.size());
}

int RichControl::RemoveField(const wchar_t* name) {
  if (!name || !*name) return 0;
  const std::wstring field = L"<<" + std::wstring(name) + L">>";
  const int length = static_cast<int>(field.size());
  auto at = [&](const std::wstring& text, size_t from) {
    for (size_t i = from; i + field.size() <= text.size(); ++i)
      if (CompareStringOrdinal(text.c_str() + i, length, field.c_str(), length, TRUE) == CSTR_EQUAL) return i;
    return std::wstring::npos;
  };
  int removed = 0;
  for (int part = 0; part < kParts; ++part) {
    if (part == currentPart_) continue;
    std::wstring& text = parts_[part];
    for (size_t i = at(text, 0); i != std::wstring::npos; i = at(text, i)) {
      text.erase(i, field.size());
      ++removed;
    }
  }
  // The edited part: each field selected and replaced by nothing, from the last one back, so
  // that the positions found first stay right.
  const std::wstring text = EditorPositionText(editor_);
  std::vector<size_t> found;
  for (size_t i = at(text, 0); i != std::wstring::npos; i = at(text, i + field.size())) found.push_back(i);
  if (!found.empty()) {
    CHARRANGE kept = {};
    SendMessageW(editor_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    ++quiet_;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      CHARRANGE range = {static_cast<LONG>(*it), static_cast<LONG>(*it + field.size())};
      SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
      SendMessageW(editor_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
      ++removed;
    }
    --quiet_;
    const LONG end = static_cast<LONG>(SendMessageW(editor_, WM_GETTEXTLENGTH, 0, 0));
    kept.cpMin = kept.cpMin < end ? kept.cpMin : end;
    kept.cpMax = kept.cpMax < end ? kept.cpMax : end;
    SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
  }
  for (auto it = fields_.begin(); it != fields_.end();) {
    if (CompareStringOrdinal(it->name.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL) it = fields_.erase(it);
    else ++it;
  }
  return removed;
}

LRESULT RichControl::CopyTo(const std::wstring& text, WPARAM size, LPARAM pointer) const {
  auto* buffer = reinterpret_cast<wchar_t*>(pointer);
  if (!buffer || size == 0) return KXRTC_ERROR;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

void RichControl::ApplyOptions() {
  SendMessageW(editor_, EM_SETREADONLY, Option(KXRTC_OPT_DISPLAYONLY) ? TRUE : FALSE, 0);
  // An editor of one column is one input field: its background is the input-field
  // colour unless a document background was set.
  const auto background = options_.count(KXRTC_OPT_BACKCOLOR) ? options_.find(KXRTC_OPT_BACKCOLOR)
                                                              : options_.find(KXRTC_OPT_INPUTFIELD_BACKCOLOR);
  if (background != options_.end()) SendMessageW(editor_, EM_SETBKGNDCOLOR, 0, background->second);
  else SendMessageW(editor_, EM_SETBKGNDCOLOR, 1, 0);
  SendMessageW(editor_, EM_SHOWSCROLLBAR, SB_VERT, Option(KXRTC_OPT_VSCROLLBAR) ? TRUE : FALSE);
  SendMessageW(editor_, EM_SETTARGETDEVICE, 0, Option(KXRTC_OPT_WORDWRAP) ? 0 : 1);
}

void RichControl::Notify(UINT code) {
  HWND parent = GetParent(window_);
  if (!parent || quiet_) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), code), reinterpret_cast<LPARAM>(window_));
}

LRESULT RichControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      MoveWindow(editor_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(editor_);
      if (autoSelect_) SendMessageW(editor_, EM_SETSEL, 0, -1);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == editor_ && header->code == EN_REQUESTRESIZE) {
        const RECT& wanted = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
        requestedHeight_ = wanted.bottom - wanted.top;
        return 0;
      }
      if (header && header->hwndFrom == editor_ && header->code == EN_MSGFILTER) {
        // Clicks go to the parent as notifications; the editor still handles them.
        switch (reinterpret_cast<const MSGFILTER*>(lParam)->msg) {
          case WM_LBUTTONDOWN:
            Notify(KXRTC_NOTIFY_CLICK);
            break;
          case WM_LBUTTONDBLCLK:
            Notify(KXRTC_NOTIFY_DOUBLE_CLICK);
            break;
          case WM_RBUTTONDOWN:
            Notify(KXRTC_NOTIFY_RIGHT_CLICK);
            break;
          default:
            break;
        }
        return 0;
      }
      break;
    }
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) != editor_) break;
      // The parent may destroy this window while it handles the notification: nothing
      // of the control is touched afterwards.
      switch (HIWORD(wParam)) {
        case EN_CHANGE:
          Notify(KXRTC_NOTIFY_MODIFIED);
          break;
        case EN_SETFOCUS:
          Notify(KXRTC_NOTIFY_FOCUS_IN);
          break;
        case EN_KILLFOCUS:
          Notify(KXRTC_NOTIFY_FOCUS_OUT);
          break;
        case EN_MAXTEXT:
          Notify(KXRTC_NOTIFY_LIMIT);
          break;
        default:
          break;
      }
      return 0;

    case KXRTC_MSG_REFRESH:
      InvalidateRect(editor_, nullptr, TRUE);
      return KXRTC_OK;
    case KXRTC_MSG_PAGE_COUNT:
      return 1;
    case KXRTC_MSG_PRINT_PAGES:
      return PrintPages(wParam, lParam);
    case KXRTC_MSG_DRAW_PAGES:
      return DrawToSink(wParam, lParam);
    case KXRTC_MSG_PREVIEW:
      return Preview(wParam, lParam);
    case WM_PAINT:
      if (previewing_) {
        PAINTSTRUCT paint = {};
        if (HDC dc = BeginPaint(window_, &paint)) {
          PaintClient(dc);
          EndPaint(window_, &paint);
        }
        return 0;
      }
      break;
    case KXRTC_MSG_FILL_FROM_ROWS:
      return FillFromRows(static_cast<int32_t>(wParam));
    case KXRTC_MSG_LOAD_REPORT:
      return LoadReport(wParam, lParam);
    case KXRTC_MSG_LOAD_SETTINGS:
      ApplyOptions();
      return KXRTC_OK;
    case WM_PRINTCLIENT:
      PaintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    case KXRTC_MSG_SETTINGS:
      ApplyOptions();
      SetReportPreview(wParam != 0);
      return KXRTC_OK;
    case KXRTC_MSG_AUTOSELECT_OFF:
    case KXRTC_MSG_AUTOSELECT_ON:
      autoSelect_ = message == KXRTC_MSG_AUTOSELECT_ON;
      return KXRTC_OK;
    case KXRTC_MSG_TRUNCATE:
      SendMessageW(editor_, EM_UNDO, 0, 0);
      return KXRTC_OK;
    case KXRTC_MSG_GET_TEXT_LENGTH:
      return static_cast<LRESULT>(EditorRtf(editor_).size());
    case KXRTC_MSG_GET_TEXT: {
      const std::wstring rtf = EditorRtf(editor_);
      // Without a size the buffer is the one 3049's answer asked for.
      return CopyTo(rtf, wParam ? wParam : rtf.size() + 1, lParam);
    }
    case KXRTC_MSG_SET_PART_TEXT:
      return SetPartText(static_cast<int>(wParam), reinterpret_cast<const wchar_t*>(lParam));
    case KXRTC_MSG_SELECT_HEADER:
      return SelectPart(1);
    case KXRTC_MSG_SELECT_FOOTER:
      return SelectPart(2);
    case KXRTC_MSG_SELECT_DETAIL:
      return SelectPart(0);
    case KXRTC_MSG_EDIT_HEADER_FOOTER:
      return EditHeaderFooter(wParam, lParam);
    case KXRTC_MSG_CURRENT_PART:
      return currentPart_;
    case KXRTC_MSG_HEADFOOT_SHOWN:
      return currentPart_ != 0 ? 1 : 0;
    case KXRTC_MSG_CANNOT_UNDO:
      return SendMessageW(editor_, EM_CANUNDO, 0, 0) ? 0 : 1;
    case KXRTC_MSG_CANNOT_CUT_COPY: {
      CHARRANGE range = {};
      SendMessageW(editor_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
      return range.cpMin == range.cpMax ? 1 : 0;
    }
    case KXRTC_MSG_CANNOT_PASTE:
      // Format 0: any format the editor reads.
      return SendMessageW(editor_, EM_CANPASTE, 0, 0) ? 0 : 1;
    case KXRTC_MSG_INSERT_FILE:
      return InsertFile(wParam, reinterpret_cast<const wchar_t*>(lParam));
    case KXRTC_MSG_INSERT_PICTURE:
      return InsertPicture(reinterpret_cast<const wchar_t*>(lParam));
    case KXRTC_MSG_FIELD_DIALOG:
      return FieldDialog();
    case KXRTC_MSG_SET_FIELD_HOST: {
      const auto* host = sizedRecord<KXRTC_FIELD_HOST>(wParam, lParam);
      fieldHost_ = host ? *host : KXRTC_FIELD_HOST{};
      return host ? KXRTC_OK : KXRTC_ERROR;
    }
    case KXRTC_MSG_SET_OPTION:
      if (SetSelectionFormat(static_cast<UINT>(wParam), lParam)) return KXRTC_OK;
      if (wParam == KXRTC_OPT_APPLY) {
        ApplyOptions();
      } else {
        options_[static_cast<UINT>(wParam)] = lParam;
      }
      return KXRTC_OK;
    case KXRTC_MSG_GET_OPTION: {
      LPARAM value = 0;
      if (GetSelectionFormat(static_cast<UINT>(wParam), &value)) return value;
      return Option(static_cast<UINT>(wParam));
    }
    case KXRTC_MSG_DEFINE_FIELD:
      return DefineField(wParam, lParam);
    case KXRTC_MSG_REMOVE_FIELD:
      return RemoveField(reinterpret_cast<const wchar_t*>(lParam));
    case KXRTC_MSG_PAGE_ROW:
      return 0;
    case KXRTC_MSG_OWNS_WINDOW: {
      auto other = reinterpret_cast<HWND>(wParam);
      return other && (other == window_ || other == editor_ || IsChild(window_, other)) ? 1 : 0;
    }
    case KXRTC_MSG_RELEASE:
      SendMessageW(editor_, EM_SETSEL, static_cast<WPARAM>(-1), 0);
      return KXRTC_OK;
    case KXRTC_MSG_FOCUS_WINDOW:
      return reinterpret_cast<LRESULT>(GetFocus());
    case KXRTC_MSG_PRINT_TEXT:
      return Print(wParam, lParam, false);
    case KXRTC_MSG_LOAD_TEXT:
      return LoadText(reinterpret_cast<const wchar_t*>(lParam));
    case KXRTC_MSG_MEASURE_TEXT:
      if (LoadText(reinterpret_cast<const wchar_t*>(lParam)) != KXRTC_OK) return KXRTC_ERROR;
      return MeasureTwips(static_cast<int>(wParam));
    case KXRTC_MSG_COMMAND:
    case KXRTC_MSG_CARET:
      return 0;
    case KXRTC_MSG_CLEAR:
      SetDocument(L"");
      return KXRTC_OK;
    case KXRTC_MSG_SET_WIDTH:
      // The editor wraps at its window, which the engine has just moved over the cell.
      return KXRTC_OK;
    case KXRTC_MSG_PLAIN_LENGTH:
      return static_cast<LRESULT>(EditorPlainText(editor_).size());
    case KXRTC_MSG_GET_PLAIN:
      return CopyTo(EditorPlainText(editor_), wParam, lParam);
    case KXRTC_MSG_SET_ZOOM: {
      const auto* zoom = sizedRecord<uint16_t>(wParam, lParam);
      if (!zoom) return KXRTC_ERROR;
      const int percent = *zoom ? *zoom : 100;
      SendMessageW(editor_, EM_SETZOOM, static_cast<WPARAM>(percent), 100);
      return KXRTC_OK;
    }
    case KXRTC_MSG_PRINT_DOCUMENT:
      return Print(wParam, lParam, true);
    case KXRTC_MSG_MEASURE_DOCUMENT:
      if (LoadValue(reinterpret_cast<const void*>(lParam)) != KXRTC_OK) return KXRTC_ERROR;
      return MeasureTwips(static_cast<int>(wParam));
    case KXRTC_MSG_LOAD_DOCUMENT:
    case KXRTC_MSG_RELOAD_DOCUMENT:
      if (wParam != KXRTC_VALUE_DOCUMENT) return KXRTC_ERROR;
      return LoadDocument(reinterpret_cast<const KXRTC_DOCUMENT*>(lParam));
    default:
      break;
  }
  if (message >= 3000 && message < 3200) return 0;  // the family's other messages need no answer
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace kxrtc
