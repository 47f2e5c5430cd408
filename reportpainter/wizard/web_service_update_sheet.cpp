// The "Web Services Update" sheet: three pages over the report's web-service update, insert
// and delete methods; the proxy binding made by the first page that starts; a method's
// input parameters bound by name to a retrieval argument or a column; the grid's value
// column rebinds a parameter (an expression through the Modify Expression dialog); Apply
// stores the page's method on the data definition.
#include "wizard/web_service_update_sheet.h"

#include <prsht.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "dialogs/procedure_methods_sheet.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_path.h"
#include "kxsystem.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "layout/report_names.h"
#include "shell/file_commands.h"
#include "shell/painter.h"
#include "wizard/web_service_source.h"

namespace {

constexpr int kWsdlChoose = 3334, kWsdl = 3335, kLoad = 3336, kReset = 3337, kServices = 3338, kMethods = 3339,
              kAssembly = 3340, kAssemblyChoose = 3341, kGenerate = 3342, kStatus = 3343, kGrid = 3344;
constexpr int kName = 1, kSource = 2, kValue = 3, kDirection = 4;
constexpr UINT kCaption = 8529, kExpressionText = 4073, kUnusedText = 4074;
constexpr UINT kLoadedText = 8816, kNotLoadedText = 8817, kInvalidAssemblyText = 8818, kGeneratedText = 8819,
               kInvalidWsdlText = 8820, kNoInputText = 8821, kInvalidTypeText = 8822;
constexpr WORD kItemChanged = 256, kClicked = 1280;
constexpr UINT kChanged = 1128, kUnchanged = 1133;
constexpr size_t kMostName = 360;

std::wstring Loaded(UINT id) { return pgvFormatString(id); }

GvWSUpdatePage* RecordOf(HWND page) { return static_cast<GvWSUpdatePage*>(KcDlgGetData(page)); }

std::wstring FieldText(HWND page, int id) {
  HWND field = GetDlgItem(page, id);
  const int length = field ? GetWindowTextLengthW(field) : 0;
  if (length <= 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(field, text.data(), length + 1);
  return text.data();
}

void Status(HWND page, UINT id) { SetDlgItemTextW(page, kStatus, id ? Loaded(id).c_str() : L""); }

void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }

void ClearCombo(HWND page, int id) { SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0); }

std::wstring ComboSelection(HWND page, int id) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return L"";
  const LRESULT length = SendDlgItemMessageW(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length < 0) return L"";
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

bool SelectText(HWND page, int id, const std::wstring& text) {
  const LRESULT at = SendDlgItemMessageW(page, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) return false;
  SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  return true;
}

// The name of the report's retrieval argument that equals `name` (any case), or empty.
std::wstring ArgumentNamed(GvPainterContext* painter, const std::wstring& name, bool ignoreCase) {
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  for (int i = 0; data && data->arguments && i < data->arguments->count; ++i) {
    const wchar_t* argument = data->arguments->entries[i].name;
    if (argument && (ignoreCase ? _wcsicmp(argument, name.c_str()) : wcscmp(argument, name.c_str())) == 0)
      return argument;
  }
  return L"";
}

// The column control (a column or a computed field of the canvas) named `name`, or empty.
std::wstring ColumnNamed(GvPainterContext* painter, const std::wstring& name, bool ignoreCase) {
  for (const std::wstring& column : pgvReportNames(painter, nullptr, GV_NAMES_COLUMNS | GV_NAMES_COMPUTES))
    if ((ignoreCase ? _wcsicmp(column.c_str(), name.c_str()) : wcscmp(column.c_str(), name.c_str())) == 0)
      return column;
  return L"";
}

bool DataColumnNamed(GvPainterContext* painter, const std::wstring& name) {
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i)
    if (data->columns[i].name && _wcsicmp(data->columns[i].name, name.c_str()) == 0) return true;
  return false;
}

// Splits the service's full name at its first ".": namespace and class (the whole name
// both when it has none).
void SplitService(GvWSUpdatePage* record) {
  const size_t dot = record->service.find(L'.');
  if (dot == std::wstring::npos) {
    record->nameSpace = record->className = record->service;
  } else {
    record->nameSpace = record->service.substr(0, dot);
    record->className = record->service.substr(dot + 1);
  }
}

bool LoadAssembly(HWND page, GvWSUpdatePage* record, const std::wstring& path) {
  PgvWsdlProxyBinding* binding = record->shared->binding;
  const int result = binding->SetDllName(path.c_str());
  std::wstring managed;
  if (binding->DllManagedName(managed) && !managed.empty()) {
    const size_t slash = managed.rfind(L'\\');
    record->assembly = slash == std::wstring::npos ? managed : managed.substr(slash + 1);
  }
  Status(page, result >= 0 ? kLoadedText : kNotLoadedText);
  return result >= 0;
}

void FillServices(HWND page, GvWSUpdatePage* record) {
  PgvWsdlProxyBinding* binding = record->shared->binding;
  const int count = binding->ProxyCount();
  for (int i = 0; i < count; ++i) {
    std::wstring name;
    if (!binding->ProxyName(i, name) || name.size() > kMostName) continue;
    if (binding->IsProxyOrStruct(name.c_str()) == 1)
      SendDlgItemMessageW(page, kServices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void FillMethods(HWND page, GvWSUpdatePage* record) {
  PgvWsdlProxyBinding* binding = record->shared->binding;
  const int count = binding->MethodCount(record->service.c_str());
  for (int i = 0; i < count; ++i) {
    std::wstring name;
    if (!binding->MethodName(i, name) || name.size() > kMostName) continue;
    SendDlgItemMessageW(page, kMethods, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void ChooseService(HWND page, GvWSUpdatePage* record) {
  ClearCombo(page, kMethods);
  Status(page, 0);
  record->service = ComboSelection(page, kServices);
  SplitService(record);
  FillMethods(page, record);
  SendDlgItemMessageW(page, kMethods, CB_SHOWDROPDOWN, TRUE, 0);
  SetFocus(GetDlgItem(page, kMethods));
}

// The first service selected, as the page's service; its methods are listed when the user
// chooses a service.
void SelectFirstService(HWND page, GvWSUpdatePage* record) {
  SendDlgItemMessageW(page, kServices, CB_SETCURSEL, 0, 0);
  record->service = ComboSelection(page, kServices);
  SplitService(record);
}

void SetRow(HWND grid, int32_t row, const GvWSParameter& p, const std::wstring& shown) {
  GveSetItemString(grid, row, kName, p.name.c_str());
  GveSetItemString(grid, row, kSource, shown.c_str());
  pgvGridSetNumber(grid, row, kValue, p.value);
  pgvGridSetNumber(grid, row, kDirection, p.direction);
}

// A parameter text "MARK:TYPE:NAME": false when it does not read so.
bool ParameterParts(const std::wstring& text, std::wstring* mark, std::wstring* name) {
  const size_t first = text.find(L':');
  if (first == std::wstring::npos) return false;
  const size_t second = text.find(L':', first + 1);
  if (second == std::wstring::npos || second == first + 1 || second + 1 >= text.size()) return false;
  *mark = text.substr(0, first);
  *name = text.substr(second + 1);
  return true;
}

void ChooseMethod(HWND page, GvWSUpdatePage* record) {
  GvPainterContext* painter = record->shared->painter;
  PgvWsdlProxyBinding* binding = record->shared->binding;
  Status(page, 0);
  GveSendMessage(record->grid, GV_MSG_RESET, 0, 0);
  record->parameters.clear();
  record->method = ComboSelection(page, kMethods);
  record->definition.clear();
  record->inputParameters.clear();
  wchar_t* definition = pgvFindMethodDefinition(binding, painter->pool, painter->subPool, record->service.c_str(),
                                                record->method.c_str());
  if (definition) {
    record->definition = definition;
    KcPoolFree(painter->pool, definition);
  }
  std::wstring list = pgvInputParameterListText(definition ? record->definition.c_str() : nullptr);
  if (list.empty()) {
    Status(page, kNoInputText);
  } else {
    std::wstring blanks = list;
    for (wchar_t& c : blanks)
      if (c == L':') c = L' ';
    if (!pgvCheckParameterTypesKnown(blanks.c_str())) {
      Status(page, kInvalidTypeText);
      list.clear();
    }
  }
  record->inputParameters = list;
  if (list.empty()) {
    record->applied = 0;
    return;
  }
  const int count = binding->ParameterCount(record->service.c_str(), record->method.c_str());
  if (count > 1) record->parameters.resize(static_cast<size_t>(count - 1));
  for (int i = 1; i < count; ++i) {
    std::wstring text, mark, name;
    if (!binding->ParameterName(i, text) || text.size() > kMostName || !ParameterParts(text, &mark, &name)) continue;
    if (mark == L"[RET]") continue;
    GvWSParameter& p = record->parameters[static_cast<size_t>(i - 1)];
    p.name = name;
    p.direction = mark == L"[IN]" ? 1 : mark == L"[IN,OUT]" ? 3 : mark == L"[OUT]" ? 2 : 0;
    p.value = 0;
    if (const std::wstring argument = ArgumentNamed(painter, name, true); !argument.empty()) {
      p.kind = GV_WS_FROM_ARGUMENT;
      p.source = argument;
    } else if (const std::wstring column = ColumnNamed(painter, name, true); !column.empty()) {
      p.kind = GV_WS_FROM_COLUMN;
      p.source = column;
    } else {
      p.kind = GV_WS_UNUSED;
      p.source.clear();
      p.direction = 0;
    }
    const int32_t row = static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row > 0) SetRow(record->grid, row, p, p.source);
  }
  record->applied = 0;
}

// The parameter of a grid row: rows are the parameters that have a name, in order.
GvWSParameter* ParameterOfRow(GvWSUpdatePage* record, int32_t row) {
  int32_t at = 0;
  for (GvWSParameter& p : record->parameters)
    if (!p.name.empty() && ++at == row) return &p;
  return nullptr;
}

void EditExpression(HWND page, GvWSUpdatePage* record, GvWSParameter* p) {
  GvPainterContext* painter = record->shared->painter;
  wchar_t* expression =
      p->expression.empty() ? nullptr : KcPoolStrDup(painter->pool, p->expression.c_str(), painter->subPool);
  if (pgvEditMethodExpression(painter, GetParent(page), &expression)) {
    p->expression = expression ? expression : L"";
    p->kind = GV_WS_FROM_EXPRESSION;
  }
  if (expression) KcPoolFree(painter->pool, expression);
}

// Binds the parameter of `row` to what its source cell names.
void Rebind(HWND page, GvWSUpdatePage* record, int32_t row, const std::wstring& text) {
  GvPainterContext* painter = record->shared->painter;
  GvWSParameter* p = ParameterOfRow(record, row);
  if (!p || text.empty()) return;
  HWND grid = record->grid;
  if (text == Loaded(kExpressionText)) {
    EditExpression(page, record, p);
    pgvGridSetNumber(grid, row, kDirection, 0);
  } else if (text == Loaded(kUnusedText)) {
    p->kind = GV_WS_UNUSED;
    p->source.clear();
    p->expression.clear();
    pgvGridSetNumber(grid, row, kDirection, 0);
    return;
  } else if (!ArgumentNamed(painter, text, false).empty()) {
    p->kind = GV_WS_FROM_ARGUMENT;
    pgvGridSetNumber(grid, row, kValue, 0);
    pgvGridSetNumber(grid, row, kDirection, 1);
  } else if (!ColumnNamed(painter, text, false).empty()) {
    // The direction the parameter had is kept.
    p->kind = GV_WS_FROM_COLUMN;
  }
  p->source = text;
}

void ItemChanged(HWND page, GvWSUpdatePage* record) {
  HWND grid = record->grid;
  const int column = static_cast<int>(GveSendMessage(grid, GV_MSG_CURRENT_COLUMN, 0, 0));
  const int32_t row = static_cast<int32_t>(GveSendMessage(grid, GV_MSG_CURRENT_ROW, 0, 0));
  wchar_t buffer[257] = {};
  GveGetEditText(grid, buffer, 257);
  record->applied = 0;
  if (column == kSource) Rebind(page, record, row, buffer);
}

std::wstring Shown(const GvWSParameter& p) {
  switch (p.kind) {
    case GV_WS_FROM_ARGUMENT:
    case GV_WS_FROM_COLUMN:
      return p.source;
    case GV_WS_FROM_EXPRESSION:
      return Loaded(kExpressionText);
    default:
      return Loaded(kUnusedText);
  }
}

// Source cells changed without the grid's notice (an edit made through the grid's items
// sends none) are bound as the notice would have bound them: true when one was.
bool Reconcile(HWND page, GvWSUpdatePage* record) {
  if (!record->grid) return false;
  GveSendMessage(record->grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  bool changed = false;
  for (int32_t row = 1;; ++row) {
    GvWSParameter* p = ParameterOfRow(record, row);
    if (!p) break;
    const std::wstring text = pgvGridText(record->grid, row, kSource);
    if (text.empty() || text == Shown(*p)) continue;
    Rebind(page, record, row, text);
    record->applied = 0;
    changed = true;
  }
  return changed;
}

void SetButtons(HWND page, GvWSUpdatePage* record) {
  if (record->filling) return;
  const bool wsdl = !FieldText(page, kWsdl).empty(), assembly = !FieldText(page, kAssembly).empty();
  if (wsdl) {
    Enable(page, kGenerate, true);
    Enable(page, kLoad, false);
  } else if (assembly) {
    Enable(page, kLoad, true);
    Enable(page, kGenerate, false);
  }
}

void Choose(HWND page, GvWSUpdatePage* record, int field, const wchar_t* kind) {
  wchar_t name[kMostName + 1] = {};
  wcscpy(name, kind);
  if (pgvChooseDataSourceFile(record->shared->painter, name, static_cast<int>(kMostName), 0, page) == 1)
    SetDlgItemTextW(page, field, name);
  SetButtons(page, record);
}

void Load(HWND page, GvWSUpdatePage* record) {
  const std::wstring path = FieldText(page, kAssembly);
  if (path.empty()) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  Status(page, 0);
  GveSendMessage(record->grid, GV_MSG_RESET, 0, 0);
  record->parameters.clear();
  ClearCombo(page, kServices);
  ClearCombo(page, kMethods);
  LoadAssembly(page, record, path);
  FillServices(page, record);
  if (SendDlgItemMessageW(page, kServices, CB_GETCOUNT, 0, 0) <= 0) {
    record->assembly.clear();
    Status(page, kInvalidAssemblyText);
  } else {
    SelectFirstService(page, record);
  }
  SetCursor(cursor);
}

void Generate(HWND page, GvWSUpdatePage* record) {
  PgvWsdlProxyBinding* binding = record->shared->binding;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  ClearCombo(page, kServices);
  ClearCombo(page, kMethods);
  Status(page, 0);
  const std::wstring wsdl = FieldText(page, kWsdl), assembly = FieldText(page, kAssembly);
  const bool made = binding->SetWsdlLocation(wsdl.c_str()) == 0 &&
                    binding->GenerateCode(assembly.empty() ? nullptr : assembly.c_str(), 0) == 0;
  if (made) {
    record->wsdl = wsdl;
    std::wstring managed;
    if (binding->DllManagedName(managed) && !managed.empty()) {
      const size_t slash = managed.rfind(L'\\');
      record->assembly = slash == std::wstring::npos ? managed : managed.substr(slash + 1);
      record->filling = 1;
      SetDlgItemTextW(page, kAssembly, record->assembly.c_str());
      record->filling = 0;
    }
    Status(page, kGeneratedText);
    FillServices(page, record);
    if (SendDlgItemMessageW(page, kServices, CB_GETCOUNT, 0, 0) > 0) SelectFirstService(page, record);
    Enable(page, kLoad, false);
  } else {
    Status(page, kInvalidWsdlText);
  }
  SetCursor(cursor);
}

void Reset(HWND page, GvWSUpdatePage* record) {
  record->filling = 1;
  SetDlgItemTextW(page, kWsdl, L"");
  SetDlgItemTextW(page, kAssembly, L"");
  record->filling = 0;
  Enable(page, kGenerate, true);
  Enable(page, kLoad, true);
  ClearCombo(page, kServices);
  ClearCombo(page, kMethods);
  GveSendMessage(record->grid, GV_MSG_RESET, 0, 0);
  Status(page, 0);
  record->parameters.clear();
  record->assembly.clear();
  record->service.clear();
  record->nameSpace.clear();
  record->className.clear();
  record->method.clear();
  record->definition.clear();
  record->inputParameters.clear();
  record->wsdl.clear();
  record->applied = 0;
}

void Start(HWND page, GvWSUpdatePage* record) {
  GvWSUpdateShared* shared = record->shared;
  GvPainterContext* painter = shared->painter;
  record->page = page;
  record->grid = GetDlgItem(page, kGrid);
  record->filling = 1;
  GveClearValues(record->grid, kSource);
  int index = 1;
  for (const std::wstring& name :
       pgvReportNames(painter, nullptr, GV_NAMES_COLUMNS | GV_NAMES_COMPUTES | GV_NAMES_ARGUMENTS))
    GveSetValue(record->grid, kSource, name.c_str(), index++);
  GveSetValue(record->grid, kSource, Loaded(kExpressionText).c_str(), index++);
  GveSetValue(record->grid, kSource, Loaded(kUnusedText).c_str(), index++);
  if (!shared->binding) {
    const SyIdeContext* ide = SyGetIdeContext();
    shared->binding = new PgvWsdlProxyBinding(painter->pool, painter->subPool, ide && (ide->mode & 0x08) != 0);
    const wchar_t* entry = painter->entryName && painter->entryName[0] ? painter->entryName : painter->fileName;
    if (wchar_t* directory = KcPathDirectoryDup(entry ? entry : L"")) {
      shared->directory = directory;
      KcDelete(directory);
    }
    shared->binding->Init(shared->directory.c_str());
  }
  record->directory = shared->directory;
  SetDlgItemTextW(page, kWsdl, record->wsdl.c_str());
  if (!record->assembly.empty() && LoadAssembly(page, record, record->assembly)) {
    FillServices(page, record);
    const std::wstring stored = record->service;
    SelectText(page, kServices, stored);
    record->service = ComboSelection(page, kServices);
    if (record->service.empty()) record->service = stored;
    FillMethods(page, record);
    SelectText(page, kMethods, record->method);
    SetDlgItemTextW(page, kAssembly, record->assembly.c_str());
    Enable(page, kLoad, false);
    Enable(page, kGenerate, false);
  } else {
    SetDlgItemTextW(page, kAssembly, record->assembly.c_str());
  }
  const std::wstring expression = Loaded(kExpressionText), unused = Loaded(kUnusedText);
  for (const GvWSParameter& p : record->parameters) {
    if (p.name.empty()) continue;
    const int32_t row = static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_INSERT_ROW, 0, 0));
    if (row <= 0) break;
    GveSetItemString(record->grid, row, kName, p.name.c_str());
    if (p.kind == GV_WS_FROM_ARGUMENT || p.kind == GV_WS_FROM_COLUMN) {
      GveSetItemString(record->grid, row, kSource, p.source.c_str());
      pgvGridSetNumber(record->grid, row, kValue, p.value);
      pgvGridSetNumber(record->grid, row, kDirection, p.direction);
    } else {
      GveSetItemString(record->grid, row, kSource,
                       p.kind == GV_WS_FROM_EXPRESSION ? expression.c_str() : unused.c_str());
      pgvGridSetNumber(record->grid, row, kDirection, 0);
    }
  }
  record->filling = 0;
  pgvMethodPageMessage(page, kUnchanged);
}

void DropBinding(GvWSUpdateShared* shared) {
  if (!shared || !shared->binding) return;
  shared->binding->Uninit();
  delete shared->binding;
  shared->binding = nullptr;
}

void Command(HWND page, GvWSUpdatePage* record, WORD id, WORD code) {
  bool changed = true;
  switch (id) {
    case kWsdlChoose:
      Choose(page, record, kWsdl, L"wsdl");
      break;
    case kAssemblyChoose:
      Choose(page, record, kAssembly, L"assembly");
      break;
    case kWsdl:
    case kAssembly:
      changed = code == EN_CHANGE && !record->filling;
      if (changed) SetButtons(page, record);
      break;
    case kLoad:
      Load(page, record);
      break;
    case kGenerate:
      Generate(page, record);
      break;
    case kReset:
      Reset(page, record);
      break;
    case kServices:
      changed = code == CBN_SELCHANGE;
      if (changed) ChooseService(page, record);
      break;
    case kMethods:
      changed = code == CBN_SELCHANGE;
      if (changed) ChooseMethod(page, record);
      break;
    case kGrid:
      if (code == kItemChanged) {
        ItemChanged(page, record);
      } else if (code == kClicked) {
        const int32_t row = static_cast<int32_t>(GveSendMessage(record->grid, GV_MSG_CURRENT_ROW, 0, 0));
        GvWSParameter* p = ParameterOfRow(record, row);
        changed = p && pgvGridText(record->grid, row, kSource) == Loaded(kExpressionText);
        if (changed) EditExpression(page, record, p);
      } else {
        changed = false;
      }
      break;
    default:
      changed = false;
      break;
  }
  if (changed && !record->filling) {
    record->applied = 0;
    pgvMethodPageMessage(page, kChanged);
  }
}

int ApplyPage(GvWSUpdatePage* page) { return pgvApplyWSUpdatePage(page); }

wchar_t* DupOrNull(GvPainterContext* painter, const std::wstring& text) {
  return text.empty() ? nullptr : KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
}

}  // namespace

void pgvWSPageFromMethod(GvWSUpdatePage* page, GvPainterContext* painter, const GvProcedureMethod* method) {
  if (!page || !method || method->kind != 3) return;
  if (const GvWebServiceSource* ws = method->webService) {
    const struct {
      std::wstring* to;
      const wchar_t* from;
    } texts[] = {{&page->assembly, ws->assembly},
                 {&page->nameSpace, ws->nameSpace},
                 {&page->className, ws->className},
                 {&page->method, ws->method},
                 {&page->definition, ws->methodDefinition},
                 {&page->inputParameters, ws->inputParameters},
                 {&page->wsdl, ws->wsdl},
                 {&page->structureName, ws->structureName}};
    for (const auto& t : texts) *t.to = t.from ? t.from : L"";
    page->resultSetParameter = ws->resultSetParameter;
    page->service = page->nameSpace.empty() || page->nameSpace == page->className
                        ? page->className
                        : page->nameSpace + L"." + page->className;
  }
  for (int i = 0; method->argumentList && i < method->argumentCount; ++i) {
    const GvMethodArgument& a = method->argumentList[i];
    GvWSParameter p;
    p.name = a.name ? a.name : L"";
    p.source = a.item ? a.item : L"";
    p.expression = a.expression ? a.expression : L"";
    p.direction = a.mode;
    p.value = a.original;
    switch (a.source) {
      case GV_ARGUMENT_FROM_COLUMN:
        // A retrieval argument is stored as a column binding of its name.
        p.kind = !ArgumentNamed(painter, p.source, true).empty() && !DataColumnNamed(painter, p.source)
                     ? GV_WS_FROM_ARGUMENT
                     : GV_WS_FROM_COLUMN;
        break;
      case GV_ARGUMENT_FROM_COMPUTE:
        p.kind = GV_WS_FROM_COLUMN;
        break;
      case GV_ARGUMENT_FROM_EXPRESSION:
        p.kind = GV_WS_FROM_EXPRESSION;
        break;
      default:
        p.kind = GV_WS_UNUSED;
        break;
    }
    page->parameters.push_back(p);
  }
}

int pgvApplyWSUpdatePage(GvWSUpdatePage* page) {
  if (!page || !page->shared) return 0;
  GvPainterContext* painter = page->shared->painter;
  GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  const int slot = pgvMethodSlot(page->kind);
  if (!data || slot < 0) return 0;
  page->shared->applied = 1;
  page->applied = 1;
  painter->modified = 1;
  pgvFreeMethod(painter, data->methods[slot]);
  data->methods[slot] = nullptr;
  if (page->method.empty()) return 1;
  if (page->grid) GveSendMessage(page->grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  if (page->className.empty()) SplitService(page);
  auto* method =
      static_cast<GvProcedureMethod*>(KcPoolAlloc(painter->pool, sizeof(GvProcedureMethod), painter->subPool));
  if (!method) return 1;
  memset(method, 0, sizeof(GvProcedureMethod));
  method->kind = 3;
  GvWebServiceSource source{};
  const std::wstring* texts[] = {&page->assembly,   &page->nameSpace,     &page->className,       &page->method,
                                 &page->definition, &page->structureName, &page->inputParameters, &page->wsdl};
  wchar_t* GvWebServiceSource::*fields[] = {&GvWebServiceSource::assembly,         &GvWebServiceSource::nameSpace,
                                            &GvWebServiceSource::className,        &GvWebServiceSource::method,
                                            &GvWebServiceSource::methodDefinition, &GvWebServiceSource::structureName,
                                            &GvWebServiceSource::inputParameters,  &GvWebServiceSource::wsdl};
  for (size_t i = 0; i < 8; ++i)
    source.*fields[i] = const_cast<wchar_t*>(texts[i]->empty() ? nullptr : texts[i]->c_str());
  source.resultSetParameter = page->resultSetParameter;
  method->webService = pgvCopyWebServiceSource(painter, &source);
  std::vector<const GvWSParameter*> named;
  for (const GvWSParameter& p : page->parameters)
    if (!p.name.empty()) named.push_back(&p);
  if (!named.empty()) {
    const size_t size = sizeof(GvMethodArgument) * named.size();
    method->argumentList = static_cast<GvMethodArgument*>(KcPoolAlloc(painter->pool, size, painter->subPool));
    if (method->argumentList) {
      memset(method->argumentList, 0, size);
      method->argumentCount = static_cast<int16_t>(named.size() > 32767 ? 32767 : named.size());
    }
  }
  for (int i = 0; i < method->argumentCount; ++i) {
    const GvWSParameter& p = *named[static_cast<size_t>(i)];
    GvMethodArgument& a = method->argumentList[i];
    a.name = DupOrNull(painter, p.name);
    a.mode = page->grid ? static_cast<int16_t>(pgvGridNumber(page->grid, i + 1, kDirection)) : p.direction;
    a.original = page->grid ? pgvGridNumber(page->grid, i + 1, kValue) : p.value;
    switch (p.kind) {
      case GV_WS_FROM_ARGUMENT:
        a.source = GV_ARGUMENT_FROM_COLUMN;
        a.item = DupOrNull(painter, p.source);
        break;
      case GV_WS_FROM_COLUMN:
        // A column of the table is passed by its value; a computed field by its expression.
        a.source = DataColumnNamed(painter, p.source) ? GV_ARGUMENT_FROM_COLUMN : GV_ARGUMENT_FROM_COMPUTE;
        a.item = DupOrNull(painter, p.source);
        break;
      case GV_WS_FROM_EXPRESSION:
        a.source = GV_ARGUMENT_FROM_EXPRESSION;
        a.expression = DupOrNull(painter, p.expression);
        break;
      default:
        a.source = GV_ARGUMENT_UNUSED;
        break;
    }
  }
  data->methods[slot] = method;
  return 1;
}

extern "C" INT_PTR __stdcall pgvWSUpdatePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR handled = FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = static_cast<GvWSUpdatePage*>(KcDlgSetData(page, lparam));
      if (record && record->shared) Start(page, record);
      handled = TRUE;
      break;
    }
    case WM_COMMAND: {
      KcDlgCommand(page, message, wparam, lparam);
      if (GvWSUpdatePage* record = RecordOf(page)) Command(page, record, LOWORD(wparam), HIWORD(wparam));
      handled = TRUE;
      break;
    }
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lparam);
      GvWSUpdatePage* record = RecordOf(page);
      if (!notice || !record) break;
      if (notice->code == static_cast<UINT>(PSN_QUERYCANCEL)) {
        DropBinding(record->shared);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
        handled = TRUE;
        break;
      }
      const bool apply = notice->code == static_cast<UINT>(PSN_APPLY);
      if ((apply || notice->code == static_cast<UINT>(PSN_KILLACTIVE)) && IsWindowVisible(GetParent(page))) {
        if (Reconcile(page, record)) pgvMethodPageMessage(page, kChanged);
        if (apply && KcPropPageIsDirty(page) && !record->applied) {
          record->shared->apply(record);
          pgvMethodPageMessage(page, kUnchanged);
        }
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        handled = TRUE;
      }
      break;
    }
    case WM_DESTROY:
      if (GvWSUpdatePage* record = RecordOf(page)) DropBinding(record->shared);
      break;
    default:
      break;
  }
  KcDlgDefaultMessage(page, message);
  return handled;
}

int pgvRunWebServiceUpdateSheet(GvPainterContext* painter) {
  if (!painter || !painter->layout || !painter->layout->data) return 0;
  GvDataDefinition* data = painter->layout->data;
  GvWSUpdateShared shared{};
  shared.apply = &ApplyPage;
  shared.painter = painter;
  GveRegisterControlClass();
  const struct {
    int16_t kind;
    UINT resource;
  } kinds[] = {{1, 3485}, {2, 3487}, {3, 3486}};
  GvWSUpdatePage pages[3] = {};
  UINT resources[3] = {};
  void* records[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].shared = &shared;
    pages[i].kind = kinds[i].kind;
    pages[i].resultSetParameter = -1;
    pgvWSPageFromMethod(&pages[i], painter, data->methods[pgvMethodSlot(kinds[i].kind)]);
    resources[i] = kinds[i].resource;
    records[i] = &pages[i];
  }
  const int result =
      pgvShowMethodSheet(painter, kCaption, resources, reinterpret_cast<DLGPROC>(pgvWSUpdatePageProc), records);
  DropBinding(&shared);
  return result == 1 || shared.applied ? 1 : 0;
}

extern "C" int32_t __stdcall pgvWebServiceUpdateSheet(HWND frame) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter ? painter->context() : nullptr;
  const int result = pgvRunWebServiceUpdateSheet(context);
  if (result && context) PGV_PainterPublish(frame, 35017, nullptr);
  return result;
}
