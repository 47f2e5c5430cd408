// The edit, drop-down list box and rich text edit styles: their rows and the edit kind's
// password and code-table rules.
#include "propertymodel/editstyles/edit_ddlb_rich.h"

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Expands to two arguments, the table and its row count. It needs a real array, since sizeof on a
// pointer would give a wrong count.
#define GV_ROWS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// The masks are bits of the record's editStyle. Those of Edit.Password (0x10000000) and
// Edit.CodeTable (0x800000) are written out again in CMT_GV_TYPE_esEditGob::SetPropertyValue,
// along with their ids 347 and 340, so a change has to be made in both places.
const GvStyleRow kEditRows[] = {
    {L"Edit.AutoSelect", 337, 4770, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"Edit.Case", 339, 4771, GV_STYLE_CASE, 0x80000000u, 0x40000000, nullptr},
    {L"Edit.DisplayOnly", 341, 4772, GV_STYLE_FLAG, 0x200000, 0, nullptr},
    {L"Edit.FocusRectangle", 342, 4773, GV_STYLE_FOCUS, 0, 0, L"edit.focusrectangle"},
    {L"Edit.Format", 343, 4774, GV_STYLE_TEXT_KEEP, 0, 0, L"edit.format"},
    {L"Edit.Limit", 345, 4775, GV_STYLE_NUMBER, 0, 0, L"edit.limit"},
    {L"Edit.NilIsNull", 346, 4776, GV_STYLE_FLAG, 0x100000, 0, nullptr},
    {L"Edit.Password", 347, 4777, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
    {L"Edit.Required", 348, 4778, GV_STYLE_FLAG, 0x80000, 0, nullptr},
    {L"Edit.AutoHScroll", 336, 4779, GV_STYLE_FLAG, 0x8000000, 0, nullptr},
    {L"Edit.AutoVScroll", 338, 4780, GV_STYLE_FLAG, 0x4000000, 0, nullptr},
    {L"Edit.HScrollBar", 344, 4781, GV_STYLE_FLAG, 0x2000000, 0, nullptr},
    {L"Edit.VScrollBar", 351, 4782, GV_STYLE_FLAG, 0x1000000, 0, nullptr},
    {L"Edit.CodeTable", 340, 4783, GV_STYLE_FLAG, 0x800000, 0, nullptr},
    {L"Edit.ValidateCode", 350, 4784, GV_STYLE_FLAG, 0x400000, 0, nullptr},
    {L"Values", 352, 4785, GV_STYLE_CODE_TABLE, 0, 0, nullptr},
    {L"Edit.UseEllipsis", 353, 4786, GV_STYLE_FLAG, 0x40000, 0, nullptr},
    // Served, not offered by the list.
    {nullptr, 310, 0, GV_STYLE_STORED_NAME, 0, 0, nullptr},
    {nullptr, 349, 0, GV_STYLE_DENIED, 0, 0, nullptr},
};
// These ranges span the id of every row above, the unnamed ones included; a row with an id outside
// them needs a range of its own.
const GvIdRange kEditDenied[] = {{310, 310}, {336, 353}};

// Ids and masks mean something only together with their kind: 340 is the limit here but the
// code-table switch in the edit rows, and 0x20000000 is AutoHScroll here but AutoSelect there.
const GvStyleRow kDropDownListRows[] = {
    {L"ddlb.AllowEdit", 336, 4815, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {L"ddlb.AutoHScroll", 337, 4816, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"ddlb.Sorted", 344, 4817, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"ddlb.Case", 338, 4818, GV_STYLE_CASE, 0x2000000, 0x1000000, nullptr},
    {L"ddlb.NilIsNull", 341, 4819, GV_STYLE_FLAG, 0x800000, 0, nullptr},
    {L"ddlb.Required", 342, 4820, GV_STYLE_FLAG, 0x400000, 0, nullptr},
    {L"ddlb.ShowList", 343, 4821, GV_STYLE_FLAG, 0x8000000, 0, nullptr},
    {L"ddlb.UseAsBorder", 345, 4822, GV_STYLE_FLAG, 0x4000000, 0, nullptr},
    {L"ddlb.VScrollBar", 346, 4823, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
    {L"ddlb.Limit", 340, 4824, GV_STYLE_NUMBER, 0, 0, L"edit.limit"},
    {L"Values", 339, 4825, GV_STYLE_CODE_TABLE, 0, 0, nullptr},
};
const GvIdRange kDropDownListDenied[] = {{336, 346}};

// Required covers two bits in this kind, 0x1000000 and 0x80000, where the edit rows use 0x80000
// alone.
const GvStyleRow kRichTextRows[] = {
    {L"RichEdit.AutoSelect", 337, 4770, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"RichEdit.DisplayOnly", 339, 4772, GV_STYLE_FLAG, 0x4000000, 0, nullptr},
    {L"RichEdit.FocusRectangle", 340, 4773, GV_STYLE_FOCUS, 0, 0, L"edit.focusrectangle"},
    {L"RichEdit.Limit", 342, 4775, GV_STYLE_NUMBER, 0, 0, L"edit.limit"},
    {L"RichEdit.NilIsNull", 343, 4776, GV_STYLE_FLAG, 0x2000000, 0, nullptr},
    {L"RichEdit.Required", 344, 4778, GV_STYLE_FLAG, 0x1000000 | 0x80000, 0, nullptr},
    {L"RichEdit.VScrollBar", 345, 4782, GV_STYLE_FLAG, 0x8000000, 0, nullptr},
    // Options of the word that the source carries but the list does not offer.
    {nullptr, 336, 0, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {nullptr, 338, 0, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {nullptr, 341, 0, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
    {nullptr, 310, 0, GV_STYLE_STORED_NAME, 0, 0, nullptr},
};
const GvIdRange kRichTextDenied[] = {{310, 310}, {336, 345}};

// The item comes back with a reference that the caller has to release; null stands for a missing
// item as well as for a failed lookup.
IKX_Property* FindItem(IKX_PropertyList* list, const wchar_t* name) {
  IKcString* key = nullptr;
  if (FAILED(KcStringCreate(name, &key)) || !key) return nullptr;
  IKX_Property* item = nullptr;
  if (FAILED(list->FindProperty(key, &item))) item = nullptr;
  key->Release();
  return item;
}

// The item's value text ("" without one).
std::wstring ItemValue(IKX_Property* item) {
  IKcString* value = nullptr;
  std::wstring text;
  if (item && SUCCEEDED(item->GetValueAsString(&value)) && value) text = TextOf(value);
  if (value) value->Release();
  return text;
}

}  // namespace

// GV_ROWS fills two fields at a time, so each kind carries its rows and its ranges with their
// counts. These objects are passed by address to the base constructor, and that is how one base
// class serves all three kinds.
const GvEditStyleKind kGvEditKind = {
    L"CMT_GV_TYPE_esEditGob", L"Gridvale_esEdit", 334, GV_ROWS(kEditRows), GV_ROWS(kEditDenied), 1, 0};
const GvEditStyleKind kGvDropDownListKind = {
    L"CMT_GV_TYPE_esddlbGob", L"Gridvale_esDDLB", 333, GV_ROWS(kDropDownListRows), GV_ROWS(kDropDownListDenied), 0, 1};
const GvEditStyleKind kGvRichTextKind = {
    L"CMT_GV_TYPE_esRichGob", L"Gridvale_esEdit", 354, GV_ROWS(kRichTextRows), GV_ROWS(kRichTextDenied), 1, 0};

// ---- Edit

CMT_GV_TYPE_esEditGob::CMT_GV_TYPE_esEditGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvEditKind) {}

CMT_GV_TYPE_esEditGob::CMT_GV_TYPE_esEditGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvEditKind) {}

CMT_GV_TYPE_esEditGob::~CMT_GV_TYPE_esEditGob() { ReleaseEditItems(); }

// Clearing each pointer after its release lets this run repeatedly: AttachPropertyList calls it
// before it looks up new items, and the destructor calls it again.
void CMT_GV_TYPE_esEditGob::ReleaseEditItems() {
  for (IKX_Property** item : {&useCodeTableItem_, &validateItem_, &codeTableItem_}) {
    if (*item) (*item)->Release();
    *item = nullptr;
  }
}

STDMETHODIMP CMT_GV_TYPE_esEditGob::SetPropertyValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  // Only Password (347) and CodeTable (340) have side effects of their own. Every other id, and
  // these two when there is no painter or record, takes the table-driven path of the base.
  if ((id != 347 && id != 340) || !painter || !object) return CMT_GV_TYPE_editStyleGob::SetPropertyValue(id, value);
  painter->modified = 1;
  if (id == 347) {
    // A password column shows asterisks; clearing Password gives the general format back.
    const HRESULT result = ParseYesToMask(&object->editStyle, 0x10000000, value);
    IKcString* format = nullptr;
    KcStringCreate((object->editStyle & 0x10000000) ? L"*********" : L"[general]", &format);
    // This comes back into the same method, but 311 is neither of the two special ids, so it goes
    // straight on to the base. The mask follows the bit just parsed, and the refresh is published
    // after the format is written.
    SetPropertyValue(311, format);
    if (format) format->Release();
    PublishRefresh(painter);
    return result;
  }
  ParseYesToMask(&object->editStyle, 0x800000, value);
  if (object->editStyle & 0x800000) return S_OK;
  // Without a code table the column keeps none.
  if (GvColumnEntry* entry = ColumnEntry()) {
    // The old table came from the painter's pool and is freed there; the pointer is cleared so
    // that nothing reads or frees it a second time.
    if (entry->values) KcPoolFree(painter->pool, entry->values);
    entry->values = nullptr;
  }
  if (codeTableItem_) {
    IKcString* empty = nullptr;
    KcStringCreate(L"", &empty);
    if (empty) {
      // The Values item is emptied too, or it would go on showing the table that was just dropped.
      // An empty text does not switch Edit.CodeTable back on, because UpdateCodeTableItems reacts
      // only to a filled one.
      codeTableItem_->SetValueAsString(empty);
      empty->Release();
    }
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_esEditGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  CMT_GV_TYPE_columnGob::AttachPropertyList(list, multiple);
  // The links between the items are set up for a single selection only.
  if (multiple || !list) return S_OK;
  ReleaseEditItems();
  useCodeTableItem_ = FindItem(list, L"Edit.CodeTable");
  validateItem_ = FindItem(list, L"Edit.ValidateCode");
  codeTableItem_ = FindItem(list, L"Values");
  // Called once by hand with flag 0, so that Edit.ValidateCode and Values start out shown or
  // hidden to match the current switch.
  UpdateCodeTableItems(useCodeTableItem_, 0);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_esEditGob::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  CMT_GV_TYPE_columnGob::OnPropertyChanged(list, item, flag);
  // Items are recognised by pointer, so only changes to the two items kept by AttachPropertyList
  // count here.
  if (item && (item == codeTableItem_ || item == useCodeTableItem_)) UpdateCodeTableItems(item, flag);
  return S_OK;
}

void CMT_GV_TYPE_esEditGob::UpdateCodeTableItems(IKX_Property* item, int32_t flag) {
  if (flag || !item) return;
  if (item == codeTableItem_ && !ItemValue(item).empty() && useCodeTableItem_) useCodeTableItem_->SetValueAsBool(1);
  if (item == useCodeTableItem_) {
    const int shown = ItemValue(item) == L"yes" ? 1 : 0;
    if (validateItem_) validateItem_->SetVisible(shown);
    if (codeTableItem_) codeTableItem_->SetVisible(shown);
  }
}

// ---- Drop-down list box, rich text

CMT_GV_TYPE_esddlbGob::CMT_GV_TYPE_esddlbGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvDropDownListKind) {}

// Rich text needs only its kind here: the rows and ranges of kGvRichTextKind tell the base class
// what to serve.
CMT_GV_TYPE_esRichGob::CMT_GV_TYPE_esRichGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvRichTextKind) {}

CMT_GV_TYPE_esddlbGob::CMT_GV_TYPE_esddlbGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvDropDownListKind) {}

CMT_GV_TYPE_esRichGob::CMT_GV_TYPE_esRichGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvRichTextKind) {}

// ---- The control-window factories

extern "C" HRESULT __stdcall PGV_MTCreateEdit(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  // The three factories differ only in the class they name; its control-window constructor then
  // picks the matching kind.
  return pgvMakeWindowType<CMT_GV_TYPE_esEditGob>(services, control, name, type);
}

extern "C" HRESULT __stdcall PGV_MTCreateDDLB(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esddlbGob>(services, control, name, type);
}

extern "C" HRESULT __stdcall PGV_MTCreateRich(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esRichGob>(services, control, name, type);
}
