// What the operation groups share: codes, arguments and the 24-bit canvas they save.
#include "host_ops.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <map>

#include "kxcommon/kc_dialogs.h"

namespace kxdevhost {

std::wstring EscapedText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\t') out += L"\\t";
    else if (*p == L'\r') out += L"\\r";
    else if (*p == L'\n') out += L"\\n";
    else out += *p;
  }
  return out;
}

std::wstring ShownText(const wchar_t* text, bool backslashes) {
  if (!text) return L"null";
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    switch (*p) {
      case L'\f':
        out += L"\\f";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\\':
        out += backslashes ? L"\\\\" : L"\\";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

std::wstring HexCode(uint32_t code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", code);
  return text;
}

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  const std::wstring path(self);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

HMODULE LoadBeside(const wchar_t* file) { return LoadLibraryW((ProgramFolder() + file).c_str()); }

void Fail(const std::wstring& message) {
  fwprintf(stderr, L"kxdevhost: %ls\n", message.c_str());
  exit(2);
}

std::wstring TakeArgument(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) Fail(std::wstring(L"missing ") + what);
  return args[next++];
}

long TakeNumber(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  const std::wstring text = TakeArgument(args, next, what);
  wchar_t* end = nullptr;
  const long value = static_cast<long>(wcstol(text.c_str(), &end, 0));
  if (text.empty() || *end) Fail(std::wstring(what) + L" is not a number: " + text);
  return value;
}

bool HasArgument(const std::vector<std::wstring>& args, size_t next) {
  return next < args.size() && args[next].rfind(L"--", 0) != 0;
}

std::wstring WinePathOf(std::wstring text) {
  std::wstring out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(L";|", start);
    std::wstring item = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    size_t first = 0;
    while (first < item.size() && iswspace(item[first])) ++first;
    if (first < item.size() && item[first] == L'/') {
      item.insert(first, L"Z:");
      for (size_t i = first + 2; i < item.size(); ++i)
        if (item[i] == L'/') item[i] = L'\\';
    }
    out += item;
    if (end == std::wstring::npos) return out;
    out += text[end];
    start = end + 1;
  }
}

namespace {

// The queued answers of each kind of dialog.
std::deque<std::wstring> g_fileAnswers, g_menuAnswers, g_objectAnswers;
std::map<std::wstring, std::deque<std::wstring>> g_kindAnswers;
// An answer was queued: from then on a dialog of a kind without one is cancelled.
bool g_queued = false;

std::wstring QueueOfKind(const wchar_t* kind) {
  const std::wstring name = kind ? kind : L"";
  if (name == L"delete-object") return L"open-object";
  // The text-entry dialogs (a new computed field's expression) share one queue.
  if (name == L"modify-expression") return L"text";
  // The property types' report choice, code table and arguments dialogs too.
  if (name == L"select-report" || name == L"code-table" || name == L"edit-arguments") return L"text";
  // The report type's Retrieval Arguments dialog.
  if (name == L"retrieval-arguments") return L"text";
  // The OLE data dialog of an OLE object's group-by and target data too.
  if (name == L"ole-data") return L"text";
  return name;
}

int CALLBACK Answer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  // Before any answer was queued every dialog shows, as without an answerer, untold.
  if (!g_queued) return -1;
  HostLine(std::wstring(kind) + L" " + EscapedText(request));
  // The library, expression, zoom, text-entry and resource-browser dialogs and the SQL
  // painter take only their own answers.
  const std::wstring queue = QueueOfKind(kind);
  const bool own = queue == L"open-object" || queue == L"expression" || queue == L"save-object" || queue == L"zoom" ||
                   queue == L"text" || queue == L"resource-browser" || queue == L"sql-painter" ||
                   queue == L"procedure" || queue == L"ado-dataset" || queue == L"quick-select";
  std::deque<std::wstring>& answers = own                                   ? g_kindAnswers[queue]
                                      : wcscmp(kind, L"menu") == 0          ? g_menuAnswers
                                      : wcscmp(kind, L"object-dialog") == 0 ? g_objectAnswers
                                      : wcscmp(kind, L"browse-folder") == 0 && !g_kindAnswers[L"folder"].empty()
                                          ? g_kindAnswers[L"folder"]
                                          : g_fileAnswers;
  // A dialog of the painter's own (the expression editor, the value editors) shows while no
  // answer is queued, for the --dialog script to drive.
  const bool shown = wcscmp(kind, L"expression") == 0 || wcscmp(kind, L"modify-expression") == 0 ||
                     wcscmp(kind, L"code-table") == 0 || wcscmp(kind, L"edit-arguments") == 0 ||
                     wcscmp(kind, L"retrieval-arguments") == 0 || wcscmp(kind, L"procedure") == 0;
  if (answers.empty()) return shown ? -1 : 0;
  const std::wstring next = answers.front();
  answers.pop_front();
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

}  // namespace

void QueueFileAnswer(const std::wstring& answer) {
  AnswerDialogs();
  g_fileAnswers.push_back(WinePathOf(answer));
}

void QueueFolderAnswer(const std::wstring& answer) {
  AnswerDialogs();
  g_kindAnswers[L"folder"].push_back(WinePathOf(answer));
}

void QueueResourceAnswer(const std::wstring& answer) {
  AnswerDialogs();
  g_kindAnswers[L"resource-browser"].push_back(WinePathOf(answer));
}

void QueueMenuAnswer(const std::wstring& answer) {
  AnswerDialogs();
  g_menuAnswers.push_back(answer);
}

void QueueObjectAnswer(const std::wstring& answer) {
  AnswerDialogs();
  g_objectAnswers.push_back(answer);
}

void QueueKindAnswer(const std::wstring& kind, const std::wstring& answer) {
  AnswerDialogs();
  g_kindAnswers[QueueOfKind(kind.c_str())].push_back(answer);
}

void AnswerDialogs() {
  g_queued = true;
  KcSetDialogAnswerer(Answer, nullptr);
}

void WatchUnansweredDialogs() { KcSetDialogAnswerer(Answer, nullptr); }

Canvas::Canvas(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
  info_.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  bitmap_ = CreateDIBSection(screen, &info_, DIB_RGB_COLORS, &bits_, nullptr, 0);
  dc_ = CreateCompatibleDC(screen);
  old_ = SelectObject(dc_, bitmap_);
  ReleaseDC(nullptr, screen);
}

Canvas::~Canvas() {
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

bool Canvas::Save(const std::wstring& path) const {
  if (!bits_) return false;
  GdiFlush();
  const int stride = (width_ * 3 + 3) / 4 * 4;
  const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(offset + stride * height_), 0, 0, offset};
  FILE* out = _wfopen(path.c_str(), L"wb");
  bool written = out && fwrite(&file, sizeof(file), 1, out) == 1 &&
                 fwrite(&info_.bmiHeader, sizeof(BITMAPINFOHEADER), 1, out) == 1 &&
                 fwrite(bits_, static_cast<size_t>(stride) * height_, 1, out) == 1;
  if (out && fclose(out) != 0) written = false;
  return written;
}

}  // namespace kxdevhost
