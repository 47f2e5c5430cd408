// The drop-down report kind of a column: its options, limit and drop-down size, and the
// list-only Name, Display Column and Data Column items whose choices come from the
// drop-down report in the session's library search list.
#include <cwchar>
#include <string>
#include <utility>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "layout/painter_utils.h"
#include "propertymodel/editstyles/dropdown_columns.h"
#include "propertymodel/editstyles/editstyle_kinds.h"
#include "propertymodel/property_dialogs.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

#define GV_ROWS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// Most rows own one style bit, while Case is described by two. The number rows name the text field
// that holds their value instead. The unnamed row keeps id 346 known to the table without giving
// the list a name to show.
const GvStyleRow kDropDownReportRows[] = {
    {L"ddgv.Case", 338, 4790, GV_STYLE_CASE, 0x8000000, 0x4000000, nullptr},
    {L"ddgv.AllowEdit", 336, 4791, GV_STYLE_FLAG, 0x80000000u, 0, nullptr},
    {L"ddgv.NilIsNull", 347, 4793, GV_STYLE_FLAG, 0x800000, 0, nullptr},
    {L"ddgv.Required", 349, 4794, GV_STYLE_FLAG, 0x400000, 0, nullptr},
    {L"ddgv.ShowList", 350, 4795, GV_STYLE_FLAG, 0x10000000, 0, nullptr},
    {L"ddgv.UseAsBorder", 351, 4796, GV_STYLE_FLAG, 0x200000, 0, nullptr},
    {L"ddgv.HScrollBar", 342, 4797, GV_STYLE_FLAG, 0x2000000, 0, nullptr},
    {L"ddgv.VScrollBar", 352, 4798, GV_STYLE_FLAG, 0x20000000, 0, nullptr},
    {L"ddgv.HSplitScroll", 343, 4799, GV_STYLE_FLAG, 0x1000000, 0, nullptr},
    {L"ddgv.AutoHScroll", 337, 4800, GV_STYLE_FLAG, 0x40000000, 0, nullptr},
    {L"ddgv.AutoRetrieve", 353, 8323, GV_STYLE_FLAG, 0x100000, 0, nullptr},
    {L"ddgv.Limit", 344, 4801, GV_STYLE_NUMBER, 0, 0, L"edit.limit"},
    {L"ddgv.Lines", 345, 4802, GV_STYLE_NUMBER, 0, 0, L"dddw.lines"},
    {L"ddgv.PercentWidth", 348, 4803, GV_STYLE_NUMBER, 0, 0, L"dddw.percentwidth"},
    // Served, not offered by the list.
    {nullptr, 346, 0, GV_STYLE_DENIED, 0, 0, nullptr},
};
// Together the two ranges cover exactly the ids of the table above, the unnamed 346 included.
const GvIdRange kDropDownReportDenied[] = {{336, 338}, {342, 353}};

std::wstring Descriptor(UINT id) {
  IKcString* text = nullptr;
  std::wstring out;
  if (SUCCEEDED(CMT_GV_TYPE::LoadResourceText(id, &text)) && text) out = TextOf(text);
  if (text) text->Release();
  return out;
}

}  // namespace

const GvEditStyleKind kGvDropDownReportKind = {L"CMT_GV_TYPE_esddgvGob",
                                               L"Gridvale_esDDGV",
                                               332,
                                               GV_ROWS(kDropDownReportRows),
                                               GV_ROWS(kDropDownReportDenied),
                                               0,
                                               1};

CMT_GV_TYPE_esddgvGob::CMT_GV_TYPE_esddgvGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_editStyleGob(context, record, gob, &kGvDropDownReportKind) {}

CMT_GV_TYPE_esddgvGob::CMT_GV_TYPE_esddgvGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_editStyleGob(services, control, name, &kGvDropDownReportKind) {}

extern "C" HRESULT __stdcall PGV_MTCreateDDGV(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_esddgvGob>(services, control, name, type);
}

// Horizontal scrolling, the limit and the case matter only while the user can type into the
// column, so all three follow Allow Edit. It runs after the items are found and again when Allow
// Edit changes.
void CMT_GV_TYPE_esddgvGob::EnableEditingItems() {
  const bool editing = allowEdit_.IsYes();
  autoHScroll_.SetEnabled(editing);
  limit_.SetEnabled(editing);
  case_.SetEnabled(editing);
}

STDMETHODIMP CMT_GV_TYPE_esddgvGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  if (multiple || !list) return S_OK;
  // Puts the style rows into the list first; the four lookups below depend on them, and
  // EnableEditingItems depends on the lookups.
  CMT_GV_TYPE_columnGob::AttachPropertyList(list, 0);
  allowEdit_.Find(list, L"ddgv.AllowEdit");
  autoHScroll_.Find(list, L"ddgv.AutoHScroll");
  limit_.Find(list, L"ddgv.Limit");
  case_.Find(list, L"ddgv.Case");
  EnableEditingItems();
  name_.Add(list, L"ddgv.Name", Descriptor(4804).c_str());
  displayColumn_.Add(list, L"ddgv.DisplayColumn", Descriptor(4805).c_str());
  dataColumn_.Add(list, L"ddgv.DataColumn", Descriptor(4806).c_str());
  // Field gives the address of the stored string pointer, so there are three ways to have no name:
  // no such field, a null string, or an empty one. Each of them hides both column items.
  wchar_t** name = Field(L"dddw.name");
  name_.SetValue(name && *name ? *name : L"");
  if (!name || !*name || !**name) {
    dataColumn_.SetVisible(false);
    displayColumn_.SetVisible(false);
  } else {
    FillColumnLists();
  }
  return S_OK;
}

// Starts from the stored columns, not from what the items show, so column text that hasn't been
// committed is replaced. With "name" stored for display, "id" for data and a report offering id,
// name and phone, Display Column lists name, id, phone and Data Column lists id, name, phone.
void CMT_GV_TYPE_esddgvGob::FillColumnLists() {
  displayColumn_.ClearChoices();
  dataColumn_.ClearChoices();
  const std::wstring name = name_.Value();
  wchar_t** displayField = Field(L"dddw.displaycolumn");
  wchar_t** dataField = Field(L"dddw.datacolumn");
  const std::wstring display = displayField && *displayField ? *displayField : L"";
  const std::wstring data = dataField && *dataField ? *dataField : L"";
  displayColumn_.SetValue(display);
  dataColumn_.SetValue(data);
  if (!display.empty()) {
    // The stored columns go in first and with 1 as the second argument; the report's other columns
    // follow with 0.
    dataColumn_.AddChoice(data, 1);
    displayColumn_.AddChoice(display, 1);
  }
  GvPainterContext* painter = context();
  RtSession* session = painter && painter->ide ? painter->ide->session : nullptr;
  for (const std::wstring& candidate : DropDownColumnChoices(session, name.c_str())) {
    // The stored column already heads its list, so it is skipped here to avoid showing it twice.
    if (candidate != display) displayColumn_.AddChoice(candidate, 0);
    if (candidate != data) dataColumn_.AddChoice(candidate, 0);
  }
}

void CMT_GV_TYPE_esddgvGob::CommitDropDown(IKX_Property* item) {
  // The texts are copied before FillColumnLists resets the column items from the stored fields, so
  // the checks and the store below work with what the items held on entry.
  const std::wstring name = name_.Value(), data = dataColumn_.Value(), display = displayColumn_.Value();
  if (name_.Is(item)) {
    // An empty name hides the columns and returns before anything is stored.
    if (name.empty()) {
      displayColumn_.SetVisible(false);
      dataColumn_.SetVisible(false);
      return;
    }
    FillColumnLists();
    displayColumn_.SetVisible(true);
    dataColumn_.SetVisible(true);
  }
  // All or nothing: while one of the three is still empty, the stored fields stay as they are, so
  // a new name is not saved beside a missing column.
  if (name.empty() || data.empty() || display.empty()) return;
  GvPainterContext* painter = context();
  // The pairs point at the local strings without copying them, which holds because the loop ends
  // before those strings go out of scope.
  const std::pair<const wchar_t*, const std::wstring*> stored[] = {
      {L"dddw.name", &name}, {L"dddw.datacolumn", &data}, {L"dddw.displaycolumn", &display}};
  for (const auto& [fieldName, text] : stored) {
    IKcString* value = nullptr;
    KcStringCreate(text->c_str(), &value);
    if (wchar_t** field = Field(fieldName)) ReplacePoolText(painter, field, value);
    if (value) value->Release();
  }
  // One refresh after the loop, so listeners don't see a new name with old columns.
  PublishRefresh(painter);
}

STDMETHODIMP CMT_GV_TYPE_esddgvGob::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  CMT_GV_TYPE_columnGob::OnPropertyChanged(list, item, flag);
  if (allowEdit_.Is(item)) {
    EnableEditingItems();
  } else if (name_.Is(item)) {
    // The report would drop down itself: the name and columns are emptied.
    GvPainterContext* painter = context();
    wchar_t* library = nullptr;
    wchar_t* entry = nullptr;
    int length = 0;
    // The split hands back two strings from the painter's pool, which are given back further down
    // whether or not the names match.
    if (painter && painter->entryName &&
        pgvSplitEntryName(painter->pool, painter->subPool, painter->entryName, &library, &entry, &length)) {
      std::wstring own = entry ? entry : L"";
      // Cuts the entry name at its first dot, so an entry "orders.x" is compared as "orders".
      const size_t dot = own.find(L'.');
      if (dot != std::wstring::npos) own.resize(dot);
      // An empty own name is ruled out first; otherwise it would match an empty Name item.
      if (!own.empty() && name_.Value() == own) {
        name_.SetValue(L"");
        dataColumn_.SetValue(L"");
        displayColumn_.SetValue(L"");
      }
    }
    // These pointers can be set only by the split, which runs only with a painter, so painter is
    // not null here.
    if (library) KcPoolFree(painter->pool, library);
    if (entry) KcPoolFree(painter->pool, entry);
    RecreateControl();
    // Must come after the check for the report's own name: if that check emptied the Name item,
    // this call sees the empty name and hides the columns.
    CommitDropDown(item);
  } else if (displayColumn_.Is(item) || dataColumn_.Is(item)) {
    // The user may pick the two columns in either order; the pick that completes the set is the
    // one that stores it.
    CommitDropDown(item);
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_esddgvGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t result,
                                                      int32_t) {
  if (!name_.Is(item)) return S_OK;
  wchar_t buffer[256] = L"";
  // wcsncpy writes no terminator when the source fills the count, hence the explicit one on the
  // next line. A name of 300 characters reaches the dialog as its first 255.
  wcsncpy(buffer, name_.Value().c_str(), 255);
  buffer[255] = L'\0';
  // The buffer carries the current name in and the chosen name out.
  pgvSelectReportDialog(context(), buffer, 256);
  // Must precede FillColumnLists, which takes the report's name from this item.
  name_.SetValue(buffer);
  if (!buffer[0]) {
    displayColumn_.SetVisible(false);
    dataColumn_.SetVisible(false);
    return S_OK;
  }
  // The result argument is the address of an array of pointer-sized values whose third element is
  // the address of a string slot. The new string is created straight into that slot, and its
  // reference is left to the caller. Without an array or a slot, the column lists are not
  // refilled.
  const auto* record = reinterpret_cast<const intptr_t*>(result);
  auto** slot = record ? reinterpret_cast<IKcString**>(record[2]) : nullptr;
  if (slot && SUCCEEDED(KcStringCreate(buffer, slot))) {
    FillColumnLists();
    displayColumn_.SetVisible(true);
    dataColumn_.SetVisible(true);
  }
  return S_OK;
}
