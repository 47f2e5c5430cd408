// Pictures of a document. The rich-edit window keeps a picture as an object that shows an
// enhanced metafile and writes it back only in that form (and a picture of another form not
// at all), so the module keeps each picture group of a text as it came: the group is cut out
// before the text goes in, an object drawing the picture takes its place, and the written
// text gets the kept group again in place of the object's.
#include <ole2.h>
#include <olectl.h>
#include <richedit.h>
#include <richole.h>
#include <wchar.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// Where a picture stood while the text went in: a private-use character of its own.
constexpr wchar_t kMark = 0xF8FF;
const wchar_t kMarkRtf[] = L"{\\uc1\\u-1793?}";
constexpr size_t kMaxPictureBytes = 32 * 1024 * 1024;

// One picture group as it came, with the editor it belongs to. PlacePictures stores it through
// Keep, the object in the text carries its id, RestorePictures fetches it through KeptGroup, and
// ForgetPictures drops it by editor.
struct Kept {
  HWND editor;
  std::wstring group;
};
// Guards lastId and both maps; whoever calls keptPictures or keptIds must hold it.
std::mutex keptLock;
// The last id given out. 0 is never given, since RestorePictures reads it as "no kept picture".
DWORD lastId = 0;
std::map<DWORD, Kept>& keptPictures() {
  static std::map<DWORD, Kept> pictures;
  return pictures;
}
// The id of each group an editor keeps: a picture shown many times (a report's rows) is kept once.
std::map<std::pair<HWND, std::wstring>, DWORD>& keptIds() {
  static std::map<std::pair<HWND, std::wstring>, DWORD> ids;
  return ids;
}

// Returns the old id when this editor already keeps an equal group. Editors do not share entries,
// so forgetting one leaves the others' pictures alone.
DWORD Keep(HWND editor, const std::wstring& group) {
  std::lock_guard<std::mutex> hold(keptLock);
  const auto known = keptIds().find({editor, group});
  if (known != keptIds().end()) return known->second;
  // Steps over 0 when the counter wraps.
  if (++lastId == 0) ++lastId;
  keptPictures()[lastId] = {editor, group};
  keptIds()[{editor, group}] = lastId;
  return lastId;
}

// Returns a copy, because the entry may be erased as soon as the lock is released. An unknown id
// gives an empty string.
std::wstring KeptGroup(DWORD id) {
  std::lock_guard<std::mutex> hold(keptLock);
  const auto found = keptPictures().find(id);
  return found == keptPictures().end() ? std::wstring() : found->second.group;
}

// The end (one past the closing brace) of the group opening at `open`, or npos.
size_t GroupEnd(const std::wstring& text, size_t open) {
  long depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\\') {
      // Escaped braces and backslashes are text and must not change the depth.
      if (i + 1 < text.size() && (text[i + 1] == L'{' || text[i + 1] == L'}' || text[i + 1] == L'\\')) {
        ++i;
      } else if (text.compare(i + 1, 3, L"bin") == 0 && i + 4 < text.size() && iswdigit(text[i + 4])) {
        // Raw \bin data may hold braces, so it is jumped over by its count. In {\bin3 }{}} the
        // digit is at 5, the data starts at 7 and i becomes 9; the loop then finds the closing
        // brace at 10 and 11 is returned.
        wchar_t* end = nullptr;
        const unsigned long count = wcstoul(text.c_str() + i + 4, &end, 10);
        size_t data = static_cast<size_t>(end - text.c_str());
        // One space after the number ends the control word and is not data.
        if (data < text.size() && text[data] == L' ') ++data;
        // A count that runs past the text means the group has no end.
        if (count > text.size() - data) return std::wstring::npos;
        i = data + count - 1;
      }
    } else if (c == L'{') {
      ++depth;
    } else if (c == L'}') {
      if (--depth == 0) return i + 1;
    }
  }
  return std::wstring::npos;
}

// The word must not go on with another letter: {\pict\pngblip matches {\pict, but {\picture does
// not. `at` may equal the text's size but not exceed it, or compare throws.
bool StartsGroup(const std::wstring& text, size_t at, const wchar_t* word) {
  const size_t n = wcslen(word);
  if (text.compare(at, n, word) != 0) return false;
  const size_t after = at + n;
  return after >= text.size() || !iswalpha(text[after]);
}

size_t SkipBlanks(const std::wstring& text, size_t at) {
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\r' || text[at] == L'\n')) ++at;
  return at;
}

// A picture group's form and data.
struct Picture {
  // Empty until a known form is read; ReadPicture then returns false.
  std::wstring kind;  // emfblip, wmetafile, dibitmap, pngblip, jpegblip, ...
  int mapMode = MM_ANISOTROPIC;
  // Zero in these four means not given, and DrawPicture turns to another source for the size.
  long width = 0, height = 0;          // \picw, \pich
  long goalWidth = 0, goalHeight = 0;  // \picwgoal, \pichgoal (twips)
  std::string bytes;
};

// Reads the first \pict group inside `group` (itself or a \shppict around it).
bool ReadPicture(const std::wstring& group, Picture* picture) {
  size_t at = group.find(L"{\\pict");
  if (at == std::wstring::npos) return false;
  const size_t end = GroupEnd(group, at);
  if (end == std::wstring::npos) return false;
  // The first hex digit of a byte waiting for its second, or -1. It outlasts line breaks between
  // the two.
  int digit = -1;
  for (size_t i = at + 1; i + 1 < end; ++i) {
    const wchar_t c = group[i];
    if (c == L'{') {
      // Nested groups are skipped whole, or the letters a to f and the digits in them would be
      // taken for picture data.
      const size_t inner = GroupEnd(group, i);
      if (inner == std::wstring::npos) return false;
      i = inner - 1;
    } else if (c == L'\\') {
      size_t j = i + 1;
      while (j < end && iswalpha(group[j])) ++j;
      const std::wstring word = group.substr(i + 1, j - i - 1);
      long value = 0;
      const size_t digits = j;
      // The letters stop at the number, so \dibitmap0 reads as dibitmap with value 0. hasValue
      // tells a written 0 from no number.
      if (j < end && (group[j] == L'-' || iswdigit(group[j]))) value = wcstol(group.c_str() + j, nullptr, 10);
      while (j < end && (group[j] == L'-' || iswdigit(group[j]))) ++j;
      const bool hasValue = j > digits;
      if (word == L"bin" && hasValue) {
        size_t data = j < end && group[j] == L' ' ? j + 1 : j;
        if (value < 0 || static_cast<size_t>(value) > end - data) return false;
        for (long k = 0; k < value; ++k) picture->bytes += static_cast<char>(group[data + k] & 0xFF);
        // Stands on the last data byte, so the loop's step goes to the first character after it.
        i = data + value - 1;
        continue;
      }
      if (word == L"emfblip" || word == L"pngblip" || word == L"jpegblip" || word == L"dibitmap" ||
          word == L"wbitmap" || word == L"macpict" || word == L"pmmetafile") {
        picture->kind = word;
      } else if (word == L"wmetafile") {
        picture->kind = word;
        // \wmetafile8 gives 8, which is MM_ANISOTROPIC, also the mode used when no number is
        // written.
        picture->mapMode = hasValue ? static_cast<int>(value) : MM_ANISOTROPIC;
      } else if (word == L"picw") {
        picture->width = value;
      } else if (word == L"pich") {
        picture->height = value;
      } else if (word == L"picwgoal") {
        picture->goalWidth = value;
      } else if (word == L"pichgoal") {
        picture->goalHeight = value;
      }
      // The space that ends a control word belongs to it.
      if (j < end && group[j] == L' ') ++j;
      i = j - 1;
    } else if (iswxdigit(c)) {
      const int v = iswdigit(c) ? c - L'0' : (towlower(c) - L'a' + 10);
      if (digit < 0) {
        digit = v;
      } else {
        // The digits 4 and d give 4 * 16 + 13 = 77.
        picture->bytes += static_cast<char>(digit * 16 + v);
        digit = -1;
      }
      if (picture->bytes.size() > kMaxPictureBytes) return false;
    }
  }
  return !picture->kind.empty();
}

// The picture drawn into an enhanced metafile, and its size in twips; a picture the system
// cannot draw shows as a frame of its size.
HENHMETAFILE DrawPicture(const Picture& picture, SIZE* twips) {
  if (picture.kind == L"emfblip") {
    // Null for data that is no enhanced metafile; the code then goes on to the picture loader and
    // at last to the frame.
    HENHMETAFILE drawn = SetEnhMetaFileBits(static_cast<UINT>(picture.bytes.size()),
                                            reinterpret_cast<const BYTE*>(picture.bytes.data()));
    if (drawn) {
      ENHMETAHEADER header = {};
      GetEnhMetaFileHeader(drawn, sizeof header, &header);
      // rclFrame is in .01 mm, 2540 to the inch, and an inch is 1440 twips: a width of 5080 gives
      // 2880.
      twips->cx = MulDiv(header.rclFrame.right - header.rclFrame.left, 1440, 2540);
      twips->cy = MulDiv(header.rclFrame.bottom - header.rclFrame.top, 1440, 2540);
      return drawn;
    }
  }
  if (picture.kind == L"wmetafile") {
    METAFILEPICT format = {picture.mapMode, picture.width, picture.height, nullptr};
    HENHMETAFILE drawn = SetWinMetaFileBits(static_cast<UINT>(picture.bytes.size()),
                                            reinterpret_cast<const BYTE*>(picture.bytes.data()), nullptr, &format);
    if (drawn) {
      // The goal size is how large the picture should appear, so it goes before the metafile's own
      // extent.
      twips->cx = picture.goalWidth ? picture.goalWidth : MulDiv(picture.width, 1440, 2540);
      twips->cy = picture.goalHeight ? picture.goalHeight : MulDiv(picture.height, 1440, 2540);
      return drawn;
    }
  }
  // Bitmaps, PNG and JPEG through the system's picture loader (a bitmap's file header put
  // in front of a device-independent bitmap's data).
  std::string file = picture.bytes;
  // The header's fields may be read only when the data is at least as long as the header.
  if (picture.kind == L"dibitmap" && file.size() >= sizeof(BITMAPINFOHEADER)) {
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(file.data());
    DWORD colours = info->biClrUsed;
    // biClrUsed of 0 means a full palette up to 8 bits per pixel: 4 bits have 16 colours.
    if (!colours && info->biBitCount <= 8) colours = 1u << info->biBitCount;
    if (info->biCompression == BI_BITFIELDS) colours = 3;
    // The last field is the offset of the pixels. For a 40-byte header and 16 colours it is 14 +
    // 40 + 16 * 4 = 118. `info` points into `file`, so this must be complete before the insert
    // below moves the data.
    BITMAPFILEHEADER head = {0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + file.size()), 0, 0,
                             static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info->biSize + colours * sizeof(RGBQUAD))};
    file.insert(0, reinterpret_cast<const char*>(&head), sizeof head);
  }
  long himetricWidth = 0, himetricHeight = 0;
  HENHMETAFILE drawn = nullptr;
  // At least one byte, as a movable block of size 0 comes back already discarded.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, file.size() ? file.size() : 1)) {
    if (void* bytes = GlobalLock(memory)) {
      memcpy(bytes, file.data(), file.size());
      GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last Release. Only when no stream
    // is made does the block have to be freed here.
    if (CreateStreamOnHGlobal(memory, TRUE, &stream) == S_OK) {
      IPicture* loaded = nullptr;
      if (OleLoadPicture(stream, static_cast<LONG>(file.size()), FALSE, IID_IPicture,
                         reinterpret_cast<void**>(&loaded)) == S_OK &&
          loaded) {
        loaded->get_Width(&himetricWidth);
        loaded->get_Height(&himetricHeight);
        const RECT frame = {0, 0, himetricWidth, himetricHeight};
        if (HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr)) {
          const int w = MulDiv(himetricWidth, GetDeviceCaps(dc, LOGPIXELSX), 2540);
          const int h = MulDiv(himetricHeight, GetDeviceCaps(dc, LOGPIXELSY), 2540);
          // HIMETRIC heights count upwards, so the source starts at the bottom edge and its height
          // is negative; otherwise the picture would stand on its head.
          loaded->Render(dc, 0, 0, w, h, 0, himetricHeight, himetricWidth, -himetricHeight, nullptr);
          drawn = CloseEnhMetaFile(dc);
        }
        loaded->Release();
      }
      stream->Release();
    } else {
      GlobalFree(memory);
    }
  }
  if (drawn) {
    twips->cx = picture.goalWidth ? picture.goalWidth : MulDiv(himetricWidth, 1440, 2540);
    twips->cy = picture.goalHeight ? picture.goalHeight : MulDiv(himetricHeight, 1440, 2540);
    return drawn;
  }
  // With no goal size the frame is one inch each way. The metafile wants .01 mm, so 1440 twips
  // become 2540.
  twips->cx = picture.goalWidth > 0 ? picture.goalWidth : 1440;
  twips->cy = picture.goalHeight > 0 ? picture.goalHeight : 1440;
  const RECT frame = {0, 0, MulDiv(twips->cx, 2540, 1440), MulDiv(twips->cy, 2540, 1440)};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  if (!dc) return nullptr;
  const int w = MulDiv(twips->cx, GetDeviceCaps(dc, LOGPIXELSX), 1440);
  const int h = MulDiv(twips->cy, GetDeviceCaps(dc, LOGPIXELSY), 1440);
  // Without a brush Rectangle draws only the outline; the two lines after it cross the frame.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, w, h);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, w, h);
  MoveToEx(dc, w, 0, nullptr);
  LineTo(dc, 0, h);
  return CloseEnhMetaFile(dc);
}

// Puts an object showing the metafile in place of the editor's selection, marked with `id`.
bool InsertObject(HWND editor, HENHMETAFILE drawn, SIZE twips, DWORD id) {
  IRichEditOle* richOle = nullptr;
  if (!SendMessageW(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&richOle)) || !richOle) return false;
  bool inserted = false;
  IOleObject* object = nullptr;
  IOleClientSite* site = nullptr;
  IOleCache* cache = nullptr;
  IDataObject* data = nullptr;
  CLSID clsid = CLSID_NULL;
  FORMATETC format = {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_ENHMF;
  medium.hEnhMetaFile = drawn;
  DWORD connection = 0;
  // Each step runs only if the one before it succeeded. The cache gets its metafile entry before
  // SetData fills it, and the TRUE there passes the metafile on to the object.
  if (OleCreateDefaultHandler(CLSID_NULL, nullptr, IID_IOleObject, reinterpret_cast<void**>(&object)) == S_OK &&
      richOle->GetClientSite(&site) == S_OK && object->SetClientSite(site) == S_OK &&
      object->GetUserClassID(&clsid) == S_OK &&
      object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache)) == S_OK &&
      cache->Cache(&format, 0, &connection) == S_OK &&
      object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)) == S_OK &&
      data->SetData(&format, &medium, TRUE) == S_OK) {
    drawn = nullptr;  // the object owns it now
    REOBJECT record = {};
    record.cbStruct = sizeof record;
    record.cp = REO_CP_SELECTION;
    record.clsid = clsid;
    record.poleobj = object;
    record.polesite = site;
    // 254 / 144 is the same ratio as 2540 / 1440.
    record.sizel.cx = MulDiv(twips.cx, 254, 144);  // .01 mm
    record.sizel.cy = MulDiv(twips.cy, 254, 144);
    record.dvaspect = DVASPECT_CONTENT;
    // The link back to the kept group: RestorePictures reads this id from the object.
    record.dwUser = id;
    inserted = richOle->InsertObject(&record) == S_OK;
  }
  // Not null only when the chain stopped before SetData took the metafile.
  if (drawn) DeleteEnhMetaFile(drawn);
  // These are this function's own references; an inserted object lives on through the editor's.
  if (data) data->Release();
  if (cache) cache->Release();
  if (site) site->Release();
  if (object) object->Release();
  richOle->Release();
  return inserted;
}

// COM for as long as the object lives, when the thread has none yet.
class ComScope {
 public:
  // S_FALSE, for a thread that has COM already, also counts as success and needs its
  // CoUninitialize. A thread in another apartment mode gives a failure, and then nothing may be
  // undone.
  ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (started_) CoUninitialize();
  }

 private:
  bool started_;
};

}  // namespace

std::wstring CutPictures(const std::wstring& rtf, std::vector<std::wstring>* groups) {
  std::wstring out;
  out.reserve(rtf.size());
  // The start of the text not yet copied to `out`.
  size_t from = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const wchar_t c = rtf[i];
    if (c == L'\\') {
      ++i;  // an escaped character or a control word's first letter is no group start
      continue;
    }
    if (c != L'{') continue;
    const bool shape = StartsGroup(rtf, i, L"{\\*\\shppict");
    if (!shape && !StartsGroup(rtf, i, L"{\\pict")) continue;
    size_t end = GroupEnd(rtf, i);
    // A group that never closes ends the search, and the rest is copied as it is.
    if (end == std::wstring::npos) break;
    // The picture's stand-in for readers without shapes goes with it.
    const size_t next = SkipBlanks(rtf, end);
    if (shape && StartsGroup(rtf, next, L"{\\nonshppict")) {
      const size_t alternative = GroupEnd(rtf, next);
      if (alternative != std::wstring::npos) end = alternative;
    }
    out.append(rtf, from, i - from);
    out += kMarkRtf;
    // Includes a \nonshppict group that followed, so both come back together when the text is
    // written.
    groups->push_back(rtf.substr(i, end - i));
    from = end;
    i = end - 1;
  }
  out.append(rtf, from, std::wstring::npos);
  return out;
}

// Looks for marks from `from` up to `to`; a negative or too large `to` means the end of the text.
void PlacePictures(HWND editor, const std::vector<std::wstring>& groups, LONG from, LONG to) {
  if (groups.empty()) return;
  // Declared before any COM work, so it is the last to be undone.
  const ComScope com;
  // Read once for the whole loop, which works because each replacement keeps the text's length.
  const std::wstring text = EditorPositionText(editor);
  CHARRANGE kept = {};
  SendMessageW(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
  size_t next = 0;
  const size_t last = to < 0 || static_cast<size_t>(to) > text.size() ? text.size() : static_cast<size_t>(to);
  for (size_t at = from > 0 ? static_cast<size_t>(from) : 0; at < last && next < groups.size(); ++at) {
    if (text[at] != kMark) continue;
    const std::wstring& group = groups[next++];
    Picture picture;
    SIZE twips = {1440, 1440};
    // A picture of no form known here still stands (as a frame) and keeps its group.
    ReadPicture(group, &picture);
    // Null if even the frame could not be made. The mark then becomes a plain U+FFFC, and the
    // group is not kept.
    HENHMETAFILE drawn = DrawPicture(picture, &twips);
    CHARRANGE mark = {static_cast<LONG>(at), static_cast<LONG>(at + 1)};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&mark));
    // An object is one character, as the mark was: the positions after it stay.
    if (!drawn || !InsertObject(editor, drawn, twips, Keep(editor, group)))
      SendMessageW(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"\xFFFC"));
  }
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
}

// Pairs the written \shppict groups with the editor's objects by order and swaps in the kept
// groups. With the ids 7 and 0 the first group is replaced and the second stays as written.
std::wstring RestorePictures(HWND editor, const std::wstring& written) {
  IRichEditOle* richOle = nullptr;
  if (written.find(L"{\\*\\shppict") == std::wstring::npos) return written;
  if (!SendMessageW(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&richOle)) || !richOle) return written;
  std::vector<DWORD> ids;
  const LONG count = richOle->GetObjectCount();
  for (LONG i = 0; i < count; ++i) {
    REOBJECT record = {};
    record.cbStruct = sizeof record;
    // An object that cannot be read still adds a 0, or every later id would move to the wrong
    // group.
    ids.push_back(richOle->GetObject(i, &record, REO_GETOBJ_NO_INTERFACES) == S_OK ? record.dwUser : 0);
  }
  richOle->Release();
  std::wstring out;
  size_t from = 0, object = 0;
  for (size_t at = written.find(L"{\\*\\shppict"); at != std::wstring::npos && object < ids.size();
       at = written.find(L"{\\*\\shppict", from)) {
    const size_t end = GroupEnd(written, at);
    if (end == std::wstring::npos) break;
    const std::wstring group = ids[object] ? KeptGroup(ids[object]) : std::wstring();
    ++object;
    out.append(written, from, at - from);
    out += group.empty() ? written.substr(at, end - at) : group;
    // The next search starts after the whole group, so nothing nested in it is counted as another
    // object.
    from = end;
  }
  out.append(written, from, std::wstring::npos);
  return out;
}

// Both maps must lose the editor's entries together. An id left in keptIds would make Keep return
// it for a group that is gone, for instance when Windows uses the handle again.
void ForgetPictures(HWND editor) {
  std::lock_guard<std::mutex> hold(keptLock);
  for (auto it = keptPictures().begin(); it != keptPictures().end();) {
    if (it->second.editor == editor) it = keptPictures().erase(it);
    else ++it;
  }
  for (auto it = keptIds().begin(); it != keptIds().end();) {
    if (it->first.first == editor) it = keptIds().erase(it);
    else ++it;
  }
}

// Tells the file's form by its first bytes and writes it as a \pict group in hex, the form
// ReadPicture reads. `group` is set only on success.
bool PictureFileGroup(const wchar_t* path, std::wstring* group) {
  std::string bytes;
  // At least 8 bytes, so the signature tests below stay inside the data.
  if (!ReadFileBytes(path, &bytes, kMaxPictureBytes) || bytes.size() < 8) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::wstring kind;
  long width = 0, height = 0;
  auto be32 = [&](size_t at) {
    return static_cast<long>((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
  };
  if (b[0] == 'B' && b[1] == 'M' && bytes.size() > sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) {
    // \dibitmap data starts at the info header; DrawPicture puts a file header back when it loads
    // the picture.
    bytes.erase(0, sizeof(BITMAPFILEHEADER));
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
    kind = L"dibitmap0";
    width = info->biWidth;
    // A negative height marks a bitmap stored from the top down; the size is its absolute value.
    height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  } else if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.size() >= 24) {
    kind = L"pngblip";
    // A PNG holds its width at byte 16 and its height at byte 20, high byte first.
    width = be32(16);
    height = be32(20);
  } else if (b[0] == 0xFF && b[1] == 0xD8) {
    kind = L"jpegblip";
  } else if (bytes.size() > sizeof(ENHMETAHEADER) && reinterpret_cast<const ENHMETAHEADER*>(b)->iType == EMR_HEADER &&
             reinterpret_cast<const ENHMETAHEADER*>(b)->dSignature == ENHMETA_SIGNATURE) {
    kind = L"emfblip";
  } else if (be32(0) == static_cast<long>(0xD7CDC69A) && bytes.size() > 22) {
    // A placeable metafile: its 22-byte head gives the size; the metafile follows.
    const int16_t* head = reinterpret_cast<const int16_t*>(b + 6);
    const int inch = *reinterpret_cast<const uint16_t*>(b + 14);
    // The box is in units of which `inch` make one inch: 1440 units at 1440 per inch give 2540, in
    // .01 mm. With an inch of 0 the size stays 0 and is left out.
    width = inch ? MulDiv(head[2] - head[0], 2540, inch) : 0;
    height = inch ? MulDiv(head[3] - head[1], 2540, inch) : 0;
    // Only after the size is worked out, since `head` points into these bytes.
    bytes.erase(0, 22);
    kind = L"wmetafile8";
  } else {
    return false;
  }
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring text = L"{\\pict\\" + kind;
  if (width > 0 && height > 0) text += L"\\picw" + std::to_wstring(width) + L"\\pich" + std::to_wstring(height);
  text += L"\r\n";
  // Two digits a byte, two characters of line break for every 64 bytes, and a little for the end.
  text.reserve(text.size() + bytes.size() * 2 + bytes.size() / 32 + 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    text += digits[c >> 4];
    text += digits[c & 15];
    // Breaks the line after 64 bytes, 128 digits; ReadPicture passes over the breaks.
    if (i % 64 == 63) text += L"\r\n";
  }
  text += L"}";
  *group = text;
  return true;
}

}  // namespace kxrtc
