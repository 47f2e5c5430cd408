// The managed control's property type.
#include "propertymodel/wpf_type.h"

#include <cwchar>

#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// The bit of the record's flagByte behind property 0, shown as "yes" when set and "no" when clear.
constexpr uint8_t kEnabled = 0x40;

// The rows of the control's own texts: id, kind field, name and descriptor.
struct TextRow {
  int32_t id;
  const wchar_t* field;
  const wchar_t* name;
  UINT descriptor;
};
// The ids must agree with the AddProperty calls in the constructor, since the value methods
// receive an id and find the record's field through this table.
const TextRow kTextRows[] = {{2, L"xaml", L"XAML", 8553},
                             {3, L"contentproperty", L"ContentProperty", 8555},
                             {4, L"items", L"ItemsProperty", 8554},
                             {1, L"keyclause", L"KeyClause", 8550}};

// Null for ids outside the table, such as 0 and the accessibility ids.
const TextRow* TextRowOf(int32_t id) {
  for (const TextRow& row : kTextRows)
    if (row.id == id) return &row;
  return nullptr;
}

// Decides which ids this class answers itself: 0 to 4 and the accessibility rows. The four
// property methods pass other ids on to the positioned object.
bool Own(int32_t id) { return (id >= 0 && id <= 4) || gvaccess::Has(id); }

}  // namespace

CMT_GV_TYPE_wpfGob::CMT_GV_TYPE_wpfGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 2) {
  KcStringCreate(L"Gridvale_text", &helpTopic_);
  systemTypeId_ = 355;
  gvaccess::Register(this);
  AddProperty(L"Enabled", 0, 8542);
  AddProperty(L"XAML", 2, 8553);
  AddProperty(L"ContentProperty", 3, 8555);
  AddProperty(L"ItemsProperty", 4, 8554);
  AddProperty(L"KeyClause", 1, 8550);
}

CMT_GV_TYPE_wpfGob::~CMT_GV_TYPE_wpfGob() { ReleaseItems(); }

// Runs on destruction and again at the start of AttachPropertyList, so that items of an earlier
// list are let go before new ones are taken.
void CMT_GV_TYPE_wpfGob::ReleaseItems() {
  gvchoice::Drop(&columnItem_);
  gvchoice::Drop(&tableItem_);
}

// Gives the address of the text pointer, not the text, so that callers can replace the text in
// place.
wchar_t** CMT_GV_TYPE_wpfGob::Field(const wchar_t* name) const { return pgvKindFieldSlot(record(), name); }

// Null covers both a kind without such a field and a field without text.
const wchar_t* CMT_GV_TYPE_wpfGob::FieldText(const wchar_t* name) const {
  wchar_t** field = Field(name);
  return field ? *field : nullptr;
}

STDMETHODIMP CMT_GV_TYPE_wpfGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The accessibility rows get the first chance; a true return means that the id was handled and
  // result holds its status.
  if (gvaccess::Get(id, record(), value, &result)) return result;
  const GvControlRecord* object = record();
  if (id == 0) return TextOrEmpty(object && (object->flagByte & kEnabled) ? L"yes" : L"no", value);
  const TextRow* row = TextRowOf(id);
  return TextOrEmpty(row ? FieldText(row->field) : nullptr, value);
}

// Follows the order of GetPropertyValue: foreign ids to the base, then accessibility, then this
// class's own rows. With no painter or record, ids 0 to 4 are ignored and still report success.
STDMETHODIMP CMT_GV_TYPE_wpfGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  HRESULT result = S_OK;
  if (gvaccess::Set(id, painter, record(), value, &result)) return result;
  GvControlRecord* object = record();
  if (!painter || !object) return S_OK;
  if (id == 0) {
    if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= kEnabled;
    else object->flagByte &= static_cast<uint8_t>(~kEnabled);
    // Set by hand because TextOf, unlike TakeText in the text rows below, doesn't mark the report.
    painter->modified = 1;
    return S_OK;
  }
  if (const TextRow* row = TextRowOf(id)) gvchoice::StoreText(painter, Field(row->field), TakeText(painter, value));
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_wpfGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // Id 268 goes to the base for expressions even if Own claims it; its value still follows the
  // normal path above.
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  if (id == 0) return ExprTextOrDenied(object->enabledExpression, expression);
  if (gvaccess::Has(id)) {
    wchar_t** field = gvaccess::ExpressionField(id, object);
    return ExprTextOrDenied(field ? *field : nullptr, expression);
  }
  // Ids 1 to 4 end here: the control's own texts have no expression.
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_wpfGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  wchar_t** field = id == 0 ? &object->enabledExpression : gvaccess::ExpressionField(id, object);
  if (!field) return E_ACCESSDENIED;
  // An empty expression makes the field null, and GetPropertyExpression then answers
  // E_ACCESSDENIED for it.
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

void CMT_GV_TYPE_wpfGob::FillTableChoices() {
  if (tableItem_) gvchoice::FillTables(context(), &tables_, tableItem_, FieldText(L"table"));
}

// The choices depend on the table field as stored in the record, so a new table must be stored
// before this is called. The record's source is passed along as the current column.
void CMT_GV_TYPE_wpfGob::FillColumnChoices() {
  if (!columnItem_) return;
  const GvControlRecord* object = record();
  gvchoice::FillColumns(context(), &tables_, FieldText(L"table"), {columnItem_}, {object ? object->source : nullptr});
}

STDMETHODIMP CMT_GV_TYPE_wpfGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  ReleaseItems();
  if (!list) return S_OK;
  // A grid places its columns itself: no X (and in a crosstab no Width) of its own.
  pgvDisableGridPlacement(context(), list);
  // Both items must exist before the fill calls, which do nothing for a null item.
  tableItem_ = gvchoice::AddItem(list, L"blobtable", 8551);
  columnItem_ = gvchoice::AddItem(list, L"blobcolumn", 8552);
  FillTableChoices();
  FillColumnChoices();
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_wpfGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!item || !painter || !object) return S_OK;
  const std::wstring text = gvchoice::ItemText(item);
  if (item == tableItem_) {
    // Stored first, because FillColumnChoices reads the table name back from the record. The bound
    // column in source is left as it was until the column item itself changes.
    gvchoice::StoreText(painter, Field(L"table"), text.c_str());
    FillColumnChoices();
  } else if (item == columnItem_) {
    gvchoice::StoreText(painter, &object->source, text.c_str());
  }
  return S_OK;
}
