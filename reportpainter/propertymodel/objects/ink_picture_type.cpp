// The ink picture's property type.
#include "propertymodel/objects/ink_picture_type.h"

#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// How a value is kept: a yes/no switch (written 0/1), a 32-bit number, a 16-bit code.
enum class Kept { kYesNo, kLong, kShort };

// Ties a property id to its registered name, its descriptor string, the record field holding its
// text and the form of that text. Register, Own and the value getter and setter all work from
// these rows, so a new plain property needs only a new row.
struct InkRow {
  int32_t id;
  const wchar_t* name;
  UINT descriptor;
  const wchar_t* field;
  Kept kept;
};

// The rows in registration order from Enabled on; border, KeyClause and the accessibility
// rows stand among them.
const InkRow kRows[] = {
    {317, L"Enabled", 8467, L"enabled", Kept::kYesNo},
    {313, L"InkPic.BackColor", 8454, L"inkpic.backcolor", Kept::kLong},
    {312, L"InkPic.AutoErase", 8442, L"inkpic.autoerase", Kept::kYesNo},
    {314, L"InkPic.CollectionMode", 8443, L"inkpic.collectionmode", Kept::kShort},
    {315, L"InkPic.DynamicRendering", 8444, L"inkpic.dynamicrendering", Kept::kYesNo},
    {316, L"InkPic.EditMode", 8445, L"inkpic.editmode", Kept::kShort},
    {319, L"InkPic.EraserWidth", 8446, L"inkpic.eraserwidth", Kept::kLong},
    {318, L"InkPic.EraserMode", 8453, L"inkpic.erasermode", Kept::kShort},
    {320, L"InkPic.HighContrastInk", 8447, L"inkpic.highcontrastink", Kept::kYesNo},
    {321, L"InkPic.InkEnabled", 8448, L"inkpic.inkenabled", Kept::kYesNo},
    {322, L"InkPic.MarginX", 8449, L"inkpic.marginx", Kept::kLong},
    {323, L"InkPic.MarginY", 8450, L"inkpic.marginy", Kept::kLong},
    {324, L"InkPic.PictureSizeMode", 8452, L"inkpic.picturesizemode", Kept::kShort},
    {325, L"ROW_IN_DETAIL", 8538, L"row_in_detail", Kept::kShort},
    {303, L"Ink.AntiAliased", 8455, L"ink.antialiased", Kept::kYesNo},
    {305, L"Ink.IgnorePressure", 8457, L"ink.ignorepressure", Kept::kYesNo},
    {306, L"Ink.Color", 8458, L"ink.color", Kept::kLong},
    {307, L"Ink.Height", 8459, L"ink.height", Kept::kLong},
    {308, L"Ink.Width", 8460, L"ink.width", Kept::kLong},
    {309, L"Ink.PenTip", 8461, L"ink.pentip", Kept::kShort},
    {311, L"Ink.Transparency", 8463, L"ink.transparency", Kept::kShort},
};

// Null for an id outside the table, which includes border (301) and KeyClause (302).
const InkRow* RowOf(int32_t id) {
  for (const InkRow& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

// Decides whether this class or the base class answers for an id. The getter and setter use the
// result of RowOf unchecked, which relies on 301, 302 and the accessibility ids having been dealt
// with first.
bool Own(int32_t id) { return id == 301 || id == 302 || RowOf(id) || gvaccess::Has(id); }

}  // namespace

CMT_GV_TYPE_InkPictureGob::CMT_GV_TYPE_InkPictureGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_inkpic", &helpTopic_);
  systemTypeId_ = 319;
  Register();
}

// The four list items are held with references, which must be given back here if a list is still
// attached.
CMT_GV_TYPE_InkPictureGob::~CMT_GV_TYPE_InkPictureGob() { ReleaseItems(); }

void CMT_GV_TYPE_InkPictureGob::Register() {
  AddProperty(kRows[0].name, kRows[0].id, kRows[0].descriptor);
  AddProperty(L"border", 301, 4610);
  AddProperty(L"KeyClause", 302, 4613);
  // Starts at 1 because row 0 is registered above, ahead of border and KeyClause. Enabled
  // therefore has to stay the first row of the table.
  for (size_t i = 1; i < sizeof(kRows) / sizeof(kRows[0]); ++i)
    AddProperty(kRows[i].name, kRows[i].id, kRows[i].descriptor);
  gvaccess::Register(this);
}

void CMT_GV_TYPE_InkPictureGob::ReleaseItems() {
  gvchoice::Drop(&blobColumnItem_);
  gvchoice::Drop(&blobTableItem_);
  gvchoice::Drop(&imageItem_);
  gvchoice::Drop(&rowItem_);
}

wchar_t** CMT_GV_TYPE_InkPictureGob::Field(const wchar_t* name) const { return pgvKindFieldSlot(record(), name); }

// Null means either that the kind has no such field or that the field holds no text; callers treat
// both alike.
const wchar_t* CMT_GV_TYPE_InkPictureGob::FieldText(const wchar_t* name) const {
  wchar_t** field = Field(name);
  return field ? *field : nullptr;
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The accessibility values are tried first, since they have no row in the table.
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvPainterContext* painter = context();
  if (!record()) return S_OK;
  // The border is read from the drawing object, not from the record, and is 0 when there is no
  // canvas or object.
  if (id == 301)
    return ShortToText(
        static_cast<int16_t>(painter && painter->canvas && gob() ? kxDrawGetTextAccent(painter->canvas, gob()) : 0),
        value);
  if (id == 302) {
    // A stored clause takes precedence. Without one, the clause is built afresh from the report's
    // key columns on each call, so it follows changes to them.
    if (const wchar_t* clause = FieldText(L"keyclause")) return TextOrEmpty(clause, value);
    return TextOrEmpty(pgvBuildKeyClause(painter).c_str(), value);
  }
  const InkRow* row = RowOf(id);
  const wchar_t* text = FieldText(row->field);
  // A missing text counts as 0, so an unset switch reads as no and an unset number as 0.
  const int32_t number = text ? LeadingNumber(text) : 0;
  switch (row->kept) {
    case Kept::kYesNo:
      // A loaded switch may read "yes" or "no".
      return ShortToYesNo(static_cast<int16_t>(number || (text && _wcsicmp(text, L"yes") == 0)), value);
    case Kept::kLong:
      return LongToText(number, value);
    default:
      return ShortToText(static_cast<int16_t>(number), value);
  }
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  HRESULT result = S_OK;
  if (gvaccess::Set(id, painter, record(), value, &result)) return result;
  // Without a painter or record the value is dropped, yet success is reported.
  if (!painter || !record()) return S_OK;
  if (id == 301) {
    const uint16_t border = ParseUShort(painter, value);
    // The border goes to the drawing object and no record field is written. The display of the
    // border kind is updated even when there is no canvas.
    if (painter->canvas && gob()) kxDrawSetTextAccent(painter->canvas, gob(), border, 0);
    pgvShowBorderKind(painter, 2, border);
    return S_OK;
  }
  if (id == 302) {
    // An empty value clears the field, after which GetPropertyValue returns the built clause
    // again.
    gvchoice::StoreText(painter, Field(L"keyclause"), TakeText(painter, value));
    return S_OK;
  }
  const InkRow* row = RowOf(id);
  int32_t number = 0;
  switch (row->kept) {
    case Kept::kYesNo:
      // A switch is rewritten as 0 or 1, so a loaded "yes" becomes "1" once the property is set.
      number = ParseYes(painter, value) ? 1 : 0;
      break;
    case Kept::kLong:
      number = ParseLong(painter, value);
      break;
    default:
      // The code is kept as a signed 16-bit number: a parsed 65535 is stored as "-1", and the
      // getter reads it back as -1.
      number = static_cast<int16_t>(ParseUShort(painter, value));
      break;
  }
  // Zero is stored as the text "0" and not as an empty field, because StoreText clears a field
  // only for empty text.
  gvchoice::StoreText(painter, Field(row->field), std::to_wstring(number).c_str());
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (id == 256) return E_ACCESSDENIED;
  // Id 268 goes to the base class whatever Own says about it; the setter below makes the same
  // exception.
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  if (id == 301) {
    // The index found by field name also selects the slot in the record's expressions. It is
    // negative when the kind has no such field, and access is then denied.
    const int index = pgvKindFieldIndex(object->kind, L"border");
    return ExprTextOrDenied(index >= 0 ? object->kindExpressions[index] : nullptr, expression);
  }
  if (gvaccess::Has(id)) {
    wchar_t** field = gvaccess::ExpressionField(id, object);
    return ExprTextOrDenied(field ? *field : nullptr, expression);
  }
  // The table's rows and KeyClause take no expression.
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id == 256) return E_ACCESSDENIED;
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  wchar_t** field = nullptr;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    field = index >= 0 ? &object->kindExpressions[index] : nullptr;
  } else if (gvaccess::Has(id)) {
    field = gvaccess::ExpressionField(id, object);
  }
  // The pointer is still null for the table's rows, for KeyClause and for a border the kind does
  // not have, so these are refused before anything is replaced.
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

void CMT_GV_TYPE_InkPictureGob::FillTableChoices() {
  // Without an attached item the database is not asked for its tables.
  if (blobTableItem_) gvchoice::FillTables(context(), &tables_, blobTableItem_, FieldText(L"table"));
}

void CMT_GV_TYPE_InkPictureGob::FillColumnChoices() {
  GvControlRecord* object = record();
  // Items and values are paired by position: the blob column shows the record's source, the
  // background image shows "backimage". Both choose from the columns of the stored table.
  gvchoice::FillColumns(context(), &tables_, FieldText(L"table"), {blobColumnItem_, imageItem_},
                        {object ? object->source : nullptr, FieldText(L"backimage")});
}

void CMT_GV_TYPE_InkPictureGob::FillRowChoices() {
  GvPainterContext* painter = context();
  if (!painter || !painter->layout || !rowItem_) return;
  const int32_t count = painter->layout->rowsPerDetail;
  IKX_ListProperty* choices = nullptr;
  if (FAILED(rowItem_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || !choices) return;
  choices->ClearItems();
  // With a single row there is nothing to choose: the item is hidden and the stored row stays as
  // it was. The list interface is released here because this path leaves early.
  if (count <= 1) {
    choices->Release();
    rowItem_->SetVisible(0);
    return;
  }
  for (int32_t row = 1; row <= count; ++row) {
    IKcString* text = nullptr;
    if (SUCCEEDED(KcStringCreate(std::to_wstring(row).c_str(), &text)) && text) {
      choices->AddItem(text, 0);
      text->Release();
    }
  }
  choices->Release();
  wchar_t** field = Field(L"row_in_detail");
  // The stored row is brought into the range 1 to `count`: with three rows per detail, "5" becomes
  // 3, and a missing text reads as 0 and becomes 1.
  int32_t stored = field && *field ? static_cast<int16_t>(LeadingNumber(*field)) : 0;
  if (stored > count) stored = count;
  if (stored < 1) stored = 1;
  // The adjusted row is written back at once, so attaching a list with several rows per detail
  // marks the report modified.
  gvchoice::StoreText(painter, field, std::to_wstring(stored).c_str());
  IKcString* shown = nullptr;
  if (SUCCEEDED(KcStringCreate(std::to_wstring(stored).c_str(), &shown)) && shown) {
    rowItem_->SetValueAsString(shown);
    shown->Release();
  }
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  // Items of an earlier list are released before new ones are taken. A null list thus simply
  // detaches the object.
  ReleaseItems();
  if (!list) return S_OK;
  blobTableItem_ = gvchoice::AddItem(list, L"blobtable", 4616);
  blobColumnItem_ = gvchoice::AddItem(list, L"blobcolumn", 8440);
  imageItem_ = gvchoice::AddItem(list, L"background.image", 8441);
  // This item is looked up and not added, because ROW_IN_DETAIL is already among the registered
  // properties. It may be null, which FillRowChoices checks.
  rowItem_ = gvchoice::FindItem(list, L"ROW_IN_DETAIL");
  // Tables come before columns: the column choices are searched in the entries that this call
  // loads.
  FillTableChoices();
  FillColumnChoices();
  FillRowChoices();
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_InkPictureGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!item || !painter || !object) return S_OK;
  const std::wstring text = gvchoice::ItemText(item);
  // Items are recognised by pointer, so only those taken in AttachPropertyList are handled here; a
  // change to another item stores nothing and returns success.
  if (item == blobTableItem_) {
    // The table must be stored first, since FillColumnChoices reads it back from the field. Column
    // names stored earlier are kept, and Fill still shows them if the new table does not have
    // them.
    gvchoice::StoreText(painter, Field(L"table"), text.c_str());
    FillColumnChoices();
  } else if (item == blobColumnItem_) {
    gvchoice::StoreText(painter, &object->source, text.c_str());
  } else if (item == imageItem_) {
    gvchoice::StoreText(painter, Field(L"backimage"), text.c_str());
  } else if (item == rowItem_) {
    // The text is reduced to its leading number before it is stored. The range is not checked here
    // but the next time FillRowChoices runs with several rows.
    gvchoice::StoreText(painter, Field(L"row_in_detail"),
                        std::to_wstring(static_cast<int16_t>(LeadingNumber(text.c_str()))).c_str());
  }
  return S_OK;
}
