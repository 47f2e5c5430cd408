// The report a control window shows: each row's document made from the report's text,
// its input fields filled through the engine's data services, shown one after another
// on screen and printed a row to a page onwards.
#include <richedit.h>
#include <wchar.h>

#include <algorithm>

#include "kxcommon/kc_fontlink.h"

#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// Columns of a table the search for a field's column covers.
constexpr int32_t kMaxColumns = 4096;
const wchar_t kPageMark[] = L"$$PAGENO$$";

const KXRTC_REPORT_SERVICES_VTBL* servicesOf(void* table) {
  return table ? static_cast<KXRTC_REPORT_SERVICES*>(table)->lpVtbl : nullptr;
}

bool sameName(const std::wstring& a, const wchar_t* b, size_t length) {
  return a.size() == length &&
         CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// A value as the text of an RTF document: its special characters escaped, its line
// ends paragraph marks.
std::wstring rtfEscaped(const std::wstring& value) {
  std::wstring out;
  for (size_t i = 0; i < value.size(); ++i) {
    const wchar_t c = value[i];
    if (c == L'\\' || c == L'{' || c == L'}') {
      out += L'\\';
      out += c;
    } else if (c == L'\r' || c == L'\n') {
      if (c == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n') ++i;
      out += L"\\par ";
    } else {
      out += c;
    }
  }
  return out;
}

void replaceAll(std::wstring* text, const wchar_t* what, const std::wstring& with) {
  const size_t length = wcslen(what);
  for (size_t at = text->find(what); at != std::wstring::npos; at = text->find(what, at + with.size()))
    text->replace(at, length, with);
}

}  // namespace

int RichControl::LoadReport(WPARAM size, LPARAM pointer) {
  const auto* record = sizedRecord<KXRTC_REPORT>(size, pointer);
  const KXRTC_REPORT_SERVICES_VTBL* s = record ? servicesOf(record->services) : nullptr;
  if (!s) return KXRTC_ERROR;
  auto* self = static_cast<KXRTC_REPORT_SERVICES*>(record->services);
  void* instance = record->instance;
  Report report;
  report.services = record->services;
  report.externals = record->externals;
  report.instance = record->instance;
  report.detailText = record->detailText ? record->detailText : L"";
  if (IsRtf(report.detailText.c_str()) && !RtfIsWellFormed(report.detailText.c_str())) return KXRTC_ERROR;
  for (const void* list : {record->columns, record->computes}) {
    const auto* fields = static_cast<const KXRTC_FIELD_LIST*>(list);
    if (!fields || fields->count < 0 || (fields->count && !fields->objects)) continue;
    const bool columns = list == record->columns;
    for (int32_t i = 0; i < fields->count; ++i) {
      ReportField field;
      field.object = fields->objects[i];
      field.column = columns;
      if (columns) {
        KXRTC_COLUMN_DESCRIPTION d = {};
        if (!s->DescribeColumn(self, instance, field.object, &d) || !d.name) continue;
        field.name = d.name;
        field.format = d.format;
      } else {
        KXRTC_COMPUTE_DESCRIPTION d = {};
        if (!s->DescribeCompute(self, instance, field.object, &d) || !d.name) continue;
        field.name = d.name;
      }
      report.fields.push_back(field);
    }
  }
  // A column field's table column: the first column the list answers its name for.
  size_t unknown = 0;
  for (const ReportField& field : report.fields) unknown += field.column ? 1 : 0;
  for (int32_t column = 1; column <= kMaxColumns && unknown; ++column) {
    wchar_t* name = nullptr;
    if (!s->FieldNameOfColumn(self, const_cast<void*>(record->columns), column, &name) || !name) continue;
    for (ReportField& field : report.fields)
      if (field.column && !field.columnNumber && sameName(field.name, name, wcslen(name))) {
        field.columnNumber = column;
        --unknown;
      }
  }
  report_ = std::move(report);
  bound_ = true;
  rowsShown_ = 0;
  SetDocument(L"");
  return KXRTC_OK;
}

std::wstring RichControl::FieldValue(const ReportField& field, int32_t row, bool pageForm) {
  const KXRTC_REPORT_SERVICES_VTBL* s = servicesOf(report_.services);
  auto* self = static_cast<KXRTC_REPORT_SERVICES*>(report_.services);
  void* instance = report_.instance;
  wchar_t* text = nullptr;
  if (field.column) {
    if (!field.columnNumber || !s->FormatItem(self, instance, field.format, row, field.columnNumber, &text)) return {};
  } else if (!s->ComputeText(self, instance, field.object, row - 1, pageForm ? 1 : 0, &text)) {
    return {};
  }
  std::wstring value = text ? text : L"";
  // The engine's text goes back to its pool.
  auto* externals = static_cast<KXRTC_REPORT_EXTERNALS*>(report_.externals);
  if (text && externals && externals->lpVtbl) externals->lpVtbl->PoolFree(externals, instance, text);
  return value;
}

std::wstring RichControl::RowDocument(int32_t row, int32_t page) {
  std::wstring text = report_.detailText;
  if (text.empty()) {
    for (const ReportField& field : report_.fields) text += field.name + L": <<" + field.name + L">>\r";
  }
  return FillFields(text, row, page);
}

std::wstring RichControl::PartText(int part) const { return part == currentPart_ ? EditorRtf(editor_) : parts_[part]; }

std::wstring RichControl::FillFields(const std::wstring& text, int32_t row, int32_t page) {
  const bool rtf = IsRtf(text.c_str());
  std::wstring out;
  for (size_t at = 0;;) {
    const size_t open = text.find(L"<<", at);
    const size_t close = open == std::wstring::npos ? open : text.find(L">>", open + 2);
    if (close == std::wstring::npos) {
      out.append(text, at, std::wstring::npos);
      break;
    }
    const ReportField* found = nullptr;
    for (const ReportField& field : report_.fields)
      if (sameName(field.name, text.c_str() + open + 2, close - open - 2)) found = &field;
    if (!found) {
      // Not a field: the "<<" stays text and the search goes on after it.
      out.append(text, at, open + 2 - at);
      at = open + 2;
      continue;
    }
    std::wstring value = FieldValue(*found, row, page > 0);
    if (page > 0) replaceAll(&value, kPageMark, std::to_wstring(page));
    out.append(text, at, open - at);
    out += rtf ? rtfEscaped(value) : value;
    at = close + 2;
  }
  return out;
}

bool RichControl::AppendDocument(const std::wstring& text) {
  ++quiet_;
  const bool appended = AppendEditorText(editor_, text.c_str());
  --quiet_;
  return appended;
}

int RichControl::FillFromRows(int32_t rows) {
  if (!bound_ || rows < 0) return KXRTC_ERROR;
  // The header or footer being edited stays in the editor; the rows come back with the
  // detail.
  if (currentPart_ != 0) {
    rowsShown_ = rows;
    return rows;
  }
  SendMessageW(editor_, WM_SETREDRAW, FALSE, 0);
  SetDocument(L"");
  // What a plain text or a row's separator shows in is the plain format, whatever an
  // earlier document left at the end.
  CHARFORMAT2W plain = PlainFormat();
  SendMessageW(editor_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&plain));
  int32_t shown = 0;
  for (int32_t row = 1; row <= rows; ++row) {
    // Rows follow each other, each on a paragraph of its own.
    if (row > 1) {
      if (!AppendDocument(L"\r")) break;
      GETTEXTLENGTHEX length = {GTL_DEFAULT | GTL_PRECISE | GTL_NUMCHARS, 1200};
      const LONG end =
          static_cast<LONG>(SendMessageW(editor_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
      CHARRANGE separator = {end > 0 ? end - 1 : 0, end};
      SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&separator));
      SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&plain));
    }
    if (!AppendDocument(RowDocument(row, 0))) break;
    ++shown;
  }
  CHARRANGE start = {0, 0};
  SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  SendMessageW(editor_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(editor_, nullptr, TRUE);
  rowsShown_ = shown;
  return shown;
}

namespace {

// A stretch of a paragraph in one character format.
struct Run {
  std::wstring text;
  CHARFORMAT2W format;
};

bool sameFormat(const CHARFORMAT2W& a, const CHARFORMAT2W& b) {
  constexpr DWORD kEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;
  return a.yHeight == b.yHeight && (a.dwEffects & kEffects) == (b.dwEffects & kEffects) &&
         a.crTextColor == b.crTextColor && wcscmp(a.szFaceName, b.szFaceName) == 0;
}

CHARFORMAT2W formatAt(HWND editor, LONG position) {
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  CHARRANGE one = {position, position + 1};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&one));
  SendMessageW(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format;
}

// The document's paragraphs, each as its runs; an empty paragraph holds one empty run in
// the format of its mark.
std::vector<std::vector<Run>> paragraphsOf(HWND editor) {
  std::vector<std::vector<Run>> out;
  const std::wstring text = EditorPositionText(editor);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\r', at);
    if (end == std::wstring::npos) end = text.size();
    std::vector<Run> runs;
    if (end == at) runs.push_back({L"", formatAt(editor, static_cast<LONG>(at))});
    for (size_t i = at; i < end; ++i) {
      const CHARFORMAT2W format = formatAt(editor, static_cast<LONG>(i));
      if (runs.empty() || !sameFormat(runs.back().format, format)) runs.push_back({L"", format});
      runs.back().text += text[i] == L'\t' ? std::wstring(4, L' ') : std::wstring(1, text[i]);
    }
    out.push_back(std::move(runs));
    at = end + 1;
  }
  return out;
}

HFONT fontOf(HDC dc, const CHARFORMAT2W& format) {
  LOGFONTW font = {};
  const LONG twips = (format.dwMask & CFM_SIZE) && format.yHeight > 0 ? format.yHeight : 200;
  font.lfHeight = -MulDiv(twips, GetDeviceCaps(dc, LOGPIXELSY), 1440);
  font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE;
  font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, format.szFaceName[0] ? format.szFaceName : L"Arial", LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// A run's fonts and metrics on the device, for the length of a paragraph.
struct RunFont {
  HFONT font = nullptr;
  int ascent = 0;
  int descent = 0;
  COLORREF colour = 0;
};

// A word of a run (with the spaces after it) placed on a line.
struct Piece {
  size_t run;
  std::wstring text;
  int x;
};

struct Line {
  std::vector<Piece> pieces;
  int ascent = 0;
  int height = 0;
};

// The width of a text on one line; characters the font lacks (those beyond the basic
// plane among them) are measured in the faces that draw them.
int extentOf(HDC dc, const std::wstring& text) {
  if (text.empty()) return 0;
  RECT area = {0, 0, 0, 0};
  if (KcDrawLinkedText(dc, text.c_str(), static_cast<int>(text.size()), &area,
                       DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP) >= 0)
    return area.right - area.left;
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

// The text at a point on one line, drawn as extentOf measures it.
void drawText(HDC dc, int x, int y, const std::wstring& text) {
  RECT area = {x, y, x + 0x4000, y + 0x4000};
  if (KcDrawLinkedText(dc, text.c_str(), static_cast<int>(text.size()), &area,
                       DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP) >= 0)
    return;
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The paragraph's lines at `width` pixels: words go on a line while they fit, a word
// wider than the line stands on its own.
std::vector<Line> layOut(HDC dc, const std::vector<Run>& runs, const std::vector<RunFont>& fonts, int width) {
  std::vector<Line> lines(1);
  int x = 0;
  auto measure = [&](const RunFont& font, const std::wstring& text) {
    SelectObject(dc, font.font);
    return extentOf(dc, text);
  };
  auto grow = [&](Line& line, const RunFont& font) {
    line.ascent = std::max(line.ascent, font.ascent);
    line.height = std::max(line.height, line.ascent + font.descent);
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::wstring& text = runs[r].text;
    grow(lines.back(), fonts[r]);
    for (size_t at = 0; at < text.size();) {
      size_t end = at;
      while (end < text.size() && text[end] != L' ') ++end;
      while (end < text.size() && text[end] == L' ') ++end;
      const std::wstring word = text.substr(at, end - at);
      size_t trimmed = word.size();
      while (trimmed > 0 && word[trimmed - 1] == L' ') --trimmed;
      const int inked = measure(fonts[r], word.substr(0, trimmed));
      if (x > 0 && x + inked > width) {
        lines.emplace_back();
        x = 0;
        grow(lines.back(), fonts[r]);
      }
      lines.back().pieces.push_back({r, word, x});
      x += measure(fonts[r], word);
      at = end;
    }
  }
  // A line's height takes every font on it.
  for (Line& line : lines) {
    int descent = 0;
    for (const Piece& piece : line.pieces) {
      line.ascent = std::max(line.ascent, fonts[piece.run].ascent);
      descent = std::max(descent, fonts[piece.run].descent);
    }
    line.height = std::max(line.height, line.ascent + descent);
  }
  return lines;
}

}  // namespace

namespace {

// A document laid out at a width on a device: the fonts of its runs and its lines, whose
// pieces name those fonts.
struct LaidOut {
  std::vector<RunFont> fonts;
  std::vector<Line> lines;
  int height = 0;
  LaidOut() = default;
  ~LaidOut() {
    for (RunFont& font : fonts)
      if (font.font) DeleteObject(font.font);
  }
  LaidOut(const LaidOut&) = delete;
  LaidOut& operator=(const LaidOut&) = delete;
};

// The editor's document laid out on `reference` at `width` pixels.
void layOutEditor(HWND editor, HDC reference, int width, LaidOut* out) {
  for (const std::vector<Run>& runs : paragraphsOf(editor)) {
    std::vector<RunFont> fonts(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      fonts[r].font = fontOf(reference, runs[r].format);
      HGDIOBJ old = SelectObject(reference, fonts[r].font);
      TEXTMETRICW metrics = {};
      GetTextMetricsW(reference, &metrics);
      SelectObject(reference, old);
      fonts[r].ascent = metrics.tmAscent;
      fonts[r].descent = metrics.tmDescent;
      const CHARFORMAT2W& f = runs[r].format;
      fonts[r].colour = (f.dwEffects & CFE_AUTOCOLOR) ? RGB(0, 0, 0) : f.crTextColor;
    }
    const int state = SaveDC(reference);
    std::vector<Line> lines = layOut(reference, runs, fonts, width);
    if (state) RestoreDC(reference, state);
    const size_t base = out->fonts.size();
    out->fonts.insert(out->fonts.end(), fonts.begin(), fonts.end());
    for (Line& line : lines) {
      for (Piece& piece : line.pieces) piece.run += base;
      out->height += line.height;
      out->lines.push_back(std::move(line));
    }
  }
}

// One line of a laid-out document with its top at `y`.
void drawLine(HDC dc, const LaidOut& document, const Line& line, int left, int y) {
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  for (const Piece& piece : line.pieces) {
    const RunFont& font = document.fonts[piece.run];
    SelectObject(dc, font.font);
    SetTextColor(dc, font.colour);
    drawText(dc, left + piece.x, y + line.ascent - font.ascent, piece.text);
  }
  if (saved) RestoreDC(dc, saved);
}

}  // namespace

template <class Begin, class End>
int RichControl::DrawPages(const KXRTC_PAGE_REQUEST& request, Begin&& begin, End&& end) {
  HDC reference = request.dc;
  const int32_t rows = request.rows >= 0 ? request.rows : rowsShown_;
  const int width = request.right - request.left;
  // The header and footer, while they are on, head and end every page.
  const bool parts = Option(KXRTC_OPT_HEADERFOOTER) != 0;
  const std::wstring header = parts ? PartText(1) : std::wstring(), footer = parts ? PartText(2) : std::wstring();
  // A header or footer being edited goes back into the editor afterwards.
  const std::wstring edited = currentPart_ != 0 ? EditorRtf(editor_) : std::wstring();
  int pages = 0;
  bool failed = false;
  HDC dc = nullptr;
  int top = request.top, bottom = request.bottom;
  // A new page for the row: the header laid out and drawn at its top, the footer at its
  // bottom; the body goes between them (over the whole area when they leave no room).
  auto startPage = [&](int32_t row) {
    dc = begin();
    if (!dc) return false;
    ++pages;
    top = request.top;
    bottom = request.bottom;
    for (int part = 1; part <= 2; ++part) {
      const std::wstring& text = part == 1 ? header : footer;
      if (text.empty() || !SetDocument(FillFields(text, row, pages).c_str())) continue;
      LaidOut laid;
      layOutEditor(editor_, reference, width, &laid);
      int y = part == 1 ? request.top : request.bottom - laid.height;
      if (part == 1) top += laid.height;
      else bottom = y;
      for (const Line& line : laid.lines) {
        drawLine(dc, laid, line, request.left, y);
        y += line.height;
      }
    }
    if (bottom <= top) {
      top = request.top;
      bottom = request.bottom;
    }
    return true;
  };
  // The document is drawn as text onto the device: each run in its own font and colour,
  // words wrapped at the area's width, a line that does not fit the rest of a page
  // starting the next.
  for (int32_t row = 1; row <= rows && !failed; ++row) {
    if (!SetDocument(RowDocument(row, pages + 1).c_str())) {
      failed = true;
      break;
    }
    LaidOut body;
    layOutEditor(editor_, reference, width, &body);
    int y = top;
    for (const Line& line : body.lines) {
      if (dc && y > top && y + line.height > bottom) {
        failed = !end(dc);
        dc = nullptr;
      }
      if (!dc && !failed) {
        failed = !startPage(row);
        y = top;
      }
      if (!dc) break;
      drawLine(dc, body, line, request.left, y);
      y += line.height;
    }
    // Each row's document starts a page.
    if (dc) {
      failed = !end(dc) || failed;
      dc = nullptr;
    }
  }
  if (currentPart_ != 0) {
    SetDocument(edited.c_str());
  } else {
    FillFromRows(rows);
  }
  return failed ? KXRTC_ERROR : pages;
}

namespace {

bool validRequest(const KXRTC_PAGE_REQUEST* request) {
  return request && request->dc && GetObjectType(request->dc) != 0 && request->right > request->left &&
         request->bottom > request->top;
}

}  // namespace

int RichControl::PrintPages(WPARAM size, LPARAM pointer) {
  const auto* request = sizedRecord<KXRTC_PAGE_REQUEST>(size, pointer);
  if (!bound_ || !validRequest(request)) return KXRTC_ERROR;
  HDC dc = request->dc;
  return DrawPages(
      *request, [&]() -> HDC { return StartPage(dc) > 0 ? dc : nullptr; }, [&](HDC) { return EndPage(dc) > 0; });
}

int RichControl::DrawToSink(WPARAM size, LPARAM pointer) {
  const auto* sink = sizedRecord<KXRTC_PAGE_SINK>(size, pointer);
  if (!bound_ || !sink || !sink->beginPage || !sink->endPage || !validRequest(&sink->page)) return KXRTC_ERROR;
  return DrawPages(
      sink->page, [&]() { return sink->beginPage(sink->context); },
      [&](HDC page) { return sink->endPage(sink->context, page) == 1; });
}

void RichControl::EndPreview() {
  for (HENHMETAFILE page : previewPages_) DeleteEnhMetaFile(page);
  previewPages_.clear();
  if (previewing_) {
    previewing_ = false;
    ShowWindow(editor_, SW_SHOW);
    InvalidateRect(window_, nullptr, TRUE);
  }
}

void RichControl::SetReportPreview(bool on) {
  if (!bound_) return;
  auto* self = static_cast<KXRTC_REPORT_SERVICES*>(report_.services);
  self->lpVtbl->SetPreview(self, report_.instance, on ? 1 : 0);
  if (!on) EndPreview();
  // The engine hands the pages over before the next paint.
  InvalidateRect(window_, nullptr, TRUE);
}

int RichControl::Preview(WPARAM size, LPARAM pointer) {
  if (size == 0 && pointer == 0) {
    EndPreview();
    return 0;
  }
  const auto* request = sizedRecord<KXRTC_PAGE_REQUEST>(size, pointer);
  if (!bound_ || !validRequest(request)) return KXRTC_ERROR;
  HDC printer = request->dc;
  for (HENHMETAFILE page : previewPages_) DeleteEnhMetaFile(page);
  previewPages_.clear();
  // Each page is recorded as the printer would get it and played onto a sheet.
  const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
  const RECT frame = {0, 0, MulDiv(width, 2540, GetDeviceCaps(printer, LOGPIXELSX)),
                      MulDiv(height, 2540, GetDeviceCaps(printer, LOGPIXELSY))};
  std::vector<HENHMETAFILE> pages;
  const int drawn = DrawPages(
      *request, [&]() { return CreateEnhMetaFileW(printer, nullptr, &frame, nullptr); },
      [&](HDC page) {
        HENHMETAFILE made = CloseEnhMetaFile(page);
        if (made) pages.push_back(made);
        return made != nullptr;
      });
  previewPages_ = std::move(pages);
  HDC screen = GetDC(nullptr);
  const int zoom = request->zoom > 0 ? request->zoom : 100;
  previewSheet_ = {MulDiv(width, GetDeviceCaps(screen, LOGPIXELSX) * zoom, GetDeviceCaps(printer, LOGPIXELSX) * 100),
                   MulDiv(height, GetDeviceCaps(screen, LOGPIXELSY) * zoom, GetDeviceCaps(printer, LOGPIXELSY) * 100)};
  ReleaseDC(nullptr, screen);
  previewing_ = true;
  ShowWindow(editor_, SW_HIDE);
  InvalidateRect(window_, nullptr, TRUE);
  return drawn;
}

void RichControl::PaintPreview(HDC dc, const RECT& client) {
  // The sheets stand one below the other on a grey ground, a gap around each.
  constexpr int kGap = 10;
  FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
  int y = kGap;
  for (HENHMETAFILE page : previewPages_) {
    if (y >= client.bottom) break;
    RECT sheet = {kGap, y, kGap + previewSheet_.cx, y + previewSheet_.cy};
    FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PlayEnhMetaFile(dc, page, &sheet);
    y = sheet.bottom + kGap;
  }
}

void RichControl::PaintClient(HDC dc) {
  if (!dc) return;
  RECT client = {};
  GetClientRect(window_, &client);
  if (previewing_) {
    PaintPreview(dc, client);
    return;
  }
  const auto background = options_.find(KXRTC_OPT_BACKCOLOR);
  HBRUSH brush = background != options_.end() ? CreateSolidBrush(static_cast<COLORREF>(background->second))
                                              : GetSysColorBrush(COLOR_WINDOW);
  FillRect(dc, &client, brush);
  if (background != options_.end()) DeleteObject(brush);
  RECT at = {};
  GetWindowRect(editor_, &at);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
  POINT origin = {};
  OffsetViewportOrgEx(dc, at.left, at.top, &origin);
  SendMessageW(editor_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

}  // namespace kxrtc
