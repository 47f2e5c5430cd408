// The check box and radio buttons kinds of a column. The check box shows its code table
// as four list-only items (the text and the data values of on, off and the third state)
// and composes the table again after each edit of them; the radio buttons keep the code
// table and the columns across as rows of their own.
#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "propertymodel/editstyles/checkbox_codetable.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Expands to two initializers, the array and its element count, so it must be given a real array:
// with a pointer, sizeof would yield a wrong count.
#define GV_ROWS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// Each row gives a setting its own style bit. The ids, 336 to 338 and 342, are the same ones
// kCheckboxDenied covers, so a row with a new id needs a look at that range table too.
const GvStyleRow kCheckboxRows[] = {
    {L"Checkbox.3D", 336, 4875, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"Checkbox.3states", 337, 4876, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {L"Checkbox.lefttext", 338, 4877, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"Checkbox.scale", 342, 4878, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
};
const GvIdRange kCheckboxDenied[] = {{336, 338}, {342, 342}};

// Columns is a number row with neither a flag bit nor a field name. Its value lives in the
// record's columnsAcross, and the class answers id 337 itself before the shared row handling is
// asked.
const GvStyleRow kRadioButtonRows[] = {
    {L"Radiobuttons.3D", 336, 4890, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {L"Radiobuttons.LeftText", 338, 4892, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"Radiobuttons.Scale", 339, 4891, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"Radiobuttons.Columns", 337, 4893, GV_STYLE_NUMBER, 0, 0, nullptr},
    {L"Values", 340, 4894, GV_STYLE_CODE_TABLE, 0, 0, nullptr},
};
const GvIdRange kRadioButtonDenied[] = {{336, 340}};

// Gives an empty string when the resource can't be loaded. The text is released on its own test,
// so a string handed back along with a failure code is released as well.
std::wstring Descriptor(UINT id) {
  IKcString* text = nullptr;
  std::wstring out;
  if (SUCCEEDED(CMT_GV_TYPE::LoadResourceText(id, &text)) && text) out = TextOf(text);
  if (text) text->Release();
  return out;
}

}  // namespace

const GvEditStyleKind kGvCheckboxKind = {
    L"CMT_GV_TYPE_esCheckboxGob", L"Gridvale_esCheckbox", 335, GV_ROWS(kCheckboxRows), GV_ROWS(kCheckboxDenied), 0, 1};
const GvEditStyleKind kGvRadioButtonsKind = {L"CMT_GV_TYPE_esRadioButtonGob",
                                             L"Gridvale_esRadioButtons",
                                             337,
                                             GV_ROWS(kRadioButtonRows),
                                             GV_ROWS(kRadioButtonDenied),
                                             0,
                                             1};

// ---- Check box

CMT_GV_TYPE_esCheckboxGob::CMT_GV_TYPE_esCheckboxGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvCheckboxKind) {}

CMT_GV_TYPE_esCheckboxGob::CMT_GV_TYPE_esCheckboxGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvCheckboxKind) {}

// Goes through the constructor that gets no painter context, record or drawing object, which is
// why the methods below test the context and the column entry before they use them.
extern "C" HRESULT __stdcall PGV_MTCreateCheckbox(IKcServiceSite* services, HWND control, IKcString* name,
                                                  IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esCheckboxGob>(services, control, name, type);
}

// Reads the 3 States item, not the record, so threeStates_ must have been found in the list first.
void CMT_GV_TYPE_esCheckboxGob::ShowOtherState(int32_t flag) {
  if (flag) return;
  other_.SetVisible(threeStates_.IsYes());
}

void CMT_GV_TYPE_esCheckboxGob::LoadCodeTable() {
  // Blanks all four items before the early return, so a column without a code table doesn't keep
  // showing the values of an earlier load.
  for (CGV_KeptItem* item : {&text_, &on_, &off_, &other_}) item->SetValue(L"");
  const GvColumnEntry* entry = ColumnEntry();
  if (!entry || !entry->values) return;
  const GvCheckboxValues values = ParseCheckboxCodeTable(entry->values);
  text_.SetValue(values.text);
  on_.SetValue(values.on);
  off_.SetValue(values.off);
  other_.SetValue(values.other);
}

// The code table is one string, so an edit of one part composes and stores the whole of it again
// from the four items. The 3 States item decides whether the third value takes part.
void CMT_GV_TYPE_esCheckboxGob::StoreCodeTable() {
  GvCheckboxValues values{text_.Value(), on_.Value(), off_.Value(), other_.Value()};
  const bool threeStates = threeStates_.IsYes();
  other_.SetVisible(threeStates);
  // Composing can change the values it is given, so a copy of the typed ones is kept to tell which
  // items must be updated. An On value left empty comes back as "0", differs from the copy, and is
  // written into its item.
  const GvCheckboxValues typed = values;
  const std::wstring table = ComposeCheckboxCodeTable(values, threeStates);
  // An empty data value is written, and shown, as "0".
  if (typed.on != values.on) on_.SetValue(values.on);
  if (typed.off != values.off) off_.SetValue(values.off);
  // With 3 States off the Other State item is hidden, and its text is left as typed.
  if (threeStates && typed.other != values.other) other_.SetValue(values.other);
  GvPainterContext* painter = context();
  if (GvColumnEntry* entry = ColumnEntry(); entry && painter) {
    // The old table is freed into the same pool the new one is taken from. Freeing first is
    // possible because the new text was composed from the items and doesn't point into the old
    // table.
    if (entry->values) KcPoolFree(painter->pool, entry->values);
    entry->values = KcPoolStrDup(painter->pool, table.c_str(), painter->subPool);
  }
  // The table is already stored here. A clash between the data values therefore doesn't undo the
  // edit: it reports a warning and skips the refresh, while the control is recreated in both
  // cases.
  if (CheckboxValuesClash(values, threeStates)) {
    // The warning, at most 253 characters of it.
    IKcString* text = nullptr;
    std::wstring message;
    if (SUCCEEDED(LoadResourceText(3251, &text)) && text) message = std::wstring(TextOf(text)).substr(0, 253);
    if (text) text->Release();
    // The message lives in the painter's own string table, as every property type's does.
    if (painter && painter->ide) SyStatusText(painter->ide, kxgvd::Module(), 3230, 0x20000000, message.c_str());
  } else {
    PublishRefresh(painter);
  }
  RecreateControl();
}

STDMETHODIMP CMT_GV_TYPE_esCheckboxGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  if (multiple || !list) return S_OK;
  // The items kept from an earlier attach are let go before new ones are added to this list.
  for (CGV_KeptItem* item : {&text_, &on_, &off_, &other_}) item->Release();
  // The column's rows must be in the list before the lookup of Checkbox.3states below. The four
  // items added next have no style row, so LoadCodeTable fills them.
  CMT_GV_TYPE_columnGob::AttachPropertyList(list, 0);
  text_.Add(list, L"Checkbox.text", Descriptor(4879).c_str());
  on_.Add(list, L"Checkbox.on", Descriptor(4880).c_str());
  off_.Add(list, L"Checkbox.off", Descriptor(4881).c_str());
  other_.Add(list, L"Checkbox.other", Descriptor(4882).c_str());
  // Found, not added, because 3 States is a row of kCheckboxRows. It has to be at hand before
  // ShowOtherState reads it.
  threeStates_.Find(list, L"Checkbox.3states");
  ShowOtherState(0);
  LoadCodeTable();
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_esCheckboxGob::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  CMT_GV_TYPE_columnGob::OnPropertyChanged(list, item, flag);
  // 3 States belongs in this test although it is a flag row: switching it changes whether the
  // third value is part of the composed table.
  if (item && (on_.Is(item) || off_.Is(item) || other_.Is(item) || text_.Is(item) || threeStates_.Is(item)))
    StoreCodeTable();
  ShowOtherState(flag);
  return S_OK;
}

// ---- Radio buttons

CMT_GV_TYPE_esRadioButtonGob::CMT_GV_TYPE_esRadioButtonGob(GvPainterContext* context, GvControlRecord* record,
                                                           KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvRadioButtonsKind) {
  // A record with 0 columns across starts with 1, and any other count is kept. This happens only
  // when a painter context and a record are both given.
  if (context && record && record->columnsAcross == 0) record->columnsAcross = 1;
}

CMT_GV_TYPE_esRadioButtonGob::CMT_GV_TYPE_esRadioButtonGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvRadioButtonsKind) {}

extern "C" HRESULT __stdcall PGV_MTCreateRadioButton(IKcServiceSite* services, HWND control, IKcString* name,
                                                     IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esRadioButtonGob>(services, control, name, type);
}

STDMETHODIMP CMT_GV_TYPE_esRadioButtonGob::GetPropertyValue(int32_t id, IKcString** value) {
  GvControlRecord* object = record();
  // Only the columns across are read here. The other ids, and every id when there is no record, go
  // to the edit-style class.
  if (id != 337 || !object) return CMT_GV_TYPE_editStyleGob::GetPropertyValue(id, value);
  return ShortToText(object->columnsAcross, value);
}

STDMETHODIMP CMT_GV_TYPE_esRadioButtonGob::SetPropertyValue(int32_t id, IKcString* value) {
  GvControlRecord* object = record();
  if (id != 337 || !object) return CMT_GV_TYPE_editStyleGob::SetPropertyValue(id, value);
  object->columnsAcross = static_cast<int16_t>(ParseUShort(context(), value));
  // The new column count changes the layout of the buttons, so the control is built again at once.
  RecreateControl();
  return S_OK;
}
