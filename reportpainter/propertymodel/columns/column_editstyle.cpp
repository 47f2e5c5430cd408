// The column's edit-style items of the property list (Edit.Name, EditStyle, SampleFormat)
// and the change of a column's edit style: chosen in the list, carried out after the
// list's notification through message 3203, after which the column is shown by the
// property type of its new style.
#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/editable_session.h"
#include "propertymodel/columns/column_gob.h"
#include "propertymodel/property_dialogs.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// A string object released at the end of its scope.
struct Owned {
  IKcString* text = nullptr;
  // The empty form serves as an output argument: `&text` goes to a call that stores a string with
  // a reference, and the destructor releases it. It should be filled once, because a second store
  // would lose the first string.
  Owned() = default;
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  // Copying is ruled out because two copies would release the same reference twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

// The found item carries a reference for the caller. The list is not tested here, so the caller
// must have done so.
IKX_Property* Find(IKX_PropertyList* list, const wchar_t* name) {
  Owned key(name);
  IKX_Property* item = nullptr;
  if (!key.text || FAILED(list->FindProperty(key.text, &item))) return nullptr;
  return item;
}

// Null when the description text cannot be loaded or the list refuses the item. Show and
// FillEditStyleNames accept a null item, so a row that could not be added is simply left out.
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

// Replaces a pool string that the field owns. The old string is freed before the copy is made, so
// `text` must not point into it. A null text clears the field, and a null `field` is ignored,
// which lets callers pass a field the control's kind does not have.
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
  // With several columns selected, the edit-style rows and the format sample are not added.
  if (multiple) return S_OK;
  // Drops the items of an earlier attachment before the members are filled again below.
  ReleaseItems();
  editNameItem_ = Add(list, L"Edit.Name", 4569);
  editStyleItem_ = Add(list, L"EditStyle", 4570);
  sampleFormatItem_ = Add(list, L"SampleFormat", 4572);
  // The Format row is already in the list, so it is looked up and not added. It is kept so that
  // OnPropertyChanged can recognise it and renew the sample.
  keptItem_ = Find(list, L"Format");
  // Needs `editNameItem_`, so it follows the Add calls. It may also blank the stored edit.name, so
  // it comes before the row's text is read.
  LoadEditStyleNames(0);
  Owned name;
  GetPropertyValue(331, &name.text);
  Show(editNameItem_, name.text);
  Owned code;
  EditStyleCode(record() ? record()->editStyle : 0, &code.text);
  Show(editStyleItem_, code.text);
  wchar_t** field = Field(L"format");
  const wchar_t* format = field ? *field : nullptr;
  const int32_t type = ColumnDataType();
  BuildFormatEditMenu(format, type);
  Owned shown;
  TextOrEmpty(format, &shown.text);
  Show(keptItem_, shown.text);
  ShowSample(format, type);
  return S_OK;
}

void CMT_GV_TYPE_columnGob::ShowSample(const wchar_t* format, int32_t type) {
  wchar_t* sample = FormatSample(format, type);
  Owned text(sample ? sample : L"");
  // The sample is pool memory; `text` has its own string by now, so the sample can be freed before
  // it is shown.
  if (sample && context()) KcPoolFree(context()->pool, sample);
  Show(sampleFormatItem_, text.text);
}

STDMETHODIMP CMT_GV_TYPE_columnGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item) return S_OK;
  // The pointer is cast to IMT_TypeQuery before it goes into the message, so the receiver has to
  // read it back as that interface and not as the class.
  if (item == editNameItem_ || item == editStyleItem_) {
    // The type of a column follows its edit style: the change is made after the list's
    // notification has returned.
    if (context() && context()->frame)
      PostMessageW(context()->frame, 3203, reinterpret_cast<WPARAM>(static_cast<IMT_TypeQuery*>(this)),
                   reinterpret_cast<LPARAM>(item));
  } else if (item == keptItem_) {
    // A new format leaves the edit style as it is, so the sample is renewed at once, from the
    // stored field and not from the item's text.
    wchar_t** field = Field(L"format");
    ShowSample(field ? *field : nullptr, ColumnDataType());
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_columnGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t,
                                                      int32_t) {
  GvPainterContext* painter = context();
  // The code table has its dialog in the reduced painter only.
  if (!painter || !painter->ide || !(painter->ide->mode & 0x10000) || !item) return S_OK;
  Owned name;
  // The Values row is not among the kept items, so it is recognised by its name.
  if (FAILED(item->GetName(&name.text)) || !name.text || wcscmp(TextOf(name.text), L"Values") != 0) return S_OK;
  Owned value;
  item->GetValueAsString(&value.text);
  wchar_t* edited = nullptr;
  if (pgvCodeTableDialog(painter, value.text ? TextOf(value.text) : L"", &edited) && edited) {
    Owned result(edited);
    item->SetValueAsString(result.text);
  }
  // The dialog's text is pool memory and is freed whether or not the dialog was confirmed.
  if (edited) KcPoolFree(painter->pool, edited);
  return S_OK;
}

// The result is compared with the digit in a stored mask's `dataType`: type 4 gives class 2 and
// matches "2". Types not listed give 0, the class also used for masks without a digit.
int32_t CMT_GV_TYPE_columnGob::MaskClassOfType(int32_t typeCode) {
  switch (typeCode) {
    case 2:
    case 10:
    case 11:
    case 12:
    case 13:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    case 3:
      return 4;
    default:
      return 0;
  }
}

HRESULT CMT_GV_TYPE_columnGob::LoadEditStyleNames(int32_t selected) {
  GvPainterContext* painter = context();
  auto* transaction = painter && painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
  if (!transaction) return S_OK;
  // The catalogue is read only when the transaction does not hold it yet.
  if (!KcDbEditStylesLoaded(transaction) && !KcDbLoadEditStyles(transaction)) {
    // A catalogue that cannot be read names no style: the column's stored name goes.
    if (wchar_t** name = Field(L"edit.name"))
      if (*name) (*name)[0] = L'\0';
  }
  FillEditStyleNames(transaction, 1, ColumnDataType(), selected);
  return S_OK;
}

void CMT_GV_TYPE_columnGob::FillEditStyleNames(KcDbTransaction* transaction, int32_t match, int32_t typeCode,
                                               int32_t selected) {
  if (!transaction || !editNameItem_) return;
  IKX_ListProperty* choices = nullptr;
  if (FAILED(editNameItem_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) || !choices)
    return;
  const int32_t count = KcDbStoredEditStyleCount(transaction);
  for (int32_t i = 0; i < count; ++i) {
    const KcDbStoredEditStyle* row = KcDbStoredEditStyleAt(transaction, i);
    // A name holding a tab would be read by the list as a name and a value.
    if (!row || !row->name || row->sequence != 1 || wcschr(row->name, L'\t')) continue;
    if (match && row->kindCode == KC_DB_STYLE_KIND_EDITMASK) {
      // An edit mask fits the columns of its data type class (no digit: the string class).
      const wchar_t* digit = row->dataType && row->dataType[0] ? row->dataType : L"0";
      // Just one digit from 0 to 4 is accepted, so "12" is passed over. For type code 5, which is
      // class 3, a mask marked "3" is listed and one marked "2" is not.
      if (digit[1] || digit[0] < L'0' || digit[0] > L'4' || digit[0] - L'0' != MaskClassOfType(typeCode)) continue;
    }
    Owned name(row->name);
    if (!name.text) continue;
    // Removing the name first keeps it from appearing twice when the list is filled again.
    choices->RemoveItem(name.text);
    choices->AddItem(name.text, selected);
  }
  choices->Release();
}

void CMT_GV_TYPE_columnGob::OnEditStyleChosen(IKX_Property* item) {
  GvPainterContext* painter = context();
  if (!painter || !record()) return;
  // The change of edit style cannot be undone.
  if (painter->undo) painter->undo->Clear();
  if (!item || (item != editNameItem_ && item != editStyleItem_)) return;
  KcDbEditStyleRequest request = {};
  request.owner = painter->ide;
  request.pool = painter->pool;
  request.subPool = painter->subPool;
  // The block for a bare style choice lives on the stack, while that of a stored style is
  // allocated by the catalogue. Which of the two `request.block` points to decides whether it is
  // freed at the end.
  KcDbEditStyleBlock chosen = {};
  Owned value;
  // An empty choice leaves the column as it is.
  if (FAILED(item->GetValueAsString(&value.text)) || !value.text || !TextOf(value.text)[0]) return;
  if (item == editNameItem_) {
    // A stored style: its block comes from the catalogue.
    auto* transaction = painter->ide ? static_cast<KcDbTransaction*>(painter->ide->transaction) : nullptr;
    if (!transaction) return;
    KcDbLoadEditStyles(transaction);
    if (!KcDbLoadEditStyle(transaction, &request, TextOf(value.text)) || !request.block) return;
    if (GvColumnEntry* entry = ColumnEntry()) StoreCopy(painter, &entry->values, nullptr);
  } else {
    // The block starts zeroed, so a bare style carries no texts, name, code table or accelerator,
    // and storing it clears those of the previous style.
    request.block = &chosen;
    // The parsed style fits in 16 bits; the flags added below lie above them and so cannot come
    // from the list's text.
    chosen.editStyle = static_cast<int32_t>(ParseUShort(painter, value.text));
    if (chosen.editStyle == GV_EDIT_DDDW) chosen.editStyle |= 0x100000;
    if (chosen.editStyle & GV_EDIT_INKEDIT) {
      chosen.editStyle |= 0x20000000;
      chosen.inkHeight = 1;
      chosen.inkWidth = 53;
      chosen.rasterOperation = 13;
      chosen.inkFlags = 1;
      chosen.recognitionTimer = 2000;
      chosen.inkMode = 2;
      chosen.zoomFactor = 1;
      chosen.inkEditFlags = 10;
    } else if (chosen.editStyle & GV_EDIT_EDITMASK) {
      chosen.calendarTextColor = 0x2000000;
      chosen.calendarTitleTextColor = 0x800000E;
      chosen.calendarTrailingColor = 0x8000011;
      chosen.calendarBackColor = 0x40000000;
      chosen.calendarTitleBackColor = 0x800000D;
    }
  }
  // The list drops this type when the column is selected anew.
  AddRef();
  pgvNotifyRefresh(painter, gob());
  // The new style must be stored before the selection notice and RecreateControl, so that both
  // work from the changed record.
  ApplyEditStyle(&request);
  pgvNotifySelection(painter, record(), gob());
  RecreateControl();
  PublishRefresh(painter);
  // Only a block from the catalogue is freed; `chosen` is a local variable and must not reach the
  // pool.
  if (request.block != &chosen) KcDbFreeEditStyleBlock(painter->pool, request.block, 1);
  // May destroy this object, so no member may be used after it.
  Release();
}

void CMT_GV_TYPE_columnGob::ApplyEditStyle(const KcDbEditStyleRequest* request) {
  pgvStoreColumnEditStyle(context(), record(), ColumnEntry(), request ? request->block : nullptr);
}

// Needs no property type, just the records. `entry` may be null, in which case the code table is
// not stored; a null painter, object or block changes nothing.
void pgvStoreColumnEditStyle(GvPainterContext* painter, GvControlRecord* object, GvColumnEntry* entry,
                             const KcDbEditStyleBlock* block) {
  if (!painter || !object || !block) return;
  // Finds a field's slot by name for the control's kind. A kind without the field gives null,
  // which StoreCopy ignores, so the calls below need no test by kind.
  auto field = [&](const wchar_t* name) -> wchar_t** {
    const int at = pgvKindFieldIndex(object->kind, name);
    return at >= 0 && at < GV_KIND_FIELDS ? &object->kindValues[at] : nullptr;
  };
  if (entry) StoreCopy(painter, &entry->values, block->codeTable);
  // The block's texts: the edit format or mask, then the drop-down report's name, display
  // column and data column.
  static const wchar_t* const kTexts[] = {L"edit.format", L"dddw.name", L"dddw.displaycolumn", L"dddw.datacolumn"};
  // `kTexts` and `block->texts` are matched by position, so their order must stay the same.
  for (int i = 0; i < 4; ++i) StoreCopy(painter, field(kTexts[i]), block->texts[i]);
  // The buffer is one longer than the 33 characters copied and starts zeroed, so the name is
  // terminated even when it fills the block's field.
  wchar_t name[34] = {};
  wmemcpy(name, block->name, 33);
  StoreCopy(painter, field(L"edit.name"), name[0] ? name : nullptr);
  const wchar_t accelerator[2] = {block->accelerator, L'\0'};
  StoreCopy(painter, field(L"accelerator"), block->accelerator ? accelerator : nullptr);
  object->editStyle = static_cast<uint32_t>(block->editStyle);
  // The low 16 bits are written as a signed number: 65535 becomes "-1".
  StoreCopy(painter, field(L"edit.limit"), std::to_wstring(static_cast<int16_t>(block->kindValue)).c_str());
  StoreCopy(painter, field(L"dddw.percentwidth"), std::to_wstring(block->kindShorts[0]).c_str());
  StoreCopy(painter, field(L"dddw.lines"), std::to_wstring(block->kindShorts[1]).c_str());
  // For radio buttons the same block value is also the number of columns across. The test reads
  // the style stored just above, so it follows the new style and not the old one.
  if (object->editStyle & GV_EDIT_RADIOBUTTONS) object->columnsAcross = static_cast<int16_t>(block->kindValue);
  painter->modified = 1;
}
