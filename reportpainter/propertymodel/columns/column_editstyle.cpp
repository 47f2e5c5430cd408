// The column's edit-style items of the property list (Edit.Name, EditStyle, SampleFormat)
// and the change of a column's edit style: chosen in the list, carried out after the
// list's notification through message 3203, after which the column is shown by the
// property type of its new style.
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/editable_session.h"
#include "propertymodel/columns/column_gob.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// A string object released at the end of its scope.
struct Owned {
  IKcString* text = nullptr;
  Owned() = default;
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

IKX_Property* Find(IKX_PropertyList* list, const wchar_t* name) {
  Owned key(name);
  IKX_Property* item = nullptr;
  if (!key.text || FAILED(list->FindProperty(key.text, &item))) return nullptr;
  return item;
}

IKX_Property* Add(IKX_PropertyList* list, const wchar_t* name, UINT descriptor) {
  Owned key(name);
  Owned description;
  if (FAILED(CMT_GV_TYPE::LoadResourceText(descriptor, &description.text)) || !description.text) return nullptr;
  IKX_Property* item = nullptr;
  if (!key.text || FAILED(list->AddProperty(key.text, description.text, &item))) return nullptr;
  return item;
}

void Show(IKX_Property* item, IKcString* value) {
  if (item && value) item->SetValueAsString(value);
}

void StoreCopy(GvPainterContext* context, wchar_t** field, const wchar_t* text) {
  if (!field) return;
  if (*field) KcPoolFree(context->pool, *field);
  *field = text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

}  // namespace

STDMETHODIMP CMT_GV_TYPE_columnGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  if (!list) return S_OK;
  GvPainterContext* painter = context();
  // X and Width are set by the grid's layout columns (Width in a crosstab too).
  if (painter && (painter->style == 1 || painter->style == 4)) {
    if (IKX_Property* x = Find(list, L"X")) {
      x->SetEnabled(0);
      x->Release();
    }
    if (painter->style == 4)
      if (IKX_Property* width = Find(list, L"Width")) {
        width->SetEnabled(0);
        width->Release();
      }
  }
  if (multiple) return S_OK;
  ReleaseItems();
  editNameItem_ = Add(list, L"Edit.Name", 4569);
  editStyleItem_ = Add(list, L"EditStyle", 4570);
  sampleFormatItem_ = Add(list, L"SampleFormat", 4572);
  formatItem_ = Find(list, L"Format");
  LoadEditStyleNames(0);
  Owned name;
  GetPropertyValue(331, &name.text);
  Show(editNameItem_, name.text);
  Owned code;
  EditStyleCode(record() ? record()->editStyle : 0, &code.text);
  Show(editStyleItem_, code.text);
  if (formatItem_) {
    Owned format;
    wchar_t** field = Field(L"format");
    TextOrEmpty(field ? *field : nullptr, &format.text);
    Show(formatItem_, format.text);
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_columnGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item) return S_OK;
  if (item == editNameItem_ || item == editStyleItem_) {
    // The type of a column follows its edit style: the change is made after the list's
    // notification has returned.
    if (context() && context()->frame)
      PostMessageW(context()->frame, 3203, reinterpret_cast<WPARAM>(static_cast<IMT_TypeQuery*>(this)),
                   reinterpret_cast<LPARAM>(item));
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_columnGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) {
  return S_OK;
}

HRESULT CMT_GV_TYPE_columnGob::LoadEditStyleNames(int32_t) { return S_OK; }

void CMT_GV_TYPE_columnGob::OnEditStyleChosen(IKX_Property* item) {
  GvPainterContext* painter = context();
  if (!painter || !record()) return;
  // The change of edit style cannot be undone.
  if (painter->undo) painter->undo->Clear();
  if (!item || (item != editNameItem_ && item != editStyleItem_)) return;
  GvEditStyleBlock block = {};
  if (item == editNameItem_) return;
  Owned value;
  if (FAILED(item->GetValueAsString(&value.text)) || !value.text || !TextOf(value.text)[0]) return;
  block.word = ParseUShort(painter, value.text);
  if (block.word == GV_EDIT_DDDW) block.word |= 0x100000;
  if (block.word & GV_EDIT_INKEDIT) {
    block.word |= 0x20000000;
    block.inkHeight = 1;
    block.inkWidth = 53;
    block.rasterOperation = 13;
    block.inkFlags = 1;
    block.recognitionTimer = 2000;
    block.inkMode = 2;
    block.zoomFactor = 1;
    block.inkEditFlags = 10;
  } else if (block.word & GV_EDIT_EDITMASK) {
    block.calendarColors[0] = 0x2000000;
    block.calendarColors[1] = 0x800000E;
    block.calendarColors[2] = 0x8000011;
    block.calendarColors[3] = 0x40000000;
    block.calendarColors[4] = 0x800000D;
  }
  // The list drops this type when the column is selected anew.
  AddRef();
  pgvNotifyRefresh(painter, gob());
  ApplyEditStyle(&block);
  pgvNotifySelection(painter, record(), gob());
  RecreateControl();
  PublishRefresh(painter);
  Release();
}

void CMT_GV_TYPE_columnGob::ApplyEditStyle(const GvEditStyleBlock* block) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object || !block) return;
  if (GvColumnEntry* entry = ColumnEntry()) StoreCopy(painter, &entry->values, block->codeTable);
  static const wchar_t* const kTexts[] = {L"dddw.name", L"dddw.displaycolumn", L"dddw.datacolumn", L"edit.format"};
  for (int i = 0; i < 4; ++i) StoreCopy(painter, Field(kTexts[i]), block->texts[i]);
  StoreCopy(painter, Field(L"edit.name"), block->name[0] ? block->name : nullptr);
  const wchar_t accelerator[2] = {block->accelerator, L'\0'};
  StoreCopy(painter, Field(L"accelerator"), block->accelerator ? accelerator : nullptr);
  object->editStyle = block->word;
  StoreCopy(painter, Field(L"focusrectangle"), block->value ? L"yes" : L"no");
  static const wchar_t* const kNumbers[] = {L"edit.limit", L"dddw.percentwidth", L"dddw.lines"};
  for (int i = 0; i < 3; ++i) StoreCopy(painter, Field(kNumbers[i]), std::to_wstring(block->numbers[i]).c_str());
  if (block->word & GV_EDIT_RADIOBUTTONS) object->columnsAcross = block->numbers[0];
  painter->modified = 1;
}
