// The common part of the edit-style kinds: registration, values and expressions by the
// kind's rows.
#include "propertymodel/editstyles/edit_style_gob.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Serves a column's property values and expressions from the kind's row table. Construction
// registers the named rows; later an id is looked up with Row, and a match is read or written by
// its encoding while other ids go to the column kind. Flags and cases are bits of the record's
// edit-style word, while the other stored values are strings, several of them replaced through
// StoreField. StoreField frees the old string before it copies the new one, so the text passed in
// must not point into the field being replaced; an empty text leaves null unless keepEmpty is set.
void StoreField(GvPainterContext* context, wchar_t** field, const wchar_t* text, bool keepEmpty) {
  if (!field || !context) return;
  if (*field) KcPoolFree(context->pool, *field);
  *field = nullptr;
  if (text && (text[0] || keepEmpty)) *field = KcPoolStrDup(context->pool, text, context->subPool);
}

}  // namespace

// The column's constructor runs first, so these rows are registered after its properties. Just the
// pointer to the kind is kept, so the table must outlive the object.
CMT_GV_TYPE_editStyleGob::CMT_GV_TYPE_editStyleGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob,
                                                   const GvEditStyleKind* kind)
    : CMT_GV_TYPE_columnGob(context, record, gob), kind_(kind) {
  SetHelpTopic(kind_->helpTopic);
  systemTypeId_ = kind_->systemTypeId;
  AddEditStyleProperties();
}

CMT_GV_TYPE_editStyleGob::CMT_GV_TYPE_editStyleGob(IKcServiceSite* services, HWND control, IKcString* name,
                                                   const GvEditStyleKind* kind)
    : CMT_GV_TYPE_columnGob(services, control, name), kind_(kind) {
  SetHelpTopic(kind_->helpTopic);
  systemTypeId_ = kind_->systemTypeId;
  AddEditStyleProperties();
}

void CMT_GV_TYPE_editStyleGob::AddEditStyleProperties() {
  for (int i = 0; i < kind_->rowCount; ++i)
    if (kind_->rows[i].name) AddProperty(kind_->rows[i].name, kind_->rows[i].id, kind_->rows[i].descriptor);
}

const GvStyleRow* CMT_GV_TYPE_editStyleGob::Row(int32_t id) const {
  // The first match wins: with two rows of the same id, the later one would not be reached.
  for (int i = 0; i < kind_->rowCount; ++i)
    if (kind_->rows[i].id == id) return &kind_->rows[i];
  return nullptr;
}

bool CMT_GV_TYPE_editStyleGob::ExpressionRefused(int32_t id) const {
  // Both ends are inclusive: a range of 10 to 12 refuses 10, 11 and 12 and lets 13 through.
  for (int i = 0; i < kind_->deniedCount; ++i)
    if (id >= kind_->denied[i].first && id <= kind_->denied[i].last) return true;
  return false;
}

HRESULT CMT_GV_TYPE_editStyleGob::GetRowValue(const GvStyleRow& row, IKcString** value) {
  GvControlRecord* object = record();
  // Without a record the call still succeeds, and the caller gets the null that GetPropertyValue
  // stored beforehand.
  if (!object) return S_OK;
  wchar_t** field = row.field ? Field(row.field) : nullptr;
  switch (row.encoding) {
    case GV_STYLE_FLAG:
      return MaskToYesNo(object->editStyle, row.mask, value);
    case GV_STYLE_CASE:
      // The lower bit is tested first, so a word with both bits set reads as "2".
      return LongToText((object->editStyle & row.lower) ? 2 : (object->editStyle & row.mask) ? 1 : 0, value);
    case GV_STYLE_NUMBER:
      return ShortToText(static_cast<int16_t>(LeadingNumber(field && *field ? *field : L"")), value);
    // The comparison is exact: "no" hides the rectangle, while "No" or an empty word still reads
    // as shown.
    case GV_STYLE_FOCUS: {
      // A column loaded without the word shows the focus rectangle.
      const bool shown = !field || !*field || wcscmp(*field, L"no") != 0;
      return ShortToYesNo(shown ? 1 : 0, value);
    }
    case GV_STYLE_TEXT:
    case GV_STYLE_TEXT_KEEP:
      return TextOrEmpty(field ? *field : nullptr, value);
    case GV_STYLE_CODE_TABLE: {
      const GvColumnEntry* entry = ColumnEntry();
      return TextOrEmpty(entry ? entry->values : nullptr, value);
    }
    case GV_STYLE_STORED_NAME:
      // The name is the column's property 331, whatever id the row has. The qualified call skips
      // virtual dispatch, which could lead back to this same row.
      return CMT_GV_TYPE_columnGob::GetPropertyValue(331, value);
    case GV_STYLE_DENIED:
    default:
      return E_ACCESSDENIED;
  }
}

HRESULT CMT_GV_TYPE_editStyleGob::SetRowValue(const GvStyleRow& row, IKcString* value) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object) return S_OK;
  wchar_t** field = row.field ? Field(row.field) : nullptr;
  switch (row.encoding) {
    case GV_STYLE_FLAG:
      return ParseYesToMask(&object->editStyle, row.mask, value);
    case GV_STYLE_CASE: {
      const int32_t code = ParseLong(painter, value);
      // Both bits go first, so switching from 1 to 2 cannot leave the two set together, and a code
      // other than 1 or 2 ends as "any".
      object->editStyle &= ~(row.mask | row.lower);
      if (code == 1) object->editStyle |= row.mask;
      if (code == 2) object->editStyle |= row.lower;
      return S_OK;
    }
    case GV_STYLE_NUMBER: {
      const auto number = static_cast<int16_t>(ParseUShort(painter, value));
      StoreField(painter, field, std::to_wstring(number).c_str(), true);
      // With radio buttons the limit doubles as the number of columns across, so both must change
      // together: a limit of 3 also stores 3 in columnsAcross.
      if (row.field && wcscmp(row.field, L"edit.limit") == 0 && (object->editStyle & GV_EDIT_RADIOBUTTONS))
        object->columnsAcross = number;
      return S_OK;
    }
    case GV_STYLE_FOCUS:
      StoreField(painter, field, ParseYes(painter, value) ? L"yes" : L"no", true);
      return S_OK;
    case GV_STYLE_TEXT:
      ReplacePoolText(painter, field, value);
      return S_OK;
    case GV_STYLE_TEXT_KEEP:
      StoreField(painter, field, TextOf(value), true);
      // StoreField does not touch the modified mark, so it is set here whatever the kind's
      // markModified says.
      painter->modified = 1;
      return S_OK;
    case GV_STYLE_CODE_TABLE: {
      GvColumnEntry* entry = ColumnEntry();
      if (!entry) return S_OK;
      // An empty code table is stored as null rather than as an empty string.
      StoreField(painter, &entry->values, TextOf(value), false);
      return S_OK;
    }
    case GV_STYLE_STORED_NAME:
    case GV_STYLE_DENIED:
    default:
      return E_ACCESSDENIED;
  }
}

STDMETHODIMP CMT_GV_TYPE_editStyleGob::GetPropertyValue(int32_t id, IKcString** value) {
  const GvStyleRow* row = Row(id);
  if (!row) return CMT_GV_TYPE_columnGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  return GetRowValue(*row, value);
}

STDMETHODIMP CMT_GV_TYPE_editStyleGob::SetPropertyValue(int32_t id, IKcString* value) {
  // The mark comes before the row lookup, so it also covers ids handed to the column kind and sets
  // that are then refused.
  if (kind_->markModified && context()) context()->modified = 1;
  const GvStyleRow* row = Row(id);
  if (!row) return CMT_GV_TYPE_columnGob::SetPropertyValue(id, value);
  // The record must hold the new value before the control is rebuilt from it; a failed set skips
  // the rebuild.
  const HRESULT result = SetRowValue(*row, value);
  // The canvas control shows the kind's options (arrow, frame, buttons).
  if (SUCCEEDED(result) && kind_->rebuildOnSet) RecreateControl();
  return result;
}

STDMETHODIMP CMT_GV_TYPE_editStyleGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (ExpressionRefused(id)) {
    // The output is cleared on refusal too, so a caller does not read a stale pointer.
    if (expression) *expression = nullptr;
    return E_ACCESSDENIED;
  }
  return CMT_GV_TYPE_columnGob::GetPropertyExpression(id, expression);
}

STDMETHODIMP CMT_GV_TYPE_editStyleGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (ExpressionRefused(id)) return E_ACCESSDENIED;
  return CMT_GV_TYPE_columnGob::SetPropertyExpression(id, expression);
}
