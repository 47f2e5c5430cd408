// The edit mask kind of a column: the mask with its menu by data type, tried on a hidden
// masked edit before it is stored, the spin range as two list-only items, and the spin,
// code table, read-only and calendar items kept consistent with each other.
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "propertymodel/editstyles/editmask_rules.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

#define GV_ROWS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// Some rows are only partly served by the shared handling. The class itself answers Type (346),
// reads 345 as a null string, ignores writes to 344, and converts the calendar rows 350 to 355,
// which are stored as text, to "yes"/"no" or numbers.
const GvStyleRow kEditMaskRows[] = {
    {L"Editmask.Autoskip", 336, 4850, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {L"Editmask.FocusRectangle", 338, 4851, GV_STYLE_FOCUS, 0, 0, L"edit.focusrectangle"},
    {L"Editmask.Type", 346, 4853, GV_STYLE_DENIED, 0, 0, nullptr},
    {L"Editmask.ReadOnly", 340, 4854, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
    {L"Editmask.Required", 341, 4855, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"Editmask.UseFormat", 339, 4856, GV_STYLE_FLAG, 0x4000000, 0, nullptr},
    {L"Editmask.Codetable", 337, 4857, GV_STYLE_FLAG, 0x8000000, 0, nullptr},
    {L"Values", 348, 4858, GV_STYLE_CODE_TABLE, 0, 0, nullptr},
    {L"Editmask.DDCalendar", 349, 4864, GV_STYLE_FLAG, 0x2000000, 0, nullptr},
    {L"Editmask.Spin", 342, 4859, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"Editmask.SpinIncr", 343, 4860, GV_STYLE_NUMBER, 0, 0, L"editmask.spinincr"},
    {L"Editmask.SpinRange", 347, 4861, GV_STYLE_TEXT, 0, 0, L"editmask.spinrange"},
    {L"Editmask.DDCal_AlignRight", 350, 4865, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_alignright"},
    {L"Editmask.DDCal_BackColor", 352, 4866, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_backcolor"},
    {L"Editmask.DDCal_TextColor", 351, 4867, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_textcolor"},
    {L"Editmask.DDCal_TitleBackColor", 354, 4868, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_titlebackcolor"},
    {L"Editmask.DDCal_TitleTextColor", 353, 4869, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_titletextcolor"},
    {L"Editmask.DDCal_TrailingTextColor", 355, 4870, GV_STYLE_TEXT, 0, 0, L"editmask.ddcal_trailingtextcolor"},
    {L"Editmask.UseEllipsis", 356, 4871, GV_STYLE_FLAG, 0x1000000, 0, nullptr},
    // Served, not offered by the list.
    {nullptr, 344, 0, GV_STYLE_DENIED, 0, 0, nullptr},
    {nullptr, 345, 0, GV_STYLE_DENIED, 0, 0, nullptr},
};
// One unbroken range, because the table uses every id from 336 to 356; the two unnamed rows fill
// in 344 and 345.
const GvIdRange kEditMaskDenied[] = {{336, 356}};

// Matched by index with calendarItems_, so the length here, the length of that array and the loop
// bound in AttachPropertyList must change together.
const wchar_t* const kCalendarItems[6] = {L"Editmask.DDCal_AlignRight",     L"Editmask.DDCal_BackColor",
                                          L"Editmask.DDCal_TitleBackColor", L"Editmask.DDCal_TextColor",
                                          L"Editmask.DDCal_TitleTextColor", L"Editmask.DDCal_TrailingTextColor"};

// The five calendar colors. The neighbouring 350, the right alignment, is a yes/no value and is
// tested separately wherever this is used.
bool IsColorRow(int32_t id) { return id >= 351 && id <= 355; }

std::wstring Descriptor(UINT id) {
  IKcString* text = nullptr;
  std::wstring out;
  if (SUCCEEDED(CMT_GV_TYPE::LoadResourceText(id, &text)) && text) out = TextOf(text);
  if (text) text->Release();
  return out;
}

// Strips spaces only, not tabs. For "  ##0 " the first kept index is 2 and the last is 4, giving
// three characters, "##0". Text made up of spaces alone returns early, as there is no valid index
// to count from.
std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Replaces a pool string and keeps empty text as a null pointer. For the mask that matters:
// AttachPropertyList takes a null mask as a sign to fill in the data type's default. The text
// arrives as a separate wstring, so freeing the old string first can't destroy it.
void StoreText(GvPainterContext* context, wchar_t** field, const std::wstring& text) {
  if (!field || !context) return;
  if (*field) KcPoolFree(context->pool, *field);
  *field = text.empty() ? nullptr : KcPoolStrDup(context->pool, text.c_str(), context->subPool);
}

}  // namespace

const GvEditStyleKind kGvEditMaskKind = {
    L"CMT_GV_TYPE_esEditMaskGob", L"Gridvale_esMask", 336, GV_ROWS(kEditMaskRows), GV_ROWS(kEditMaskDenied), 0, 0};

CMT_GV_TYPE_esEditMaskGob::CMT_GV_TYPE_esEditMaskGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvEditMaskKind) {
  // Done in the constructor body because it needs the context and record that the base class has
  // set up by then.
  CreateTestControl();
}

// Outside a painter there is no test control: every mask passes the first test.
CMT_GV_TYPE_esEditMaskGob::CMT_GV_TYPE_esEditMaskGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvEditMaskKind) {}

extern "C" HRESULT __stdcall PGV_MTCreateEditMask(IKcServiceSite* services, HWND control, IKcString* name,
                                                  IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esEditMaskGob>(services, control, name, type);
}

// The type owns its hidden test window. Windows lets only the thread that created a window destroy
// it, so the last reference has to be dropped on that thread.
CMT_GV_TYPE_esEditMaskGob::~CMT_GV_TYPE_esEditMaskGob() {
  if (testControl_) DestroyWindow(testControl_);
}

// Sets the test window up with the stored mask, or null when there is none, and the column's data
// type. Without a painter or record testControl_ stays null.
void CMT_GV_TYPE_esEditMaskGob::CreateTestControl() {
  GvPainterContext* painter = context();
  if (!painter || !record()) return;
  wchar_t** mask = Field(L"editmask.mask");
  testControl_ = CreateMaskTestControl(painter->viewWindow, painter->module ? *painter->module : nullptr, painter->pool,
                                       painter->subPool, mask ? *mask : nullptr, ColumnDataType());
}

STDMETHODIMP CMT_GV_TYPE_esEditMaskGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!record()) return CMT_GV_TYPE_editStyleGob::GetPropertyValue(id, value);
  // The type is derived from the column's data type, not stored. If its text can't be loaded, the
  // caller still gets a string, an empty one.
  if (id == 346) {
    if (SUCCEEDED(LoadResourceText(MaskRulesOf(ColumnDataType()).typeText, value)) && value && *value) return S_OK;
    return KcStringCreate(L"", value);
  }
  // Succeeds with a null string, so callers must test the pointer as well as the result code.
  if (id == 345) {
    if (value) *value = nullptr;
    return S_OK;
  }
  const GvStyleRow* row = Row(id);
  if (row && (id == 350 || IsColorRow(id))) {
    wchar_t** field = Field(row->field);
    // A field that was never set reads as empty text, which makes the right alignment "no".
    const wchar_t* text = field && *field ? *field : L"";
    if (id == 350) return KcStringCreate(wcscmp(text, L"yes") == 0 ? L"yes" : L"no", value);
    return LongToText(LeadingNumber(text), value);
  }
  return CMT_GV_TYPE_editStyleGob::GetPropertyValue(id, value);
}

// The counterpart of GetPropertyValue for the calendar rows. What it writes, "yes", "no" or a
// decimal number, is the form the getter reads back.
STDMETHODIMP CMT_GV_TYPE_esEditMaskGob::SetPropertyValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  if (!record() || !painter) return CMT_GV_TYPE_editStyleGob::SetPropertyValue(id, value);
  // Accepted and dropped, so a caller that writes back every property doesn't fail on this one.
  if (id == 344) return S_OK;
  const GvStyleRow* row = Row(id);
  if (row && (id == 350 || IsColorRow(id))) {
    wchar_t** field = Field(row->field);
    // Only the exact text "yes" turns it on; "Yes" or an empty value is stored as "no".
    if (id == 350) StoreText(painter, field, wcscmp(TextOf(value), L"yes") == 0 ? L"yes" : L"no");
    else StoreText(painter, field, std::to_wstring(ParseLong(painter, value)));
    return S_OK;
  }
  return CMT_GV_TYPE_editStyleGob::SetPropertyValue(id, value);
}

// Asks for the property value, not the list item, so the rules in UpdateDependentItems follow what
// is stored even when an item is missing. A failed read counts as no.
bool CMT_GV_TYPE_esEditMaskGob::Yes(int32_t id) {
  IKcString* value = nullptr;
  const bool yes = SUCCEEDED(GetPropertyValue(id, &value)) && value && wcscmp(TextOf(value), L"yes") == 0;
  if (value) value->Release();
  return yes;
}

STDMETHODIMP CMT_GV_TYPE_esEditMaskGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  if (multiple || !list) return S_OK;
  // Fills the list with the style rows that the lookups below search for.
  CMT_GV_TYPE_columnGob::AttachPropertyList(list, 0);
  for (CGV_KeptItem* item :
       {&codeTable_, &readOnly_, &values_, &calendar_, &spin_, &spinRange_, &spinMin_, &spinMax_, &spinIncr_, &mask_})
    item->Release();
  for (CGV_KeptItem& item : calendarItems_) item.Release();
  values_.Find(list, L"Values");
  codeTable_.Find(list, L"Editmask.Codetable");
  readOnly_.Find(list, L"Editmask.ReadOnly");
  calendar_.Find(list, L"Editmask.DDCalendar");
  for (int i = 0; i < 6; ++i) calendarItems_[i].Find(list, kCalendarItems[i]);
  // The range row stays in the list but hidden, because the SpinMin and SpinMax items show its two
  // halves for editing.
  if (spinRange_.Find(list, L"Editmask.SpinRange")) spinRange_.SetVisible(false);
  spinIncr_.Find(list, L"Editmask.SpinIncr");
  spin_.Find(list, L"Editmask.Spin");
  mask_.Add(list, L"Editmask.Mask", Descriptor(4852).c_str());
  // A column without mask gets its data type's default mask.
  wchar_t** mask = Field(L"editmask.mask");
  // Only a null mask is replaced. The default goes into the column's own field, so it is stored
  // from here on, not merely displayed.
  if (mask && !*mask) {
    IKcString* fallback = nullptr;
    KcStringCreate(MaskRulesOf(ColumnDataType()).mask, &fallback);
    ReplacePoolText(context(), mask, fallback);
    if (fallback) fallback->Release();
  }
  mask_.SetValue(mask && *mask ? *mask : L"");
  // Needs mask_ to be in the list already, since it adds the menu to it, and must run before
  // ShowSpinRange, since it also creates the two spin items.
  FillMaskMenu(list);
  IKcString* range = nullptr;
  GetPropertyValue(347, &range);
  ShowSpinRange(range ? TextOf(range) : L"");
  if (range) range->Release();
  // The order counts, as a later call can override an earlier one. With the calendar on and spin
  // off, for a type that allows a calendar, the spin call disables the range, code table and
  // read-only items and enables the calendar; the calendar call then disables spin and enables the
  // six calendar items.
  UpdateDependentItems(codeTable_.get());
  UpdateDependentItems(spin_.get());
  UpdateDependentItems(calendar_.get());
  return S_OK;
}

// The data type decides the menu and also the prefixes put before the descriptions of the two spin
// items.
void CMT_GV_TYPE_esEditMaskGob::FillMaskMenu(IKX_PropertyList* list) {
  const GvMaskTypeRules& rules = MaskRulesOf(ColumnDataType());
  mask_.AddChoice(rules.menu, 0);
  spinMin_.Add(list, L"SpinMin", (std::wstring(rules.minPrefix) + Descriptor(4862)).c_str());
  spinMax_.Add(list, L"SpinMax", (std::wstring(rules.maxPrefix) + Descriptor(4863)).c_str());
}

// Splits the stored range for display; StoreSpinRange joins the two halves again after an edit.
void CMT_GV_TYPE_esEditMaskGob::ShowSpinRange(const std::wstring& range) {
  std::wstring minimum, maximum;
  SplitSpinRange(range.c_str(), &minimum, &maximum);
  spinMin_.SetValue(minimum);
  spinMax_.SetValue(maximum);
}

// Keeps two copies of the range in step: the initial value of the Editmask.SpinRange variable and
// the property with id 347. If the variable can't be found, neither is written.
void CMT_GV_TYPE_esEditMaskGob::StoreSpinRange() {
  IKcString* name = nullptr;
  KcStringCreate(L"Editmask.SpinRange", &name);
  IMT_VariableQuery* variable = nullptr;
  const HRESULT found = name ? FindVariable(name, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable)) : E_FAIL;
  if (name) name->Release();
  if (FAILED(found) || !variable) return;
  const std::wstring minimum = spinMin_.Value(), maximum = spinMax_.Value();
  IKcString* initial = nullptr;
  // The variable gets both halves with two tildes between them, so 1 and 10 become "1~~10". The
  // property below gets its text from JoinSpinRange instead.
  KcStringCreate((minimum + L"~~" + maximum).c_str(), &initial);
  if (initial) {
    // The cast is unchecked: it relies on FindVariable handing out only CMT_GV_VARIABLE objects
    // for this interface.
    static_cast<CMT_GV_VARIABLE*>(variable)->SetInitialValueAsString(initial);
    initial->Release();
  }
  variable->Release();
  IKcString* range = nullptr;
  KcStringCreate(JoinSpinRange(minimum, maximum).c_str(), &range);
  SetPropertyValue(347, range);
  if (range) range->Release();
}

STDMETHODIMP CMT_GV_TYPE_esEditMaskGob::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  CMT_GV_TYPE_columnGob::OnPropertyChanged(list, item, flag);
  if (!item) return S_OK;
  if (spinMin_.Is(item) || spinMax_.Is(item)) {
    StoreSpinRange();
  } else if (spin_.Is(item) || codeTable_.Is(item) || calendar_.Is(item)) {
    UpdateDependentItems(item);
  } else if (mask_.Is(item)) {
    // The trimmed text is what gets tested and stored; the item itself keeps what the user typed.
    const std::wstring mask = Trimmed(mask_.Value());
    const int type = ColumnDataType();
    GvPainterContext* painter = context();
    // The messages live in the painter's own string table, as every property type's do.
    HMODULE module = kxgvd::Module();
    // Both tests come before the store, so a rejected mask leaves the column's old mask in place.
    // The user gets a status message, while the caller still gets S_OK.
    if (!MaskAccepted(testControl_, mask.c_str(), type)) {
      if (painter && painter->ide) SyStatusText(painter->ide, module, kMaskInvalidMessage, 0x40000000);
      return S_OK;
    }
    if (MaskHasTooManyDigits(type, mask.c_str())) {
      if (painter && painter->ide) SyStatusText(painter->ide, module, kMaskTooManyDigitsMessage, 0x40000000);
      return S_OK;
    }
    if (painter) {
      StoreText(painter, Field(L"editmask.mask"), mask);
      // StoreText changes only the string, so the painter has to be marked as modified separately.
      painter->modified = 1;
    }
    PublishRefresh(painter);
  }
  return S_OK;
}

// Settles which items are usable after one of the three switches changed. The answers come from
// stored values through Yes, so the change must have reached the column before this runs.
void CMT_GV_TYPE_esEditMaskGob::UpdateDependentItems(IKX_Property* item) {
  if (!item) return;
  const int type = ColumnDataType();
  const bool spinType = SpinAllowed(type), calendarType = CalendarAllowed(type);
  if (codeTable_.Is(item)) {
    if (Yes(337)) {
      values_.SetVisible(true);
      for (CGV_KeptItem* spin : {&spinMin_, &spinMax_, &spinIncr_}) spin->SetEnabled(false);
    } else {
      values_.SetVisible(false);
      // Turning the code table off gives the spin items back only if spin is on and the data type
      // can spin; otherwise they stay as they were.
      if (Yes(342) && spinType)
        for (CGV_KeptItem* spin : {&spinMin_, &spinMax_, &spinIncr_}) spin->SetEnabled(true);
    }
  } else if (spin_.Is(item)) {
    if (Yes(342)) {
      // Spin and the drop-down calendar compete, so turning spin on locks the calendar, unless the
      // calendar is already on.
      if (!Yes(349)) calendar_.SetEnabled(false);
      if (spinType)
        for (CGV_KeptItem* spin : {&spinIncr_, &spinMin_, &spinMax_}) spin->SetEnabled(true);
      codeTable_.SetEnabled(true);
      readOnly_.SetEnabled(true);
    } else {
      // With spin off, the code table and read-only items are disabled along with the range and
      // increment.
      for (CGV_KeptItem* other : {&spinMin_, &spinMax_, &spinIncr_, &codeTable_, &readOnly_}) other->SetEnabled(false);
      if (calendarType) calendar_.SetEnabled(true);
    }
    RecreateControl(1);
  } else if (calendar_.Is(item)) {
    if (calendarType) {
      // When spin is on it wins: the calendar is locked and spin stays changeable. Otherwise the
      // calendar is free, and spin is free only while the calendar is off.
      if (Yes(342)) {
        calendar_.SetEnabled(false);
        spin_.SetEnabled(true);
      } else {
        calendar_.SetEnabled(true);
        spin_.SetEnabled(!Yes(349));
      }
    } else {
      calendar_.SetEnabled(false);
    }
    const bool on = Yes(349);
    // The six detail items follow the calendar's value, not whether its own item is enabled.
    for (CGV_KeptItem& other : calendarItems_) other.SetEnabled(on);
    RecreateControl(1);
  }
}
