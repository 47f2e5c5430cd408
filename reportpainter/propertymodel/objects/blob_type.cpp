// The database blob's property type.
#include "propertymodel/objects/blob_type.h"

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/editable_session.h"
#include "layout/expression_check.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

constexpr uint8_t kEnabled = 0x40;
// The painter's flags word: a blob's height sizes itself.
constexpr uint32_t kPainterAutoHeight = 0x20000;
constexpr UINT kFileTypeChanged = 3334;

const wchar_t* const kFileTypeWords[] = {L"ole", L"rtf", L"img", L"xps"};
// The rich-edit switches by id (312-314).
const wchar_t* const kRichEdit[] = {L"richedit.autoselect", L"richedit.displayonly", L"richedit.vscrollbar"};

bool Own(int32_t id) { return (id >= 301 && id <= 314 && id != 307) || gvaccess::Has(id); }

// A switch kept as a kind field: "yes" (any case) or a nonzero number.
bool FieldOn(const wchar_t* text) { return text && (_wcsicmp(text, L"yes") == 0 || LeadingNumber(text) != 0); }

GvDeferredStepHandler& PreviousHandler() {
  static GvDeferredStepHandler previous = nullptr;
  return previous;
}

void RunBlobStep(UINT message, IUnknown* object, LPARAM argument) {
  if (message == kFileTypeChanged)
    if (auto* blob = dynamic_cast<CMT_GV_TYPE_tableBlobGob*>(static_cast<IMT_TypeQuery*>(object)))
      PublishRefresh(blob->context());
  if (PreviousHandler() && PreviousHandler() != &RunBlobStep) PreviousHandler()(message, object, argument);
}

}  // namespace

void pgvRegisterBlobSteps() {
  static const bool registered = [] {
    PreviousHandler() = pgvSetDeferredStepHandler(&RunBlobStep);
    return true;
  }();
  (void)registered;
}

int32_t CMT_GV_TYPE_tableBlobGob::FileTypeOf(const GvControlRecord* record) {
  const wchar_t* word = pgvKindField(record, L"filetype");
  if (!word) return 0;
  for (int32_t i = 0; i < 4; ++i)
    if (_wcsicmp(word, kFileTypeWords[i]) == 0) return i;
  return 0;
}

CMT_GV_TYPE_tableBlobGob::CMT_GV_TYPE_tableBlobGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  pgvRegisterBlobSteps();
  KcStringCreate(L"Gridvale_dbblob", &helpTopic_);
  systemTypeId_ = 318;
  Register();
}

CMT_GV_TYPE_tableBlobGob::~CMT_GV_TYPE_tableBlobGob() { ReleaseItems(); }

void CMT_GV_TYPE_tableBlobGob::Register() {
  const bool noRecord = record() == nullptr;
  const int32_t fileType = FileTypeOf(record());
  const bool ole = noRecord || fileType == 0;
  AddProperty(L"border", 301, 4610);
  if (ole) {
    AddProperty(L"OleClientClass", 303, 4611);
    AddProperty(L"OleClientName", 304, 4612);
  }
  AddProperty(L"KeyClause", 302, 4613);
  if (ole) {
    AddProperty(L"Template", 306, 4614);
    AddProperty(L"Clientname", 305, 4615);
  }
  if (fileType != 0) AddProperty(L"FileType", 308, 8544);
  gvaccess::Register(this);
  if (fileType == 1) {
    AddProperty(L"Height.AutoSize", 309, 8546);
    AddProperty(L"RichEdit.AutoSelect", 312, 8547);
    AddProperty(L"RichEdit.DisplayOnly", 313, 8548);
    AddProperty(L"RichEdit.VScrollBar", 314, 8549);
  }
  AddProperty(L"Enabled", 310, 8542);
  if (fileType != 1 && fileType != 3) AddProperty(L"FocusRectangle", 311, 8543);
}

void CMT_GV_TYPE_tableBlobGob::ReleaseItems() {
  gvchoice::Drop(&blobColumnItem_);
  gvchoice::Drop(&blobTableItem_);
  gvchoice::Drop(&oleClassItem_);
  gvchoice::Drop(&fileTypeItem_);
}

wchar_t** CMT_GV_TYPE_tableBlobGob::Field(const wchar_t* name) const { return pgvKindFieldSlot(record(), name); }

const wchar_t* CMT_GV_TYPE_tableBlobGob::FieldText(const wchar_t* name) const {
  wchar_t** field = Field(name);
  return field ? *field : nullptr;
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  switch (id) {
    case 303:
      return TextOrEmpty(painter && painter->report.oleClientClass ? painter->report.oleClientClass : L"Gridvale",
                         value);
    case 304: {
      if (painter && painter->report.oleClientName) return TextOrEmpty(painter->report.oleClientName, value);
      wchar_t untitled[51] = L"";
      if (LoadStringW(kxgvd::Module(), 3964, untitled, 51) <= 0) untitled[0] = L'\0';
      return TextOrEmpty(untitled, value);
    }
    default:
      break;
  }
  if (!object) return S_OK;
  switch (id) {
    case 301:
      return ShortToText(
          static_cast<int16_t>(painter && painter->canvas && gob() ? kxDrawGetTextAccent(painter->canvas, gob()) : 0),
          value);
    case 302: {
      // An empty clause, as a source with keyclause="" gives, shows the one the key columns make.
      const wchar_t* clause = FieldText(L"keyclause");
      if (clause && *clause) return TextOrEmpty(clause, value);
      const GvDataDefinition* data = painter && painter->layout ? painter->layout->data : nullptr;
      const std::wstring built = data && data->updateTable ? pgvBuildKeyClause(painter) : std::wstring();
      return TextOrEmpty(built.c_str(), value);
    }
    case 305:
      return TextOrEmpty(FieldText(L"clientname"), value);
    case 306:
      return TextOrEmpty(FieldText(L"template"), value);
    case 308:
      return LongToText(FileTypeOf(object), value);
    case 309:
      return FlagToYesNo(object, GV_RECORD_HEIGHT_AUTOSIZE, value);
    case 310:
      return TextOrEmpty((object->flagByte & kEnabled) ? L"yes" : L"no", value);
    case 311:
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
    default:  // 312-314
      return TextOrEmpty(FieldOn(FieldText(kRichEdit[id - 312])) ? L"yes" : L"no", value);
  }
}

HRESULT CMT_GV_TYPE_tableBlobGob::SetClientName(IKcString* value) {
  GvPainterContext* painter = context();
  const std::wstring text = TextOf(value);
  bool accepted = false;
  if (text.find_first_not_of(L' ') != std::wstring::npos)
    accepted = pgvIsExpressionValid(painter, text.c_str()) == GV_EXPR_TYPE_STRING;
  if (accepted) {
    gvchoice::StoreText(painter, Field(L"clientname"), text.c_str());
    if (painter->ide) SyStatusText(painter->ide, kxgvd::Module(), 3600, 0);
  } else if (painter->ide) {
    SyStatusText(painter->ide, kxgvd::Module(), 3637, 0x40000000);
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  HRESULT result = S_OK;
  if (gvaccess::Set(id, painter, record(), value, &result)) return result;
  if (!painter) return S_OK;
  GvControlRecord* object = record();
  switch (id) {
    case 303:
    case 304:
      // One client class and name for every blob of the report.
      gvchoice::StoreText(painter, id == 303 ? &painter->report.oleClientClass : &painter->report.oleClientName,
                          TakeText(painter, value));
      return S_OK;
    default:
      break;
  }
  if (!object) return S_OK;
  switch (id) {
    case 301: {
      const uint16_t border = ParseUShort(painter, value);
      if (painter->canvas && gob()) kxDrawSetTextAccent(painter->canvas, gob(), border, 0);
      pgvShowBorderKind(painter, 2, border);
      break;
    }
    case 302:
      gvchoice::StoreText(painter, Field(L"keyclause"), TakeText(painter, value));
      break;
    case 305:
      return SetClientName(value);
    case 306:
      gvchoice::StoreText(painter, Field(L"template"), TakeText(painter, value));
      break;
    case 308: {
      const int32_t type = ParseLong(painter, value);
      gvchoice::StoreText(painter, Field(L"filetype"), type >= 1 && type <= 3 ? kFileTypeWords[type] : nullptr);
      break;
    }
    case 309:
      ParseFlag(painter, object, value, GV_RECORD_HEIGHT_AUTOSIZE);
      if (object->flags & GV_RECORD_HEIGHT_AUTOSIZE) painter->flags |= kPainterAutoHeight;
      else painter->flags &= ~kPainterAutoHeight;
      break;
    case 310:
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= kEnabled;
      else object->flagByte &= static_cast<uint8_t>(~kEnabled);
      painter->modified = 1;
      break;
    case 311:
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      break;
    default:  // 312-314
      gvchoice::StoreText(painter, Field(kRichEdit[id - 312]), wcscmp(TextOf(value), L"yes") == 0 ? L"yes" : nullptr);
      break;
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (id == 256) return E_ACCESSDENIED;
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    return ExprTextOrDenied(index >= 0 ? object->kindExpressions[index] : nullptr, expression);
  }
  if (id == 310) return ExprTextOrDenied(object->enabledExpression, expression);
  if (gvaccess::Has(id)) {
    wchar_t** field = gvaccess::ExpressionField(id, object);
    return ExprTextOrDenied(field ? *field : nullptr, expression);
  }
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id == 256) return E_ACCESSDENIED;
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  GvControlRecord* object = record();
  if (!object) return E_ACCESSDENIED;
  wchar_t** field = nullptr;
  if (id == 301) {
    const int index = pgvKindFieldIndex(object->kind, L"border");
    field = index >= 0 ? &object->kindExpressions[index] : nullptr;
  } else if (id == 310) {
    field = &object->enabledExpression;
  } else if (gvaccess::Has(id)) {
    field = gvaccess::ExpressionField(id, object);
  }
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

void CMT_GV_TYPE_tableBlobGob::FillOleServerChoices() {
  if (!oleClassItem_) return;
  gvchoice::Fill(oleClassItem_, pgvOleServerChoices(HKEY_CLASSES_ROOT), FieldText(L"oleclass"));
}

void CMT_GV_TYPE_tableBlobGob::FillTableChoices() {
  if (blobTableItem_) gvchoice::FillTables(context(), &tables_, blobTableItem_, FieldText(L"table"));
}

void CMT_GV_TYPE_tableBlobGob::FillColumnChoices() {
  if (!blobColumnItem_) return;
  GvControlRecord* object = record();
  gvchoice::FillColumns(context(), &tables_, FieldText(L"table"), {blobColumnItem_},
                        {object ? object->source : nullptr});
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  ReleaseItems();
  if (!list) return S_OK;
  const bool ole = !record() || FileTypeOf(record()) == 0;
  blobTableItem_ = gvchoice::AddItem(list, L"blobtable", 4616);
  blobColumnItem_ = gvchoice::AddItem(list, L"blobcolumn", 4617);
  if (ole) {
    oleClassItem_ = gvchoice::AddItem(list, L"OleClass", 4618);
    FillOleServerChoices();
  }
  FillTableChoices();
  FillColumnChoices();
  fileTypeItem_ = gvchoice::FindItem(list, L"FileType");
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_tableBlobGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!item || !painter || !object) return S_OK;
  const std::wstring text = gvchoice::ItemText(item);
  if (item == blobTableItem_) {
    gvchoice::StoreText(painter, Field(L"table"), text.c_str());
    FillColumnChoices();
  } else if (item == blobColumnItem_) {
    gvchoice::StoreText(painter, &object->source, text.c_str());
  } else if (item == oleClassItem_) {
    gvchoice::StoreText(painter, Field(L"oleclass"), text.c_str());
  } else if (item == fileTypeItem_) {
    // The registered properties follow the file type: the list is refreshed afterwards.
    if (painter->frame)
      PostMessageW(painter->frame, kFileTypeChanged, reinterpret_cast<WPARAM>(static_cast<IMT_TypeQuery*>(this)), 0);
  }
  return S_OK;
}
