// The ink edit kind of a column: the edit options under their own names, the recognizer
// settings and the look of the ink; the property list hides six of them and offers the
// recognizer contexts as the Factoid item's menu.
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "layout/column_controls.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/editstyles/ink_factoids.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Expands to two initializers, the table and its row count, which is how kGvInkEditKind takes its
// rows and its ranges. The argument must be a true array: for a pointer the division would not
// give the number of rows.
#define GV_ROWS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// A flag row carries its bit in the row and names no field; the text and number rows name the
// field that holds their value. IsYesNoRow and IsLongRow repeat ids from this table, so a
// renumbered row must be changed there as well.
const GvStyleRow kInkEditRows[] = {
    {L"InkEdit.AutoSelect", 337, 4770, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"InkEdit.Case", 339, 4771, GV_STYLE_CASE, 0x80000000u, 0x40000000, nullptr},
    {L"InkEdit.DisplayOnly", 340, 4772, GV_STYLE_FLAG, 0x200000, 0, nullptr},
    {L"InkEdit.FocusRectangle", 341, 4773, GV_STYLE_FOCUS, 0, 0, L"edit.focusrectangle"},
    {L"InkEdit.Limit", 344, 4775, GV_STYLE_NUMBER, 0, 0, L"edit.limit"},
    {L"InkEdit.NilIsNull", 345, 4776, GV_STYLE_FLAG, 0x100000, 0, nullptr},
    {L"InkEdit.Required", 346, 4778, GV_STYLE_FLAG, 0x80000, 0, nullptr},
    {L"InkEdit.AutoHScroll", 336, 4779, GV_STYLE_FLAG, 0x8000000, 0, nullptr},
    {L"InkEdit.AutoVScroll", 338, 4780, GV_STYLE_FLAG, 0x4000000, 0, nullptr},
    {L"InkEdit.HScrollBar", 343, 4781, GV_STYLE_FLAG, 0x2000000, 0, nullptr},
    {L"InkEdit.VScrollBar", 349, 4782, GV_STYLE_FLAG, 0x1000000, 0, nullptr},
    {L"InkEdit.EditBar", 360, 8410, GV_STYLE_TEXT, 0, 0, L"inkedit.editbar"},
    {L"InkEdit.Factoid", 361, 8411, GV_STYLE_TEXT_KEEP, 0, 0, L"inkedit.factoid"},
    {L"InkEdit.InkMode", 362, 8412, GV_STYLE_NUMBER, 0, 0, L"inkedit.inkmode"},
    {L"InkEdit.InsertAsText", 363, 8413, GV_STYLE_TEXT, 0, 0, L"inkedit.insertastext"},
    {L"InkEdit.Status", 365, 8415, GV_STYLE_DENIED, 0, 0, nullptr},
    {L"InkEdit.RecognitionTimer", 364, 8414, GV_STYLE_TEXT, 0, 0, L"inkedit.recognitiontimer"},
    {L"InkEdit.UseMouseForInput", 366, 8416, GV_STYLE_TEXT, 0, 0, L"inkedit.usemouseforinput"},
    {L"InkEdit.ZoomFactor", 367, 8417, GV_STYLE_NUMBER, 0, 0, L"inkedit.zoomfactor"},
    {L"Ink.AntiAliased", 351, 8420, GV_STYLE_TEXT, 0, 0, L"ink.antialiased"},
    {L"Ink.FitToCurve", 352, 8421, GV_STYLE_TEXT, 0, 0, L"ink.fittocurve"},
    {L"Ink.IgnorePressure", 353, 8422, GV_STYLE_TEXT, 0, 0, L"ink.ignorepressure"},
    {L"Ink.Color", 354, 8423, GV_STYLE_TEXT, 0, 0, L"ink.color"},
    {L"Ink.Height", 355, 8424, GV_STYLE_TEXT, 0, 0, L"ink.height"},
    {L"Ink.Width", 356, 8425, GV_STYLE_TEXT, 0, 0, L"ink.width"},
    {L"Ink.PenTip", 357, 8426, GV_STYLE_NUMBER, 0, 0, L"ink.pentip"},
    {L"Ink.Transparency", 359, 8428, GV_STYLE_NUMBER, 0, 0, L"ink.transparency"},
    // Served, not offered by the list.
    {nullptr, 310, 0, GV_STYLE_STORED_NAME, 0, 0, nullptr},
    {nullptr, 342, 0, GV_STYLE_TEXT_KEEP, 0, 0, L"edit.format"},
    {nullptr, 347, 0, GV_STYLE_DENIED, 0, 0, nullptr},
};
// Pairs of first and last id, both included, as {310, 310} shows. No row has id 348 or 350 and the
// ranges leave them out; 358 has no row either but lies inside the last range.
const GvIdRange kInkEditDenied[] = {{310, 310}, {336, 347}, {349, 349}, {351, 367}};

// Rows kept as "yes" / "no" in their field, and rows of 32-bit numbers.
bool IsYesNoRow(int32_t id) { return id == 351 || id == 352 || id == 353 || id == 360 || id == 363 || id == 366; }
// An id must not be in both lists: SetPropertyValue takes a row that is not yes/no for a number
// without asking again.
bool IsLongRow(int32_t id) { return id == 354 || id == 355 || id == 356 || id == 364; }

// The reduced painter mode: bit 0x10000 of the IDE's option flags.
bool ReducedMode(const GvPainterContext* context) { return context && context->ide && (context->ide->mode & 0x10000u); }

// The old string goes back to the pool before the new one is made. The text comes as a
// std::wstring, which holds its own characters, so freeing the field cannot pull it away. A null
// field stores nothing.
void StoreText(GvPainterContext* context, wchar_t** field, const std::wstring& text) {
  if (!field || !context) return;
  // An unset field is null, and there is nothing to give back then.
  if (*field) KcPoolFree(context->pool, *field);
  *field = KcPoolStrDup(context->pool, text.c_str(), context->subPool);
}

}  // namespace

// Both constructors hand this one description to the base class, so a painter object and a window
// type work from the same rows.
const GvEditStyleKind kGvInkEditKind = {
    L"CMT_GV_TYPE_esInkEditGob", L"Gridvale_esInkEdit", 331, GV_ROWS(kInkEditRows), GV_ROWS(kInkEditDenied), 1, 0};

CMT_GV_TYPE_esInkEditGob::CMT_GV_TYPE_esInkEditGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvInkEditKind) {
  // The accessibility rows follow the ink rows; their values are the column's.
  AddProperty(L"AccessibleName", 266, 4412);
  AddProperty(L"AccessibleDescription", 267, 4413);
  AddProperty(L"AccessibleRole", 268, 4414);
}

CMT_GV_TYPE_esInkEditGob::CMT_GV_TYPE_esInkEditGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvInkEditKind) {
  // The same three rows in the same order as in the painter constructor; change both together or
  // the two lists will differ.
  AddProperty(L"AccessibleName", 266, 4412);
  AddProperty(L"AccessibleDescription", 267, 4413);
  AddProperty(L"AccessibleRole", 268, 4414);
}

extern "C" HRESULT __stdcall PGV_MTCreateInkEdit(IKcServiceSite* services, HWND control, IKcString* name,
                                                 IMT_TypeQuery** type) {
  // The type made here gets a window and a name but no control record, which is why the two value
  // methods below test record() before they touch a field.
  return pgvMakeWindowType<CMT_GV_TYPE_esInkEditGob>(services, control, name, type);
}

// Handles the yes/no rows and the 32-bit rows itself and leaves the rest, or a type without a
// record, to the edit style base.
STDMETHODIMP CMT_GV_TYPE_esInkEditGob::GetPropertyValue(int32_t id, IKcString** value) {
  const GvStyleRow* row = Row(id);
  if (!row || !(IsYesNoRow(id) || IsLongRow(id)) || !record())
    return CMT_GV_TYPE_editStyleGob::GetPropertyValue(id, value);
  wchar_t** field = Field(row->field);
  // A missing or null field reads as empty text, so an unset yes/no row answers "no".
  const wchar_t* text = field && *field ? *field : L"";
  // The comparison is exact: "Yes" or "1" in the field is reported as "no".
  if (IsYesNoRow(id)) return KcStringCreate(wcscmp(text, L"yes") == 0 ? L"yes" : L"no", value);
  return LongToText(LeadingNumber(text), value);
}

// Stores a normalized text, so the field holds "yes", "no" or a plain decimal number whatever was
// typed. It returns S_OK even when no field was found to write to.
STDMETHODIMP CMT_GV_TYPE_esInkEditGob::SetPropertyValue(int32_t id, IKcString* value) {
  const GvStyleRow* row = Row(id);
  if (!row || !(IsYesNoRow(id) || IsLongRow(id)) || !record() || !context())
    return CMT_GV_TYPE_editStyleGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  // Marks the report changed before the write, also when the new value equals the old one.
  painter->modified = 1;
  wchar_t** field = Field(row->field);
  // Anything but the exact text "yes" turns the row off: "YES" is stored as "no".
  if (IsYesNoRow(id)) StoreText(painter, field, wcscmp(TextOf(value), L"yes") == 0 ? L"yes" : L"no");
  else StoreText(painter, field, std::to_wstring(ParseLong(painter, value)));
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_esInkEditGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  // With several objects selected the list is left as it is, without hidden items or a Factoid
  // menu.
  if (multiple || !list) return S_OK;
  // The items must be in the list before the code below can find them, so the column's own attach
  // comes first.
  CMT_GV_TYPE_columnGob::AttachPropertyList(list, 0);
  GvControlRecord* object = record();
  // The rest applies just while the column's edit style has the ink edit bit.
  if (!object || !(object->editStyle & GV_EDIT_INKEDIT)) return S_OK;
  for (const wchar_t* name : {L"Ink.FitToCurve", L"InkEdit.ZoomFactor", L"InkEdit.EditBar", L"InkEdit.Case",
                              L"InkEdit.AutoHScroll", L"InkEdit.AutoVScroll"}) {
    CGV_KeptItem item;
    // A name the list does not have is passed over. Hiding affects the list item; the property's
    // value can still be read and set by id.
    if (item.Find(list, name)) item.SetVisible(false);
  }
  CGV_KeptItem factoid;
  if (factoid.Find(list, L"InkEdit.Factoid")) FillFactoidMenu(factoid.get());
  return S_OK;
}

void CMT_GV_TYPE_esInkEditGob::FillFactoidMenu(IKX_Property* item) {
  if (!item) return;
  int count = 0;
  const GvFactoid* rows = InkFactoids(&count);
  if (count < 1) return;
  IKX_ListProperty* choices = nullptr;
  // The item may not be a list property; then it stays as it was and nothing needs releasing.
  if (FAILED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || !choices) return;
  // Old choices go first, so attaching again does not add the menu a second time.
  choices->ClearItems();
  IKcString* choice = nullptr;
  // The whole menu is one string added as a single choice. If it cannot be created the list stays
  // empty, and the interface is still released below.
  if (SUCCEEDED(KcStringCreate(FactoidMenuText(rows, count, ReducedMode(context())).c_str(), &choice)) && choice) {
    choices->AddItem(choice, 0);
    choice->Release();
  }
  choices->Release();
}
