// The test dump: UTF-16LE lines without a mark, each ended by CR LF, fields separated by
// "&" and the four numbers of a rectangle by ",". Lines are never cut.
#include "layout/test_dump.h"

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"

namespace {

std::wstring SettingsFile() {
  wchar_t path[MAX_PATH + 1] = L"";
  const DWORD length = GetEnvironmentVariableW(L"KX_GVQAHOOK", path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return L"";
  return path;
}

// The settings file's text as the profile functions read it: UTF-16 (either order) or UTF-8
// after their marks, else the ANSI code page; empty when it cannot be read.
std::wstring SettingsText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 24)) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
    bytes.resize(got);
  }
  CloseHandle(file);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  std::wstring text;
  if (bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    const bool big = b[0] == 0xFE;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<wchar_t>(big ? (b[i] << 8) | b[i + 1] : b[i] | (b[i + 1] << 8));
    return text;
  }
  size_t start = 0;
  UINT codePage = CP_ACP;
  if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    start = 3;
    codePage = CP_UTF8;
  }
  const int length = static_cast<int>(bytes.size() - start);
  const int wide = length > 0 ? MultiByteToWideChar(codePage, 0, bytes.data() + start, length, nullptr, 0) : 0;
  text.resize(static_cast<size_t>(wide));
  if (wide > 0) MultiByteToWideChar(codePage, 0, bytes.data() + start, length, text.data(), wide);
  return text;
}

bool ProfileBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// The value of KEY in the first section named SECTION (both without regard to case), as the
// profile functions give it: blanks around it taken away, then one pair of matching quotes
// around it; at most CAPACITY - 1 characters. Empty for none.
std::wstring SettingsValue(const std::wstring& text, const wchar_t* section, const wchar_t* key, size_t capacity) {
  bool inSection = false, seen = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && text[end] != L'\n' && text[end] != L'\r') ++end;
    const size_t next = end + 1;
    size_t first = at;
    while (first < end && ProfileBlank(text[first])) ++first;
    while (end > first && ProfileBlank(text[end - 1])) --end;
    if (first < end && text[first] == L'[') {
      size_t close = end;
      while (close > first && text[close - 1] != L']') --close;
      if (close > first + 1) {
        // A second section of the name is not read: the first one found answers.
        if (inSection) return L"";
        size_t nameStart = first + 1, nameEnd = close - 1;
        while (nameStart < nameEnd && ProfileBlank(text[nameStart])) ++nameStart;
        while (nameEnd > nameStart && ProfileBlank(text[nameEnd - 1])) --nameEnd;
        const std::wstring name = text.substr(nameStart, nameEnd - nameStart);
        inSection = !seen && _wcsicmp(name.c_str(), section) == 0;
        seen = seen || inSection;
        at = next;
        continue;
      }
    }
    if (inSection && first < end) {
      size_t equals = first;
      while (equals < end && text[equals] != L'=') ++equals;
      size_t nameEnd = equals;
      while (nameEnd > first && ProfileBlank(text[nameEnd - 1])) --nameEnd;
      const std::wstring name = text.substr(first, nameEnd - first);
      if (_wcsicmp(name.c_str(), key) == 0) {
        if (equals >= end) return L"";
        size_t valueStart = equals + 1;
        while (valueStart < end && ProfileBlank(text[valueStart])) ++valueStart;
        size_t valueEnd = end;
        if (valueEnd - valueStart >= 2 && (text[valueStart] == L'"' || text[valueStart] == L'\'') &&
            text[valueEnd - 1] == text[valueStart]) {
          ++valueStart;
          --valueEnd;
        }
        std::wstring value = text.substr(valueStart, valueEnd - valueStart);
        if (value.size() > capacity - 1) value.resize(capacity - 1);
        return value;
      }
    }
    at = next;
  }
  return L"";
}

// The lines of the dump being written, gathered while pgvTestDump writes to `file` so the
// file gets them in one write; every other caller's lines are written as they come.
struct Gathered {
  HANDLE file = nullptr;
  std::wstring text;
};
Gathered& Pending() {
  static Gathered pending;
  return pending;
}

int WriteText(HANDLE file, const std::wstring& text) {
  const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  DWORD written = 0;
  if (!WriteFile(file, text.data(), bytes, &written, nullptr) || written != bytes) return GV_DUMP_FAILED_WRITE;
  return 0;
}

int WriteLine(HANDLE file, const std::wstring& line) {
  Gathered& pending = Pending();
  if (pending.file && pending.file == file) {
    pending.text += line;
    pending.text += L"\r\n";
    return 0;
  }
  return WriteText(file, line + L"\r\n");
}

// Cuts the file after the place written up to, when an earlier text goes on past it.
void EndFileHere(HANDLE file) {
  LARGE_INTEGER at{}, size{};
  if (SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) && GetFileSizeEx(file, &size) &&
      size.QuadPart <= at.QuadPart)
    return;
  SetEndOfFile(file);
}

// The decimal text of VALUE, as std::to_wstring writes it, appended to OUT.
void AppendNumber(std::wstring& out, int value) {
  wchar_t digits[12];
  size_t count = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) out += L'-';
  while (count) out += digits[--count];
}

// "LEFT,TOP,WIDTH,HEIGHT" appended to OUT.
void AppendRect(std::wstring& out, int left, int top, int width, int height) {
  AppendNumber(out, left);
  out += L',';
  AppendNumber(out, top);
  out += L',';
  AppendNumber(out, width);
  out += L',';
  AppendNumber(out, height);
}

// The gob that shows a control: a column's visible member, else the gob itself.
KXDrawGob* Shown(HWND canvas, KXDrawGob* gob) {
  if (gob->kind != KXDRAW_GROUP) return gob;
  KXDrawGob* member = kxDrawGetGroupFirst(canvas, gob);
  return member ? member : gob;
}

}  // namespace

int pgvDumpControlLine(GvPainterContext* context, const void* data, HANDLE file, void* handle) {
  const auto* record = static_cast<const GvControlRecord*>(data);
  auto* gob = static_cast<KXDrawGob*>(handle);
  if (!record && !gob)
    return WriteLine(file, std::wstring(L"O&") + context->displayName + L"&99&" + std::to_wstring(context->style));
  HWND canvas = context->canvas;
  RECT box{};
  kxDrawGetGobRect(canvas, Shown(canvas, gob), &box);
  // The line is built in place, in a buffer kept from line to line: a dump holds a line for
  // every control.
  thread_local std::wstring line;
  line.clear();
  line += L"O&";
  if (record && record->name) line += record->name;
  line += L'&';
  AppendNumber(line, record ? record->kind : 0);
  line += L'&';
  AppendRect(line, box.left, box.top, box.right - box.left, box.bottom - box.top);
  if (record && record->kind == GV_KIND_COLUMN) {
    RECT tab{};
    kxDrawGetTabScreenRect(canvas, gob, &tab);
    line += L'&';
    AppendRect(line, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top);
  }
  return WriteLine(file, line);
}

int pgvDumpControls(GvPainterContext* context, HANDLE file, int kind) {
  HWND canvas = context->canvas;
  if (kind == -1)
    if (int status = pgvDumpControlLine(context, nullptr, file, nullptr)) return status;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || (kind != -1 && record->kind != kind)) continue;
    if (int status = pgvDumpControlLine(context, record, file, gob)) return status;
  }
  return 0;
}

int pgvDumpNamedControl(GvPainterContext* context, HANDLE file, const wchar_t* name) {
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->name && wcscmp(record->name, name) == 0)
      return pgvDumpControlLine(context, record, file, gob);
  }
  return GV_DUMP_FAILED_NAME;
}

int pgvDumpBands(GvPainterContext* context, HANDLE file) {
  HWND canvas = context->canvas;
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band)) {
    RECT box{};
    kxDrawGetSectionRect(canvas, band, &box);
    const wchar_t* label = kxDrawGetSectionText(canvas, band);
    std::wstring line = std::wstring(L"B&") + (label ? label : L"") + L"&0&";
    AppendRect(line, box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (int status = WriteLine(file, line)) return status;
  }
  return 0;
}

int pgvTestDump(GvPainterContext* context, int type) {
  if (!context || !context->canvas) return GV_DUMP_NO_FILE;
  const std::wstring settings = SettingsFile();
  if (settings.empty()) return GV_DUMP_NO_FILE;
  // The file is read as it is now: the tool may have rewritten it a moment ago. The
  // requests of a named control and of a kind are read through the profile functions,
  // their cache of the file dropped first.
  // A bare file name, which they look for in the system's folder, is read through them too.
  const bool bare = settings.find_first_of(L"\\/:") == std::wstring::npos;
  const bool asksObject = type == 2 || type == 3;
  if (asksObject || bare) WritePrivateProfileStringW(nullptr, nullptr, nullptr, settings.c_str());
  std::wstring output;
  if (bare) {
    std::vector<wchar_t> read(513, L'\0');
    GetPrivateProfileStringW(L"Output", L"Filename", L"", read.data(), 513, settings.c_str());
    output = read.data();
  } else {
    output = SettingsValue(SettingsText(settings), L"Output", L"Filename", 513);
  }
  if (output.empty()) return GV_DUMP_NO_FILE;
  // The file ends with this dump whatever the type, so that a dump of an earlier request is
  // never read as the answer to this one. It is written over and cut after the new text, not
  // emptied as it is opened: the file system writes a file emptied and written again out to
  // the disk when it is closed, which takes longer than the whole dump.
  HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GV_DUMP_NO_FILE;
  if (type < 1 || type > 5) {
    EndFileHere(file);
    CloseHandle(file);
    return GV_DUMP_BAD_TYPE;
  }
  int status = 0;
  Gathered& pending = Pending();
  pending.file = file;
  pending.text.clear();
  switch (type) {
    case 1:
      status = pgvDumpControls(context, file, -1);
      break;
    case 2: {
      std::vector<wchar_t> name(400, L'\0');
      GetPrivateProfileStringW(L"Object", L"ObjectName", L"", name.data(), 400, settings.c_str());
      status = name[0] ? pgvDumpNamedControl(context, file, name.data()) : 0;
      break;
    }
    case 3:
      status = pgvDumpControls(context, file, GetPrivateProfileIntW(L"Object", L"ObjectType", 0, settings.c_str()));
      break;
    case 4:
      status = pgvDumpBands(context, file);
      break;
    case 5:
      status = pgvDumpControls(context, file, -1);
      if (status == 0) status = pgvDumpBands(context, file);
      break;
    default:
      break;
  }
  pending.file = nullptr;
  // What was gathered before a failure is written as the line-by-line writer left it.
  if (!pending.text.empty()) {
    const int written = WriteText(file, pending.text);
    if (status == 0) status = written;
  }
  pending.text.clear();
  EndFileHere(file);
  CloseHandle(file);
  return status;
}
