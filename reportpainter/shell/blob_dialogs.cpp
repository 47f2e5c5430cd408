// The "Database Binary/Text Large Object" dialogs of a new large-object control: the OLE
// form (3430: the report's client class and name, table, large column, key clause, file
// template, OLE class, client name expression) and the file-type form (3491: table, large
// column, key clause, and the type the column holds). The tables are the connection's, the
// user's own first; a chosen table lists its columns with their types beside them; the OLE
// classes are the registry's servers. OK stores the answers in the control's record.
#include "shell/blob_dialogs.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_list.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "propertymodel/objects/choice_lists.h"
#include "shell/selection_editing.h"

namespace {

const wchar_t kProperty[] = L"PBLOBDLG";
constexpr int kTable = 110, kColumn = 111, kKey = 112, kTemplate = 114, kClientExpression = 115, kOleClass = 116,
              kClientClass = 117, kClientName = 118, kBrowse = 119, kHelp = 120, kFileType = 121;
constexpr UINT kNoTable = 3632, kNoColumn = 3633, kNoKey = 3634, kNoTemplateOrClass = 3635, kNoClientName = 3636,
               kClientNotString = 3637, kUntitled = 3964, kFirstTypeText = 8539;
constexpr int kHelpTopic = 97;
constexpr int kOleLine = 300;
// The file-type words of the record by the type list's line (1 rich text, 2 image, 3 XPS).
const wchar_t* const kFileTypeWords[] = {L"rtf", L"img", L"xps"};

// The request of one dialog: the painter, the new control and its record, the tables listed
// and the table line last chosen (-1 at start).
struct BlobRequest {
  GvPainterContext* painter;
  KXDrawGob* control;
  GvControlRecord* record;
  KcDbTransaction* transaction;
  GvTableChoices tables;
  std::vector<int> lines;  // the entry of each line of the table list
  int chosen;
};

std::wstring Text(HWND dialog, int id, size_t most = 1024) {
  HWND item = GetDlgItem(dialog, id);
  const int length = item ? GetWindowTextLengthW(item) : 0;
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  if (length > 0) GetWindowTextW(item, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  if (text.size() > most) text.resize(most);
  return text;
}

std::wstring UpTo(const std::wstring& text, wchar_t stop) { return text.substr(0, text.find(stop)); }

void Store(GvPainterContext* painter, wchar_t** slot, const std::wstring& text) {
  if (!slot) return;
  wchar_t* copy = text.empty() ? nullptr : KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
  if (*slot) KcPoolFree(painter->pool, *slot);
  *slot = copy;
}

wchar_t** Field(GvControlRecord* record, const wchar_t* name) { return pgvKindFieldSlot(record, name); }

// The tables of the connection, the user's own by name first, then the others by owner and
// name; a table line is the name, or "owner.name" for another owner's table.
void ListTables(BlobRequest* request, HWND dialog) {
  if (!request->transaction) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::wstring error;
  const bool listed = request->tables.Load(request->transaction, &error);
  SetCursor(previous);
  if (!listed) {
    const size_t tab = error.find(L'\t');
    pgvMessageBox(request->painter, dialog, MB_ICONSTOP, 3615, _wtoi(error.c_str()),
                  tab == std::wstring::npos ? L"" : error.c_str() + tab + 1);
    request->tables.Clear();
    return;
  }
  HWND box = GetDlgItem(dialog, kTable);
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  request->lines.clear();
  request->chosen = -1;
  const std::vector<GvTableEntry>& entries = request->tables.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::wstring line = pgvTableChoiceText(entries[i]);
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (at >= 0) request->lines.push_back(static_cast<int>(i));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
  SendMessageW(GetDlgItem(dialog, kColumn), CB_RESETCONTENT, 0, 0);
}

// A table line chosen: its columns, each name padded with blanks to the widest name and
// two blanks more, then its type; the column text typed so far stays.
void ChooseTable(BlobRequest* request, HWND dialog) {
  HWND box = GetDlgItem(dialog, kTable);
  const LRESULT line = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (line == CB_ERR || static_cast<int>(line) == request->chosen) return;
  if (line < 0 || static_cast<size_t>(line) >= request->lines.size()) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  request->chosen = static_cast<int>(line);
  const GvTableEntry& listed = request->tables.entries()[static_cast<size_t>(request->lines[line])];
  GvTableEntry* entry = request->tables.Find(request->transaction, pgvTableChoiceText(listed).c_str());
  HWND columns = GetDlgItem(dialog, kColumn);
  const std::wstring kept = Text(dialog, kColumn, 200);
  SendMessageW(columns, WM_SETREDRAW, FALSE, 0);
  SendMessageW(columns, CB_RESETCONTENT, 0, 0);
  if (entry && !entry->columns.empty()) {
    HDC dc = GetDC(columns);
    HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(columns, WM_GETFONT, 0, 0)));
    auto width = [dc](const std::wstring& text) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      return size.cx;
    };
    LONG widest = 0;
    for (const GvTableColumn& column : entry->columns) widest = std::max(widest, width(column.name.substr(0, 510)));
    const LONG blank = std::max<LONG>(1, width(L" "));
    const LONG target = widest + 2 * blank;
    for (const GvTableColumn& column : entry->columns) {
      std::wstring text = column.name.substr(0, 510);
      for (LONG now = width(text); now < target && text.size() < 1024; now = width(text))
        text.append(static_cast<size_t>(std::max<LONG>(1, (target - now) / blank)), L' ');
      text += column.typeText;
      SendMessageW(columns, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SelectObject(dc, font);
    ReleaseDC(columns, dc);
  }
  SetWindowTextW(columns, kept.c_str());
  SendMessageW(columns, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(columns, nullptr, TRUE);
  SetCursor(previous);
}

// The registry's OLE servers, "CLASS: DESCRIPTION" a line.
void ListOleClasses(HWND dialog) {
  HWND box = GetDlgItem(dialog, kOleClass);
  for (const std::wstring& choice : pgvOleServerChoices(HKEY_CLASSES_ROOT)) {
    const std::wstring line = UpTo(choice, L'\t').substr(0, kOleLine);
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

bool Refuse(BlobRequest* request, HWND dialog, UINT message, int focus) {
  pgvMessageBox(request->painter, dialog, MB_ICONSTOP | MB_OK, message);
  SetFocus(GetDlgItem(dialog, focus));
  return false;
}

// The table, the large column and the key clause, each required.
bool RequiredGiven(BlobRequest* request, HWND dialog) {
  if (Text(dialog, kTable).empty()) return Refuse(request, dialog, kNoTable, kTable);
  if (Text(dialog, kColumn).empty()) return Refuse(request, dialog, kNoColumn, kColumn);
  if (Text(dialog, kKey).empty()) return Refuse(request, dialog, kNoKey, kKey);
  return true;
}

// The binding both forms store: the table as listed, the column up to its first blank (a
// chosen line without its type), the key clause; the control joins the report's blobs.
void StoreBinding(BlobRequest* request, HWND dialog) {
  GvPainterContext* painter = request->painter;
  Store(painter, Field(request->record, L"table"), Text(dialog, kTable));
  Store(painter, &request->record->source, UpTo(Text(dialog, kColumn), L' '));
  Store(painter, Field(request->record, L"keyclause"), Text(dialog, kKey));
  painter->modified = 1;
}

bool AcceptOle(BlobRequest* request, HWND dialog) {
  if (!RequiredGiven(request, dialog)) return false;
  if (Text(dialog, kOleClass).empty() && Text(dialog, kTemplate).empty())
    return Refuse(request, dialog, kNoTemplateOrClass, kOleClass);
  const std::wstring expression = Text(dialog, kClientExpression);
  if (expression.empty()) return Refuse(request, dialog, kNoClientName, kClientExpression);
  // A text of blanks alone is no expression; any other must compile to a string.
  if (expression.find_first_not_of(L' ') == std::wstring::npos ||
      pgvIsExpressionValid(request->painter, expression.c_str()) != GV_EXPR_TYPE_STRING)
    return Refuse(request, dialog, kClientNotString, kClientExpression);
  GvPainterContext* painter = request->painter;
  StoreBinding(request, dialog);
  Store(painter, Field(request->record, L"clientname"), expression);
  Store(painter, &painter->report.oleClientClass, Text(dialog, kClientClass));
  Store(painter, &painter->report.oleClientName, Text(dialog, kClientName));
  Store(painter, Field(request->record, L"template"), Text(dialog, kTemplate));
  Store(painter, Field(request->record, L"oleclass"), UpTo(Text(dialog, kOleClass), L':'));
  return true;
}

bool AcceptFileType(BlobRequest* request, HWND dialog) {
  if (!RequiredGiven(request, dialog)) return false;
  const LRESULT type = SendMessageW(GetDlgItem(dialog, kFileType), CB_GETCURSEL, 0, 0);
  if (type < 0 || type > 2) {
    SetFocus(GetDlgItem(dialog, kFileType));
    return false;
  }
  StoreBinding(request, dialog);
  Store(request->painter, Field(request->record, L"filetype"), kFileTypeWords[type]);
  return true;
}

void StartOle(BlobRequest* request, HWND dialog) {
  const GvReportSettings& report = request->painter->report;
  SetDlgItemTextW(dialog, kClientClass, report.oleClientClass ? report.oleClientClass : L"Gridvale");
  if (report.oleClientName) {
    SetDlgItemTextW(dialog, kClientName, report.oleClientName);
  } else {
    wchar_t untitled[64] = L"";
    LoadStringW(kxgvd::Module(), kUntitled, untitled, 64);
    SetDlgItemTextW(dialog, kClientName, untitled);
  }
  ListOleClasses(dialog);
  ListTables(request, dialog);
}

void StartFileType(BlobRequest* request, HWND dialog) {
  ListTables(request, dialog);
  HWND types = GetDlgItem(dialog, kFileType);
  for (UINT id = kFirstTypeText; id < kFirstTypeText + 3; ++id) {
    wchar_t text[64] = L"";
    LoadStringW(kxgvd::Module(), id, text, 64);
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

void Browse(BlobRequest*, HWND dialog) {
  wchar_t buffer[256] = L"";
  GetDlgItemTextW(dialog, kTemplate, buffer, 256);
  if (KcBrowseResourceDialog(dialog, 9, buffer, 255, 283)) SetDlgItemTextW(dialog, kTemplate, buffer);
}

typedef void (*StartFn)(BlobRequest*, HWND);
typedef bool (*AcceptFn)(BlobRequest*, HWND);

INT_PTR BlobProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, StartFn start, AcceptFn accept) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<BlobRequest*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, request)) return TRUE;
      start(request, dialog);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* request = static_cast<BlobRequest*>(pgvDialogPropertyGet(dialog, kProperty));
      if (!request) return FALSE;
      switch (LOWORD(wparam)) {
        case kTable:
          if (HIWORD(wparam) == CBN_SELCHANGE) ChooseTable(request, dialog);
          return FALSE;
        case kBrowse:
          if (start == StartOle) Browse(request, dialog);
          return TRUE;
        case IDOK:
          if (accept(request, dialog)) EndDialog(dialog, 1);
          return TRUE;
        default:
          return pgvDialogCancelOrHelp(dialog, LOWORD(wparam), kHelp, request->painter->ide, kHelpTopic);
      }
    }
    case WM_DESTROY:
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunBlobDialog(GvPainterContext* context, KXDrawGob* gob, UINT resource, DLGPROC procedure) {
  GvControlRecord* record = context ? pgvRecordOf(context, gob) : nullptr;
  if (!record || record->kind != GV_KIND_TABLEBLOB) return 0;
  BlobRequest request{
      context, gob, record, context->ide ? static_cast<KcDbTransaction*>(context->ide->transaction) : nullptr,
      {},      {},  -1};
  HWND owner = context->viewWindow ? context->viewWindow : context->frame;
  return pgvDialogRun(resource, owner, procedure, &request) == 1 ? IDOK : IDCANCEL;
}

}  // namespace

extern "C" {

INT_PTR __stdcall PGV_BlobProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return BlobProc(dialog, message, wParam, lParam, StartOle, AcceptOle);
}

INT_PTR __stdcall PGV_BlobFileTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return BlobProc(dialog, message, wParam, lParam, StartFileType, AcceptFileType);
}

}  // extern "C"

INT_PTR pgvOleBlobDialog(GvPainterContext* context, KXDrawGob* gob) {
  return RunBlobDialog(context, gob, 3430, &PGV_BlobProc);
}

INT_PTR pgvTableBlobDialog(GvPainterContext* context, KXDrawGob* gob) {
  return RunBlobDialog(context, gob, 3491, &PGV_BlobFileTypeProc);
}
