// The graph's Data page: the rows that feed the graph, its category, value and series
// expressions with the report's columns and groups as ready choices, every typed
// expression checked over the report, and the axes' data types told to the graph.
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "propertymodel/graph/graph_pages.h"
#include "propertymodel/value_text.h"

namespace gvgraph {

namespace {

struct Owned {
  IKcString* text = nullptr;
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

// The Data items in the page's order: Rows, Category, Values, Series on/off, Series.
const wchar_t* const kDataNames[5] = {L"DataRows", L"DataCategory", L"DataValues", L"DataSeriesOnOff", L"DataSeries"};
enum { kRows, kCategory, kValues, kSeriesOnOff, kSeries };

bool IsNumberType(int type) { return type == 2 || (type >= 10 && type <= 13); }

bool Blank(const wchar_t* text) {
  for (; text && *text; ++text)
    if (!iswspace(*text)) return false;
  return true;
}

std::wstring Trimmed(const wchar_t* text) {
  std::wstring value = text ? text : L"";
  size_t from = 0, to = value.size();
  while (from < to && iswspace(value[from])) ++from;
  while (to > from && iswspace(value[to - 1])) --to;
  return value.substr(from, to - from);
}

void AddChoices(IKX_Property* item, const std::vector<std::wstring>& choices) {
  IKX_ListProperty* list = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&list))) || !list) return;
  for (const std::wstring& choice : choices) {
    Owned text(choice.c_str());
    if (text.text) list->AddItem(text.text, 0);
  }
  list->Release();
}

}  // namespace

std::wstring pgvGraphColumnChoice(const wchar_t* name) {
  std::wstring choice = name ? name : L"";
  if (!choice.empty() && choice[0] >= L'0' && choice[0] <= L'9') {
    const size_t equals = choice.find(L'=');
    choice = L"#" + choice.substr(0, equals);
  }
  if (choice.size() > 389) choice.resize(389);
  return choice;
}

GraphDataChoices pgvGraphDataChoices(const GvColumnEntry* columns, int count, int levels) {
  GraphDataChoices out;
  for (int i = 0; columns && i < count; ++i) {
    const std::wstring choice = pgvGraphColumnChoice(columns[i].name);
    out.category.push_back(choice);
    if (columns[i].type != 1) out.values.push_back(choice);
    out.series.push_back(choice);
    std::wstring total = (IsNumberType(columns[i].type) ? L"sum(" : L"count(") + choice + L" for graph)";
    if (total.size() > 420) total.resize(420);
    out.values.push_back(total);
  }
  for (int n = 1; n <= levels; ++n) out.rows.push_back(L"Group " + std::to_wstring(n) + L"\t" + std::to_wstring(n));
  return out;
}

int pgvGraphResultType(const GvColumnEntry* columns, int count, const wchar_t* text, int isString, int isNumber) {
  if (isString) return 1;
  if (isNumber) return 2;
  // The check tells strings and numbers apart; the date and time kinds come from the
  // column the expression names.
  const std::wstring name = Trimmed(text);
  for (int i = 0; columns && i < count; ++i)
    if (columns[i].name && _wcsicmp(columns[i].name, name.c_str()) == 0)
      return columns[i].type >= 3 && columns[i].type <= 5 ? columns[i].type : 0;
  return 0;
}

wchar_t** GraphPages::RecordField(const wchar_t* name) const {
  GvControlRecord* record = host_->PageRecord();
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : &record->kindValues[at];
}

void GraphPages::AddDataChoices() {
  GvPainterContext* context = host_->PageContext();
  const GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  if (!data) return;
  const GraphDataChoices choices = pgvGraphDataChoices(data->columns, data->columnCount, data->levelCount);
  AddChoices(data_[kRows], choices.rows);
  AddChoices(data_[kCategory], choices.category);
  AddChoices(data_[kValues], choices.values);
  AddChoices(data_[kSeries], choices.series);
}

void GraphPages::BuildDataPage() {
  GvPainterContext* context = host_->PageContext();
  for (int i = 0; i < 5; ++i) {
    Owned key(kDataNames[i]);
    IKX_Property* item = nullptr;
    wchar_t text[2048] = L"";
    LoadStringW(kxgvd::Module(), kDataRowsDescriptor + static_cast<UINT>(i), text, 2048);
    Owned descriptor(text);
    if (key.text && descriptor.text && FAILED(list_->AddProperty(key.text, descriptor.text, &item))) item = nullptr;
    // An item kept by the list already (a second attach) is taken as it is.
    if (!item && key.text && FAILED(list_->FindProperty(key.text, &item))) item = nullptr;
    Keep(&data_[i], item);
  }
  if (context && context->style == 3 && data_[kRows]) data_[kRows]->SetEnabled(0);
  AddDataChoices();
  wchar_t** series = RecordField(L"series");
  if (series && *series) {
    Show(data_[kSeries], *series);
    Show(data_[kSeriesOnOff], L"1");
  } else {
    if (data_[kSeries]) data_[kSeries]->SetEnabled(0);
    Show(data_[kSeries], L"");
    Show(data_[kSeriesOnOff], L"0");
  }
  const struct {
    const wchar_t* field;
    int item, axis;
  } axes[] = {{L"category", kCategory, kCategoryAxis}, {L"values", kValues, kValuesAxis}};
  for (const auto& axis : axes) {
    wchar_t** field = RecordField(axis.field);
    const wchar_t* expression = field && *field ? *field : L"";
    int type = 0;
    if (CheckExpression(expression, &type)) host_->PageSetAxisDataType(axis.axis, type);
    Show(data_[axis.item], expression);
  }
  wchar_t** rows = RecordField(L"range");
  const int16_t number = static_cast<int16_t>(rows && *rows ? gvprop::LeadingNumber(*rows) : 0);
  IKcString* shown = nullptr;
  if (SUCCEEDED(gvprop::ShortToText(number, &shown)) && shown) {
    if (data_[kRows]) data_[kRows]->SetValueAsString(shown);
    shown->Release();
  }
}

int GraphPages::CheckExpression(const wchar_t* text, int* type) {
  if (type) *type = 0;
  GvPainterContext* context = host_->PageContext();
  if (!context) return 0;
  SyIdeContext* ide = context->ide ? context->ide : SyGetIdeContext();
  const wchar_t* caption = context->painterName ? context->painterName : L"";
  // The painter window owns the boxes.
  HWND owner = context->viewWindow;
  if (Blank(text)) {
    wchar_t message[100] = L"";
    LoadStringW(kxgvd::Module(), kNullExpression, message, 100);
    SyMessageBoxText(ide, owner, caption, message, MB_ICONWARNING);
    SyStatusText(ide, kxgvd::Module(), kNullExpression, SY_STATUS_ERROR);
    return 0;
  }
  GvExpressionCheck* check = pgvNewExpressionCheck(context);
  if (!check) return 0;
  check->text = text;
  int valid = GveCheckExpression(check->report, text, GVE_EXPR_ANY, check->error, 256) == 1 ? 1 : 0;
  if (!valid) {
    SyMessageBoxText(ide, owner, caption, check->error, MB_ICONERROR);
  } else if (type) {
    wchar_t ignored[2];
    const int isString = GveCheckExpression(check->report, text, GVE_EXPR_STRING, ignored, 2) == 1;
    const int isNumber = !isString && GveCheckExpression(check->report, text, GVE_EXPR_NUMBER, ignored, 2) == 1;
    const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
    *type = pgvGraphResultType(data ? data->columns : nullptr, data ? data->columnCount : 0, text, isString, isNumber);
  }
  pgvFreeExpressionCheck(context, check);
  return valid;
}

int GraphPages::ApplyAxisExpression(IKcString* text, int axis) {
  int type = 0;
  if (!CheckExpression(text ? gvprop::TextOf(text) : L"", &type)) return 0;
  host_->PageSetAxisDataType(axis, type >= 1 && type <= 5 ? type : 0);
  return 1;
}

bool GraphPages::OnDataChanged(IKX_Property* item, IKcString* value) {
  int which = -1;
  for (int i = 0; i < 5; ++i)
    if (item == data_[i]) which = i;
  if (which < 0) return false;
  GvPainterContext* context = host_->PageContext();
  switch (which) {
    case kCategory:
      if (ApplyAxisExpression(value, kCategoryAxis)) {
        gvprop::ReplacePoolText(context, RecordField(L"category"), value);
        host_->PageRepaintAndPublish();
      }
      UpdateAxisItems();
      break;
    case kValues:
      if (ApplyAxisExpression(value, kValuesAxis)) {
        gvprop::ReplacePoolText(context, RecordField(L"values"), value);
        host_->PageRepaintAndPublish();
      } else {
        Show(item, L"1");
      }
      UpdateAxisItems();
      break;
    case kSeries:
      if (ApplyAxisExpression(value, kSeriesAxis)) {
        UpdateSeriesAxisChoice();
        wchar_t** series = RecordField(L"series");
        gvprop::ReplacePoolText(context, series, value);
        host_->PageSetHasSeriesExpression(series && *series ? 1 : 0);
        host_->PageRepaintAndPublish();
      } else {
        Show(item, L"1");
      }
      UpdateAxisItems();
      break;
    case kSeriesOnOff: {
      wchar_t** series = RecordField(L"series");
      if (gvprop::ParseLong(context, value)) {
        if (data_[kSeries]) data_[kSeries]->SetEnabled(1);
        Show(data_[kSeries], series && *series ? *series : L"");
        // The Axis item offers the series axis once the graph has series.
        UpdateSeriesAxisChoice();
        host_->PageSetHasSeriesExpression(series && *series ? 1 : 0);
        host_->PageRepaintAndPublish();
      } else {
        if (data_[kSeries]) data_[kSeries]->SetEnabled(0);
        UpdateSeriesAxisChoice();
        if (series && *series && context) {
          KcPoolFree(context->pool, *series);
          *series = nullptr;
        }
        host_->PageSetHasSeriesExpression(0);
        host_->PageRepaintAndPublish();
      }
      break;
    }
    case kRows: {
      const int16_t rows = static_cast<int16_t>(gvprop::ParseUShort(context, value));
      const std::wstring text = std::to_wstring(rows);
      Owned number(text.c_str());
      gvprop::ReplacePoolText(context, RecordField(L"range"), number.text);
      host_->PageRepaintAndPublish();
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace gvgraph
