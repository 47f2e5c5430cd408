// The entry printing services: a print job on the default printer whose pages carry a
// heading line, a page number and the text lines of the entries or the directory in a
// fixed-pitch font; a line wider than the page is cut at its edge.
#include <windows.h>

#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <ctime>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxentryprint/kxentryprint.h"

namespace {

std::wstring& PrintOutput() {
  static std::wstring file;
  return file;
}

// The default printer's device context, or null when there is none.
HDC DefaultPrinterDC() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (!size) return nullptr;
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return nullptr;
  name.resize(wcslen(name.c_str()));
  return CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

// The text split into lines at CR LF, LF or CR; tabs become blanks to the next multiple of 4.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.push_back(line);
      line.clear();
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (c == L'\t') {
      line.append(4 - line.size() % 4, L' ');
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// One print job: pages of text lines under a heading.
class PrintJob {
 public:
  explicit PrintJob(const wchar_t* name) : dc_(DefaultPrinterDC()) {
    if (!dc_) return;
    const int height = -MulDiv(10, GetDeviceCaps(dc_, LOGPIXELSY), 72);
    font_ = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name;
    doc.lpszOutput = PrintOutput().empty() ? nullptr : PrintOutput().c_str();
    started_ = StartDocW(dc_, &doc) > 0;
  }
  ~PrintJob() {
    if (dc_ && started_) {
      if (inPage_) EndPage(dc_);
      if (failed_) AbortDoc(dc_);
      else EndDoc(dc_);
    }
    if (font_) DeleteObject(font_);
    if (dc_) DeleteDC(dc_);
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  bool Started() const { return dc_ && started_; }
  bool Succeeded() const { return Started() && !failed_; }

  // The lines under the heading, from a new page on.
  void Print(const std::wstring& heading, const std::vector<std::wstring>& lines) {
    if (!Started() || failed_) return;
    heading_ = heading;
    NewPage();
    for (const std::wstring& line : lines) {
      if (failed_) return;
      if (y_ + lineHeight_ > bottom_) NewPage();
      Out(left_, y_, line);
      y_ += lineHeight_;
    }
  }

 private:
  void NewPage() {
    if (inPage_ && EndPage(dc_) <= 0) failed_ = true;
    inPage_ = false;
    if (failed_ || StartPage(dc_) <= 0) {
      failed_ = true;
      return;
    }
    inPage_ = true;
    ++page_;
    SelectObject(dc_, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    const int width = GetDeviceCaps(dc_, HORZRES);
    const int height = GetDeviceCaps(dc_, VERTRES);
    const int margin = GetDeviceCaps(dc_, LOGPIXELSX) / 2;
    left_ = margin;
    right_ = std::max(width - margin, left_ + 1);
    bottom_ = std::max(height - margin, margin + 3 * lineHeight_);
    y_ = margin;
    Out(left_, y_, heading_);
    const std::wstring number = L"Page: " + std::to_wstring(page_);
    SIZE extent{};
    GetTextExtentPoint32W(dc_, number.c_str(), static_cast<int>(number.size()), &extent);
    Out(std::max(left_, right_ - static_cast<int>(extent.cx)), y_, number);
    y_ += 2 * lineHeight_;
  }

  void Out(int x, int y, const std::wstring& text) {
    RECT clip{x, y, right_, y + lineHeight_};
    ExtTextOutW(dc_, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  }

  HDC dc_;
  HFONT font_ = nullptr;
  bool started_ = false;
  bool inPage_ = false;
  bool failed_ = false;
  int page_ = 0;
  int lineHeight_ = 1, left_ = 0, right_ = 1, bottom_ = 1, y_ = 0;
  std::wstring heading_;
};

// The entry's body as UTF-16 text; false when the library or the entry cannot be read.
bool ReadEntryText(KCPOOL pool, const wchar_t* library, const wchar_t* entry, std::wstring* text) {
  KCLIB open = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (!open) return false;
  KcLibEntryRecord record{};
  bool ok = KcLibEntryGetComment(open, entry, &record) == 0 && KcLibEntryOpen(open, entry, KC_LIB_READ, nullptr) == 0;
  if (ok) {
    std::vector<char> bytes(record.size);
    uint32_t done = 0;
    while (done < record.size) {
      const int n = KcLibEntryRead(open, bytes.data() + done, record.size - done);
      if (n <= 0) break;
      done += static_cast<uint32_t>(n);
    }
    KcLibEntryClose(open);
    ok = done == record.size;
    if (ok) text->assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  }
  KcLibClose(open);
  return ok;
}

struct DirectoryLine {
  std::wstring name;
  uint32_t time;
  uint32_t size;
  std::wstring comment;
};

int CollectDirectoryLine(KcLibEntryRecord* record, void* data) {
  if (record && record->name)
    static_cast<std::vector<DirectoryLine>*>(data)->push_back(
        {record->name, record->time, record->size, std::wstring(record->comment, wcsnlen(record->comment, 256))});
  return 0;
}

std::wstring TimeText(uint32_t seconds) {
  const time_t at = static_cast<time_t>(seconds);
  struct tm parts {};
  if (gmtime_s(&parts, &at) != 0) return L"-";
  wchar_t text[32];
  wcsftime(text, 32, L"%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// The name padded with blanks to the width.
std::wstring Padded(const std::wstring& text, size_t width) {
  return text.size() >= width ? text + L" " : text + std::wstring(width - text.size(), L' ');
}

}  // namespace

EPAPI int WINAPI EpPrintEntries(void*, HWND, KCLIST list, int copies) {
  try {
    if (!list || KcListCount(list) == 0) return 0;
    KCPOOL pool = KcPoolCreate(0);
    if (!pool) return 0;
    struct Entry {
      std::wstring library, name, text;
    };
    std::vector<Entry> entries;
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      const auto* record = static_cast<const EpPrintItem*>(item);
      if (!record->library || !record->entry) continue;
      Entry entry{record->library, record->entry, {}};
      if (ReadEntryText(pool, record->library, record->entry, &entry.text)) entries.push_back(std::move(entry));
    }
    KcPoolDestroy(pool);
    if (entries.empty()) return 0;
    PrintJob job(entries.front().name.c_str());
    if (!job.Started()) return 0;
    for (int copy = 0; copy < std::max(copies, 1); ++copy)
      for (const Entry& entry : entries)
        job.Print(L"Entry: " + entry.name + L"  Library: " + entry.library, SplitLines(entry.text));
    return job.Succeeded() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

EPAPI int WINAPI EpPrintLibraryDirectory(void*, HWND, const wchar_t* library) {
  try {
    if (!library || !*library) return 0;
    KCPOOL pool = KcPoolCreate(0);
    if (!pool) return 0;
    std::vector<DirectoryLine> found;
    KCLIB open = KcLibOpen(pool, library, KC_LIB_READ, 0);
    if (open) {
      KcLibEnumEntriesMatching(open, L"^.*$", CollectDirectoryLine, &found);
      KcLibClose(open);
    }
    KcPoolDestroy(pool);
    if (!open) return 0;
    std::sort(found.begin(), found.end(),
              [](const DirectoryLine& a, const DirectoryLine& b) { return a.name < b.name; });
    size_t width = 4;
    for (const DirectoryLine& line : found) width = std::max(width, line.name.size());
    std::vector<std::wstring> lines;
    lines.push_back(Padded(L"Name", width) + L" " + Padded(L"Modified (UTC)", 19) + L" " + Padded(L"Size", 10) +
                    L" Comment");
    for (const DirectoryLine& line : found)
      lines.push_back(Padded(line.name, width) + L" " + Padded(TimeText(line.time), 19) + L" " +
                      Padded(std::to_wstring(line.size), 10) + L" " + line.comment);
    lines.push_back(L"");
    lines.push_back(std::to_wstring(found.size()) + (found.size() == 1 ? L" entry" : L" entries"));
    PrintJob job(library);
    if (!job.Started()) return 0;
    job.Print(L"Library: " + std::wstring(library), lines);
    return job.Succeeded() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

EPAPI void WINAPI EpSetPrintOutput(const wchar_t* file) {
  try {
    PrintOutput() = file ? file : L"";
  } catch (...) {
  }
}
