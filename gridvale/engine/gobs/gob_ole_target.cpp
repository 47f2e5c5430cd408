// The data target of `ole(` gobs: the rows their range names, their target list's values
// as text or an RTF table, and the transfer into the object's data object.
//
// The transfer writes only the report's values: a spreadsheet is filled cell by cell
// through automation with no sizing or probing writes of values of its own, and any
// other spreadsheet takes the text path.
#include "gobs/gob_ole_target.h"

#include <ole2.h>
#include <string.h>
#include <wchar.h>

#include <functional>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "expr/group_nodes.h"
#include "gobs/gob_ole_control.h"
#include "ole/call_guard.h"
#include "ole/ole_control.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kUnreachable = -8;

const GVExprList* targetList(const GVOleGobRecord* record) {
  const GVExprNode* node = record ? record->target : nullptr;
  const auto* list = node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node) : nullptr;
  return list && list->count > 0 ? list : nullptr;
}

const GVExprNode* treeOf(const GVExprNode* value) {
  if (!value) return nullptr;
  const auto* typed = reinterpret_cast<const GVExprValue*>(value);
  return typed->tree ? typed->tree : value;
}

// A number value (value nodes 35 and 36) stands bare; any other in double quotes.
bool isNumber(const GVExprNode* value) {
  return value && (value->code == GV_EXPR_VALUE_NUMBER || value->code == GV_EXPR_VALUE_INTEGER);
}

// The value's display text at the row; empty for no value.
std::wstring valueText(GVInstance* instance, const GVExprNode* value, int32_t row) {
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, 0);
  GVTextValue* text = gvEvalAsText(&context, treeOf(value));
  std::wstring out = text ? text->text : L"";
  if (text) gvTextRelease(instance, text);
  return out;
}

// 1 when the rows share their groups of levels 1 to `levels`.
bool sameGroups(GVInstance* instance, int16_t levels, int32_t row, int32_t other) {
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, 0);
  for (GVGroupNode* node = gvGroupNodes(instance); node; node = node->next) {
    if (node->level >= levels) continue;
    for (uint16_t i = 0; i < node->byCount; ++i)
      if (node->by[i] && gvGroupExprDiffers(node->by[i], &context, row, other)) return false;
  }
  return true;
}

// Each row's values with the row: what the text and RTF forms share.
template <class Row>
void forEachRow(const GVOleGobRecord* record, int32_t first, int32_t end, Row&& row) {
  const GVExprList* list = targetList(record);
  GVInstance* instance = record ? record->instance : nullptr;
  if (!list || !instance) return;
  GVEvalRowScope scope(instance, first);
  for (int32_t r = first; r < end; ++r) {
    instance->evalRow = r;
    row(r, list, instance);
  }
}

HRESULT guardedSetData(IDataObject* data, CLIPFORMAT format, const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, size);
  if (!block) return E_OUTOFMEMORY;
  if (void* at = GlobalLock(block)) {
    memcpy(at, bytes, size);
    GlobalUnlock(block);
  }
  FORMATETC formatEtc = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  const HRESULT set = kxGuarded([&] { return data->SetData(&formatEtc, &medium, FALSE); });
  GlobalFree(block);
  return set;
}

// Sets Cells(row, column) of the dispatch object to the text (a property put).
HRESULT putCell(IDispatch* sheet, DISPID cells, int32_t row, int32_t column, const std::wstring& text) {
  VARIANTARG args[3];
  for (VARIANTARG& arg : args) VariantInit(&arg);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  args[1].vt = VT_I4;
  args[1].lVal = column;
  args[2].vt = VT_I4;
  args[2].lVal = row;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {args, &named, 3, 1};
  const HRESULT put = kxGuarded([&] {
    return sheet->Invoke(cells, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                         nullptr);
  });
  VariantClear(&args[0]);
  return put;
}

// The sheet automation: the active sheet's cells filled with the values' texts, a row a
// sheet row; the first failing call ends the fill.
int32_t fillSheet(IOleObject* object, const GVOleGobRecord* record, int32_t first, int32_t end) {
  IDispatch* book = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&book))) || !book) return kUnreachable;
  LPOLESTR activeName = const_cast<LPOLESTR>(L"ActiveSheet");
  DISPID active = DISPID_UNKNOWN;
  VARIANT sheetValue;
  VariantInit(&sheetValue);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  HRESULT got = kxGuarded([&] { return book->GetIDsOfNames(IID_NULL, &activeName, 1, LOCALE_USER_DEFAULT, &active); });
  if (SUCCEEDED(got))
    got = kxGuarded([&] {
      return book->Invoke(active, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none,
                          &sheetValue, nullptr, nullptr);
    });
  book->Release();
  if (FAILED(got) || sheetValue.vt != VT_DISPATCH || !sheetValue.pdispVal) {
    VariantClear(&sheetValue);
    return kUnreachable;
  }
  IDispatch* sheet = sheetValue.pdispVal;
  LPOLESTR cellsName = const_cast<LPOLESTR>(L"Cells");
  DISPID cells = DISPID_UNKNOWN;
  HRESULT filled =
      kxGuarded([&] { return sheet->GetIDsOfNames(IID_NULL, &cellsName, 1, LOCALE_USER_DEFAULT, &cells); });
  forEachRow(record, first, end, [&](int32_t r, const GVExprList* list, GVInstance* instance) {
    for (uint16_t c = 0; c < list->count && SUCCEEDED(filled); ++c)
      filled = putCell(sheet, cells, r - first + 1, c + 1, valueText(instance, list->values[c], r));
  });
  VariantClear(&sheetValue);
  return 0;
}

bool startsWith(const wchar_t* text, const wchar_t* start) {
  return text && _wcsnicmp(text, start, wcslen(start)) == 0;
}

bool isOneOf(const wchar_t* text, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names)
    if (text && _wcsicmp(text, name) == 0) return true;
  return false;
}

enum class Path { Text, Chart, Sheet, Rtf };

// The path the object's kind takes, from its ProgID and its full user type.
Path pathOf(IOleObject* object, const wchar_t* userType, CLSID* clsid) {
  *clsid = CLSID_NULL;
  wchar_t progId[128] = {};
  if (SUCCEEDED(kxGuarded([&] { return object->GetUserClassID(clsid); }))) {
    LPOLESTR name = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(*clsid, &name)) && name) {
      wcsncpy(progId, name, 127);
      CoTaskMemFree(name);
    }
  }
  if (startsWith(userType, L"Microsoft Graph")) return Path::Chart;
  static const CLSID kSheet = {0x00020820, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  if (startsWith(progId, L"Excel.Sheet") ||
      isOneOf(userType, {L"Microsoft Excel 5.0 Worksheet", L"Microsoft Excel Worksheet", L"Microsoft Excel Macrosheet",
                         L"Microsoft Excel 5.0 Macrosheet"}))
    return IsEqualCLSID(*clsid, kSheet) ? Path::Sheet : Path::Text;
  if (startsWith(progId, L"Word.Document") ||
      isOneOf(userType, {L"Microsoft Word 6.0 Document", L"Microsoft Word Document"}))
    return Path::Rtf;
  return Path::Text;
}

const wchar_t kRtfPrologue[] =
    L"{\\rtf1\\ansi \\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}"
    L"{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    L"\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    L"\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    L"\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"
    L"{\\stylesheet{\\widctlpar \\f4\\fs20 \\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
    L"{\\info{\\version1}{\\edmins1}{\\nofpages0}{\\nofwords0}{\\nofchars0}{\\vern49203}}"
    L"\\widowctrl\\ftnbj\\aenddoc\\formshade \\fet0\\sectd \\linex0\\endnhere "
    L"{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    L"{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    L"{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}"
    L"{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta )}}"
    L"{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    L"{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    L"{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    L"{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}"
    L"{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}";

}  // namespace

bool gvOleGobTargetRows(const GVOleGobRecord* record, int32_t* first, int32_t* end) {
  *first = *end = 0;
  GVInstance* instance = record ? record->instance : nullptr;
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return false;
  const int32_t count = data->RowCount(0);
  const int32_t current = data->currentRow;
  switch (record->range) {
    case 0:
      *end = count;
      break;
    case -1:
      if (data->firstShownRow < 0 || data->lastShownRow < data->firstShownRow) return false;
      *first = data->firstShownRow;
      *end = data->lastShownRow + 1;
      break;
    case -2:
      if (current < 0) return false;
      *first = current;
      *end = current + 1;
      break;
    default: {
      if (current < 0 || current >= count || record->range < 0) return false;
      int32_t from = current, to = current + 1;
      while (from > 0 && sameGroups(instance, record->range, from - 1, current)) --from;
      while (to < count && sameGroups(instance, record->range, to, current)) ++to;
      *first = from;
      *end = to;
    }
  }
  if (*end > count) *end = count;
  if (*first < 0) *first = 0;
  return *first < *end;
}

std::wstring gvOleGobTargetText(const GVOleGobRecord* record, int32_t first, int32_t end, bool leadingLine) {
  std::wstring text = leadingLine ? L"\r\n" : L"";
  forEachRow(record, first, end, [&](int32_t row, const GVExprList* list, GVInstance* instance) {
    for (uint16_t c = 0; c < list->count; ++c) {
      if (c) text += L'\t';
      const bool bare = isNumber(list->values[c]);
      if (!bare) text += L'"';
      text += valueText(instance, list->values[c], row);
      if (!bare) text += L'"';
    }
    text += L"\r\n";
  });
  return text;
}

std::wstring gvOleGobTargetRtf(const GVOleGobRecord* record, int32_t first, int32_t end) {
  std::wstring text = kRtfPrologue;
  forEachRow(record, first, end, [&](int32_t row, const GVExprList* list, GVInstance* instance) {
    if (row != first) text += L' ';
    text += L"\\trowd \\trgaph108\\trleft-108 ";
    for (uint16_t c = 0; c < list->count; ++c) text += L" \\cellx" + std::to_wstring(1157 + 1500 * c);
    text += row == first ? L" \\pard\\plain \\intbl \\f4\\fs20 " : L" \\pard \\intbl ";
    for (uint16_t c = 0; c < list->count; ++c) {
      // The value as RTF text: its control characters escaped.
      for (wchar_t ch : valueText(instance, list->values[c], row)) {
        if (ch == L'\\' || ch == L'{' || ch == L'}') text += L'\\';
        if (ch < 0x80) {
          text += ch;
        } else {
          text += L"\\u" + std::to_wstring(static_cast<int16_t>(ch)) + L"?";
        }
      }
      text += L"\\cell ";
    }
    text += L"\\pard \\intbl \\row";
  });
  text += L" \\pard \\par }";
  return text;
}

int32_t gvOleGobFeedTarget(GVOleGobRecord* record) {
  KXOLECONTROL* control = gvOleGobControl(record);
  int32_t first = 0, end = 0;
  if (!targetList(record) || !control || !control->HasObject() || !gvOleGobTargetRows(record, &first, &end)) return 0;
  auto* entry = static_cast<GVOleControlEntry*>(record->objects[0]);
  wchar_t userType[257] = {};
  if (control->GetUserType(userType, 257) != 0) return kUnreachable;
  IOleObject* object = control->object;
  CLSID clsid;
  const Path path = pathOf(object, userType, &clsid);
  // What the rows give, and whether the object was given it last.
  const std::wstring text = path == Path::Rtf     ? gvOleGobTargetRtf(record, first, end)
                            : path == Path::Sheet ? gvOleGobTargetText(record, first, end, false)
                                                  : gvOleGobTargetText(record, first, end, path == Path::Chart);
  const size_t digest = std::hash<std::wstring>{}(text) ^ static_cast<size_t>(path);
  if (entry->fed && entry->fedDigest == digest) return 0;
  object->AddRef();
  const bool wasRunning = OleIsRunning(object) != FALSE;
  if (!wasRunning) {
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    kxGuarded([&] { return OleRun(object); });
    SetCursor(old);
  }
  int32_t result = 0;
  if (path == Path::Sheet) {
    result = fillSheet(object, record, first, end);
  } else {
    IDataObject* data = nullptr;
    if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data) {
      result = kUnreachable;
    } else {
      HRESULT set;
      if (path == Path::Rtf) {
        const CLIPFORMAT rtf = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Rich Text Format"));
        set = guardedSetData(data, rtf, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      } else {
        // The text path's bytes are the process code page's.
        const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(size > 0 ? static_cast<size_t>(size) : 1, '\0');
        if (size > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
        set = guardedSetData(data, CF_TEXT, bytes.data(), bytes.size());
      }
      data->Release();
      if (FAILED(set)) {
        result = kUnreachable;
      } else {
        kxGuarded([&] { return object->Update(); });
      }
    }
  }
  if (!wasRunning) kxGuarded([&] { return object->Close(OLECLOSE_SAVEIFDIRTY); });
  object->Release();
  if (result == 0) {
    entry->fed = 1;
    entry->fedDigest = digest;
  }
  return result;
}
