// The graph's Data page: the rows that feed the graph, its category, value and series
// expressions with the report's columns and groups as ready choices, every typed
// expression checked over the report, and the axes' data types told to the graph.
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "propertymodel/graph/graph_pages.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/property_names.h"
#include "propertymodel/value_text.h"

using namespace gvgraph;

namespace {

// A string object made from text for one scope. A null pointer makes an empty string, and `text`
// stays null when the creation fails, so users test it before passing it on.
struct Owned {
  IKcString* text = nullptr;
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

// The shared string of an item name, released at the end of its scope.
struct Named {
  IKcString* text;
  explicit Named(const wchar_t* name) : text(pgvPropertyName(name)) {}
  Named(const Named&) = delete;
  Named& operator=(const Named&) = delete;
  ~Named() {
    if (text) text->Release();
  }
};

// The column type codes that can be summed: 2 and 10 to 13. Columns of other types are offered
// with count instead.
bool IsNumberType(int type) { return type == 2 || (type >= 10 && type <= 13); }

// Null, empty and all-space texts count as blank.
bool Blank(const wchar_t* text) {
  for (; text && *text; ++text)
    if (!iswspace(*text)) return false;
  return true;
}

// Null gives an empty text. For an all-space text `from` runs up to `to`, so the result is empty
// as well.
std::wstring Trimmed(const wchar_t* text) {
  std::wstring value = text ? text : L"";
  size_t from = 0, to = value.size();
  while (from < to && iswspace(value[from])) ++from;
  while (to > from && iswspace(value[to - 1])) --to;
  return value.substr(from, to - from);
}

// Appends the choices after those the item already has. A null item, or one without the list
// interface, is passed over.
void AddChoices(IKX_Property* item, const std::vector<std::wstring>& choices) {
  IKX_ListProperty* list = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&list))) || !list) return;
  for (const std::wstring& choice : choices) {
    Owned text(choice.c_str());
    if (text.text) list->AddItem(text.text, 0);
  }
  list->Release();
}

void Show(IKX_Property* item, const wchar_t* text) {
  if (!item) return;
  Owned value(text);
  if (value.text) item->SetValueAsString(value.text);
}

// The field takes over the caller's reference to the item and gives up its old one, so callers
// must not release the item afterwards. A null item just empties the field.
void Keep(IKX_Property** field, IKX_Property* item) {
  if (*field) (*field)->Release();
  *field = item;
}

// The record's pool text of a graph attribute ("range", "series", "category", "values").
wchar_t** RecordField(GvControlRecord* record, const wchar_t* name) {
  // A kind without the attribute, or a null record, gives null, so callers test the field before
  // its text.
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : &record->kindValues[at];
}

// Sets an axis's data type (0 series, 1 category, 2 values) inside one update of the graph.
void SetAxisDataType(void* graph, int axis, int type) {
  GveGraphBeginUpdate(graph, 1);
  if (axis == kSeriesAxis) GveGraphSetSeriesDataType(graph, type);
  else if (axis == kCategoryAxis) GveGraphSetCategoryDataType(graph, type);
  else GveGraphSetValuesDataType(graph, type);
  GveGraphBeginUpdate(graph, 0);
}

}  // namespace

namespace gvgraph {

// A name that begins with a digit is offered by its number with "#" before it: "2=qty*price" gives
// "#2". Without an "=" the whole name is kept after the "#".
std::wstring pgvGraphColumnChoice(const wchar_t* name) {
  std::wstring choice = name ? name : L"";
  if (!choice.empty() && choice[0] >= L'0' && choice[0] <= L'9') {
    const size_t equals = choice.find(L'=');
    choice = L"#" + choice.substr(0, equals);
  }
  if (choice.size() > 389) choice.resize(389);
  return choice;
}

// A type 2 column "qty" gives "qty" for category and series, and both "qty" and "sum(qty for
// graph)" for values. A type 1 column is offered to values only inside count(). Two levels give
// the rows "Group 1" and "Group 2", each with its number as the value after the tab.
GraphDataChoices pgvGraphDataChoices(const GvColumnEntry* columns, int count, int levels) {
  GraphDataChoices out;
  for (int i = 0; columns && i < count; ++i) {
    const std::wstring choice = pgvGraphColumnChoice(columns[i].name);
    out.category.push_back(choice);
    if (columns[i].type != 1) out.values.push_back(choice);
    out.series.push_back(choice);
    std::wstring total = (IsNumberType(columns[i].type) ? L"sum(" : L"count(") + choice + L" for graph)";
    // The longest total is 6 characters of "count(", 389 of the choice and 11 of " for graph)",
    // 406 in all, so the closing part stays whole.
    if (total.size() > 420) total.resize(420);
    out.values.push_back(total);
  }
  for (int n = 1; n <= levels; ++n) out.rows.push_back(L"Group " + std::to_wstring(n) + L"\t" + std::to_wstring(n));
  return out;
}

// Gives 1 for a string, 2 for a number, 3 to 5 for a column of such a type, and 0 when nothing
// fits. A date expression that is more than a bare column name matches no column and gives 0.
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

}  // namespace gvgraph

void CMT_GV_TYPE_graphGob::BuildDataPage() {
  GvPainterContext* painter = context();
  IKX_Property** items[5] = {&dataRowsItem_, &dataCategoryItem_, &dataValuesItem_, &dataSeriesOnOffItem_,
                             &dataSeriesItem_};
  static const wchar_t* const kNames[5] = {L"DataRows", L"DataCategory", L"DataValues", L"DataSeriesOnOff",
                                           L"DataSeries"};
  // The fields, the names and the descriptor ids from kDataRowsDescriptor on run in the same
  // order, so an item added to one must take the same place in the others.
  for (int i = 0; i < 5; ++i) {
    Named key(kNames[i]);
    IKcString* descriptor = pgvResourceText(kDataRowsDescriptor + static_cast<UINT>(i));
    IKX_Property* item = nullptr;
    if (key.text && descriptor && FAILED(list_->AddProperty(key.text, descriptor, &item))) item = nullptr;
    if (descriptor) descriptor->Release();
    // An item the list holds already (a second attach to the list) is taken as it is.
    if (!item && key.text && FAILED(list_->FindProperty(key.text, &item))) item = nullptr;
    // When neither adding nor finding worked, the field becomes null, which is why the uses below
    // test the items.
    Keep(items[i], item);
  }
  if (painter && painter->style == 3 && dataRowsItem_) dataRowsItem_->SetEnabled(0);
  const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
  if (data) {
    const GraphDataChoices choices = pgvGraphDataChoices(data->columns, data->columnCount, data->levelCount);
    AddChoices(dataRowsItem_, choices.rows);
    AddChoices(dataCategoryItem_, choices.category);
    AddChoices(dataValuesItem_, choices.values);
    AddChoices(dataSeriesItem_, choices.series);
  }
  // The switch has no field of its own here: a stored series expression means on, a null one means
  // off.
  wchar_t** series = RecordField(record(), L"series");
  if (series && *series) {
    Show(dataSeriesItem_, *series);
    Show(dataSeriesOnOffItem_, L"1");
  } else {
    if (dataSeriesItem_) dataSeriesItem_->SetEnabled(0);
    Show(dataSeriesItem_, L"");
    Show(dataSeriesOnOffItem_, L"0");
  }
  const struct {
    const wchar_t* field;
    IKX_Property* item;
    int axis;
  } axes[] = {{L"category", dataCategoryItem_, kCategoryAxis}, {L"values", dataValuesItem_, kValuesAxis}};
  // The context's check record (a report built from the source) serves both expressions.
  GvExpressionCheck* check = pgvTakeExpressionCheck(painter);
  for (const auto& axis : axes) {
    wchar_t** field = RecordField(record(), axis.field);
    const wchar_t* expression = field && *field ? *field : L"";
    if (check) {
      // The check only borrows the record's text. A refused expression leaves the axis's data type
      // alone but is still shown in its item below.
      check->text = expression;
      if (CheckExpression(check)) SetAxisDataType(GraphHandle(), axis.axis, check->resultType);
    }
    Show(axis.item, expression);
  }
  pgvGiveBackExpressionCheck(painter, check);
  wchar_t** rows = RecordField(record(), L"range");
  const int16_t number = static_cast<int16_t>(rows && *rows ? gvprop::LeadingNumber(*rows) : 0);
  IKcString* shown = nullptr;
  if (SUCCEEDED(gvprop::ShortToText(number, &shown)) && shown) {
    if (dataRowsItem_) dataRowsItem_->SetValueAsString(shown);
    shown->Release();
  }
}

// Returns 1 with the data type in resultType, or 0 after telling the user why. resultType is
// cleared first, so a refused expression never leaves the type of an earlier one.
int32_t CMT_GV_TYPE_graphGob::CheckExpression(GvExpressionCheck* check) {
  GvPainterContext* painter = context();
  if (!check || !painter) return 0;
  check->resultType = 0;
  SyIdeContext* ide = painter->ide ? painter->ide : SyGetIdeContext();
  const wchar_t* caption = painter->painterName ? painter->painterName : L"";
  // The painter window owns the boxes.
  HWND owner = painter->viewWindow;
  const wchar_t* text = check->text ? check->text : L"";
  // A blank text is refused here with its own message, before the report check is asked.
  if (Blank(text)) {
    wchar_t message[100] = L"";
    LoadStringW(kxgvd::Module(), kNullExpression, message, 100);
    SyMessageBoxText(ide, owner, caption, message, MB_ICONWARNING);
    SyStatusText(ide, kxgvd::Module(), kNullExpression, SY_STATUS_ERROR);
    return 0;
  }
  int isString = 0, isNumber = 0;
  if (!pgvCheckExpressionKinds(check, text, &isString, &isNumber)) {
    SyMessageBoxText(ide, owner, caption, check->error, MB_ICONERROR);
    return 0;
  }
  const GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  check->resultType = static_cast<uint16_t>(
      pgvGraphResultType(data ? data->columns : nullptr, data ? data->columnCount : 0, text, isString, isNumber));
  return 1;
}

// Checks a typed expression and tells the graph the axis's type only when it is valid. Storing the
// text is left to the caller, which does so on 1. Having no check record counts as a refusal.
int32_t CMT_GV_TYPE_graphGob::ApplyAxisExpression(IKcString* text, int32_t axis) {
  GvPainterContext* painter = context();
  GvExpressionCheck* check = pgvTakeExpressionCheck(painter);
  if (!check) return 0;
  check->text = text ? gvprop::TextOf(text) : L"";
  const int32_t valid = CheckExpression(check);
  // The type is read before the check record goes back to the context, since it is not ours after
  // that.
  const int type = check->resultType >= 1 && check->resultType <= 5 ? check->resultType : 0;
  pgvGiveBackExpressionCheck(painter, check);
  if (!valid) return 0;
  SetAxisDataType(GraphHandle(), axis, type);
  return 1;
}

// Returns true when the item belongs to the Data page, valid or not. False lets OnPropertyChanged
// go on to the proxy items of the other pages. An expression reaches the record only after its
// check has passed.
bool CMT_GV_TYPE_graphGob::OnDataItemChanged(IKX_Property* item, IKcString* value) {
  GvPainterContext* painter = context();
  if (item == dataCategoryItem_) {
    if (ApplyAxisExpression(value, kCategoryAxis)) {
      gvprop::ReplacePoolText(painter, RecordField(record(), L"category"), value);
      RepaintAndPublish();
    }
    UpdateAxisItems();
  } else if (item == dataValuesItem_) {
    if (ApplyAxisExpression(value, kValuesAxis)) {
      gvprop::ReplacePoolText(painter, RecordField(record(), L"values"), value);
      RepaintAndPublish();
    } else {
      // On a refusal the item shows 1, while the record keeps its earlier expression.
      Show(item, L"1");
    }
    UpdateAxisItems();
  } else if (item == dataSeriesItem_) {
    if (ApplyAxisExpression(value, kSeriesAxis)) {
      UpdateSeriesAxisChoice();
      wchar_t** series = RecordField(record(), L"series");
      gvprop::ReplacePoolText(painter, series, value);
      // `series` points at the record's field, so this reads the text just stored and must follow
      // the replacement.
      GveGraphSetHasSeriesExpression(GraphHandle(), series && *series ? 1 : 0);
      RepaintAndPublish();
    } else {
      Show(item, L"1");
    }
    UpdateAxisItems();
  } else if (item == dataSeriesOnOffItem_) {
    wchar_t** series = RecordField(record(), L"series");
    // Nonzero switches the series on. With no expression stored yet, the graph is still told it
    // has none until one is entered.
    if (gvprop::ParseLong(painter, value)) {
      if (dataSeriesItem_) dataSeriesItem_->SetEnabled(1);
      Show(dataSeriesItem_, series && *series ? *series : L"");
      // The Axis item offers the series axis once the graph has series.
      UpdateSeriesAxisChoice();
      GveGraphSetHasSeriesExpression(GraphHandle(), series && *series ? 1 : 0);
      RepaintAndPublish();
    } else {
      if (dataSeriesItem_) dataSeriesItem_->SetEnabled(0);
      UpdateSeriesAxisChoice();
      if (series && *series && painter) {
        // The field is nulled along with the free, so the record holds no freed text and switching
        // on again starts with an empty item.
        KcPoolFree(painter->pool, *series);
        *series = nullptr;
      }
      GveGraphSetHasSeriesExpression(GraphHandle(), 0);
      RepaintAndPublish();
    }
  } else if (item == dataRowsItem_) {
    // The record gets the parsed number written out anew, not the text as typed.
    const int16_t rows = static_cast<int16_t>(gvprop::ParseUShort(painter, value));
    Owned number(std::to_wstring(rows).c_str());
    gvprop::ReplacePoolText(painter, RecordField(record(), L"range"), number.text);
    RepaintAndPublish();
  } else {
    // Not an item of this page, and nothing has been changed.
    return false;
  }
  return true;
}
