// The report a control window shows: each row's document made from the report's text,
// its input fields filled through the engine's data services, shown one after another
// on screen and printed a row to a page onwards.
#include <richedit.h>
#include <wchar.h>

#include "gvnetengine.h"
#include "rich_control_internal.h"

namespace kxrtc {

namespace {

// Columns of a table the search for a field's column covers.
constexpr int32_t kMaxColumns = 4096;
const wchar_t kPageMark[] = L"$$PAGENO$$";

const IKX_GV_SemanticFunctionsVtbl* servicesOf(void* table) {
  return table ? static_cast<IKX_GV_SemanticFunctions*>(table)->lpVtbl : nullptr;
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
  const IKX_GV_SemanticFunctionsVtbl* s = record ? servicesOf(record->services) : nullptr;
  if (!s) return KXRTC_ERROR;
  auto* self = static_cast<IKX_GV_SemanticFunctions*>(record->services);
  auto* instance = static_cast<GVInstance*>(record->instance);
  Report report;
  report.services = record->services;
  report.externals = record->externals;
  report.instance = record->instance;
  report.detailText = record->detailText ? record->detailText : L"";
  if (IsRtf(report.detailText.c_str()) && !RtfIsWellFormed(report.detailText.c_str())) return KXRTC_ERROR;
  for (const void* list : {record->columns, record->computes}) {
    const auto* fields = static_cast<const GVRtcFieldList*>(list);
    if (!fields || fields->count < 0 || (fields->count && !fields->objects)) continue;
    const bool columns = list == record->columns;
    for (int32_t i = 0; i < fields->count; ++i) {
      ReportField field;
      field.object = fields->objects[i];
      field.column = columns;
      if (columns) {
        GVRtcColumnDescription d = {};
        if (!s->RtcDescribeColumn(self, instance, field.object, &d) || !d.name) continue;
        field.name = d.name;
        field.format = d.format;
      } else {
        GVRtcComputeDescription d = {};
        if (!s->RtcDescribeCompute(self, instance, field.object, &d) || !d.name) continue;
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
    if (!s->RtcFieldNameOfColumn(self, const_cast<void*>(record->columns), column, &name) || !name) continue;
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
  const IKX_GV_SemanticFunctionsVtbl* s = servicesOf(report_.services);
  auto* self = static_cast<IKX_GV_SemanticFunctions*>(report_.services);
  auto* instance = static_cast<GVInstance*>(report_.instance);
  wchar_t* text = nullptr;
  if (field.column) {
    if (!field.columnNumber || !s->RtcFormatItem(self, instance, field.format, row, field.columnNumber, &text))
      return {};
  } else if (!s->RtcComputeText(self, instance, field.object, row - 1, pageForm ? 1 : 0, &text)) {
    return {};
  }
  std::wstring value = text ? text : L"";
  // The engine's text goes back to its pool.
  auto* externals = static_cast<IKX_GV_ExternalFunctions*>(report_.externals);
  if (text && externals && externals->lpVtbl) externals->lpVtbl->PoolFree(externals, instance, text);
  return value;
}

std::wstring RichControl::RowDocument(int32_t row, int32_t page) {
  const bool rtf = IsRtf(report_.detailText.c_str());
  std::wstring text = report_.detailText;
  if (text.empty()) {
    for (const ReportField& field : report_.fields) text += field.name + L": <<" + field.name + L">>\r";
  }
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
  SendMessageW(editor_, WM_SETREDRAW, FALSE, 0);
  SetDocument(L"");
  int32_t shown = 0;
  for (int32_t row = 1; row <= rows; ++row) {
    // Rows follow each other, each on a paragraph of its own.
    if (row > 1 && !AppendDocument(L"\r")) break;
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

// A paragraph of the document with the format of its first character.
struct Paragraph {
  std::wstring text;
  CHARFORMAT2W format;
};

std::vector<Paragraph> paragraphsOf(HWND editor) {
  std::vector<Paragraph> out;
  const std::wstring text = EditorPositionText(editor);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(L'\r', at);
    if (end == std::wstring::npos) end = text.size();
    Paragraph paragraph{text.substr(at, end - at), {}};
    paragraph.format.cbSize = sizeof(paragraph.format);
    CHARRANGE first = {static_cast<LONG>(at), static_cast<LONG>(at + (end > at ? 1 : 0))};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&paragraph.format));
    // The document's closing paragraph mark ends no paragraph of its own.
    if (end < text.size() || !paragraph.text.empty()) out.push_back(std::move(paragraph));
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
  lstrcpynW(font.lfFaceName, (format.dwMask & CFM_FACE) && format.szFaceName[0] ? format.szFaceName : L"Arial",
            LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

}  // namespace

int RichControl::PrintPages(WPARAM size, LPARAM pointer) {
  const auto* request = sizedRecord<KXRTC_PAGE_REQUEST>(size, pointer);
  if (!bound_ || !request || !request->dc || GetObjectType(request->dc) == 0) return KXRTC_ERROR;
  HDC dc = request->dc;
  if (request->right <= request->left || request->bottom <= request->top) return KXRTC_ERROR;
  const int32_t rows = rowsShown_;
  int pages = 0;
  bool failed = false, pageOpen = false;
  // The paragraphs are drawn as text onto the device, wrapped at the area's width, each
  // in the format of its first character; one that does not fit the rest of a page
  // starts the next.
  for (int32_t row = 1; row <= rows && !failed; ++row) {
    if (!SetDocument(RowDocument(row, pages + 1).c_str())) {
      failed = true;
      break;
    }
    int y = request->top;
    for (const Paragraph& paragraph : paragraphsOf(editor_)) {
      HFONT font = fontOf(dc, paragraph.format);
      HGDIOBJ old = SelectObject(dc, font);
      RECT box = {request->left, 0, request->right, 0};
      const UINT flags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT | DT_TOP;
      const wchar_t* text = paragraph.text.empty() ? L" " : paragraph.text.c_str();
      DrawTextW(dc, text, -1, &box, flags | DT_CALCRECT);
      const int height = box.bottom - box.top;
      if (pageOpen && y > request->top && y + height > request->bottom) {
        if (EndPage(dc) <= 0) failed = true;
        pageOpen = false;
      }
      if (!pageOpen && !failed) {
        if (StartPage(dc) <= 0) failed = true;
        pageOpen = !failed;
        ++pages;
        y = request->top;
        SelectObject(dc, font);
      }
      if (pageOpen) {
        RECT at = {request->left, y, request->right, y + height};
        SetBkMode(dc, TRANSPARENT);
        const bool autoColour = !(paragraph.format.dwMask & CFM_COLOR) || (paragraph.format.dwEffects & CFE_AUTOCOLOR);
        SetTextColor(dc, autoColour ? RGB(0, 0, 0) : paragraph.format.crTextColor);
        DrawTextW(dc, text, -1, &at, flags);
        y += height;
      }
      SelectObject(dc, old);
      DeleteObject(font);
      if (failed) break;
    }
    // Each row's document starts a page.
    if (pageOpen) {
      if (EndPage(dc) <= 0) failed = true;
      pageOpen = false;
    }
  }
  FillFromRows(rows);
  return failed ? KXRTC_ERROR : pages;
}

void RichControl::PaintClient(HDC dc) {
  if (!dc) return;
  RECT client = {};
  GetClientRect(window_, &client);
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
