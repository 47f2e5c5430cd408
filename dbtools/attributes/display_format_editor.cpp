// The property editor of one display format: its name, data type and format text, a
// sample of the format applied to a fixed value of its type, and the catalogue row a
// save writes.
#include <cwchar>
#include <cwctype>
#include <string>

#include "attributes/attribute_nodes.h"
#include "attributes/attribute_support.h"
#include "base/db_support.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

using namespace attributes;

namespace {

// Limits in characters that Save applies by cutting, without a message: a format text of 300
// characters is stored as its first 254.
constexpr size_t kNameChars = 129;
constexpr size_t kFormatChars = 254;

// Fills the two "%s" of a property description, group first and label second. The buffer is sized
// from all three parts, so the text is not cut, and a negative result of the formatting gives an
// empty description.
std::wstring Description(const wchar_t* format, const std::wstring& group, const std::wstring& label) {
  std::wstring text(wcslen(format) + group.size() + label.size() + 8, L'\0');
  const int written = _snwprintf(text.data(), text.size() - 1, format, group.c_str(), label.c_str());
  text.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return text;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// The two differ only in the style: FillProperties shows the name of a stored format as static
// text and that of a new one as an edit field.
constexpr wchar_t kStatic[] = L"DataType=String\tGroup=%s\tStyle=StaticText\tLabel=%s:";
constexpr wchar_t kEdit[] = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:";

}  // namespace

CKXDS_DisplayFormatEditor::~CKXDS_DisplayFormatEditor() {
  // The addresses of the members are listed, not their values, so that ReleaseProperty works on
  // the members themselves. `record_` is not freed here, as it belongs to the cache.
  for (IKX_Property** p : {&name_, &type_, &sample_, &format_}) ReleaseProperty(*p);
}

STDMETHODIMP CKXDS_DisplayFormatEditor::GetTitle(IKcString** title) {
  if (!title) return E_INVALIDARG;
  *title = nullptr;
  // Without a name property nothing has been loaded yet, or Clear has run, and there is no title
  // to build.
  if (!name_) return E_FAIL;
  IKcString* profile = nullptr;
  std::wstring connection;
  if (connection_ && SUCCEEDED(connection_->GetProfile(&profile)) && profile) {
    connection = TextOf(profile);
    profile->Release();
  }
  *title = NewString(FormatText(8181, connection.c_str(), ValueOf(name_).c_str()).substr(0, 199));
  return *title ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_DisplayFormatEditor::Clear() {
  for (IKX_Property** p : {&name_, &type_, &sample_, &format_}) ReleaseProperty(*p);
  if (list_) list_->Clear();
  modified_ = 0;
  return S_OK;
}

// Shared by LoadNew (null) and Load. The cache must be there before FillProperties, which builds
// the choice of formats from it. It is read only when absent, because `format` points into it and
// a fresh read could replace that record.
HRESULT CKXDS_DisplayFormatEditor::Show(KcDbAttribute* format) {
  WaitCursor wait;
  KcDbTransaction* t = Transaction(connection_);
  if (t && !LoadCache(t, true, false)) KcDbResetError(t);
  Clear();
  // Drawing is held back while the rows are added and must be switched on again before returning.
  if (list_) list_->SetRedraw(0);
  FillProperties(format);
  if (list_) list_->SetRedraw(1);
  return S_OK;
}

STDMETHODIMP CKXDS_DisplayFormatEditor::LoadNew(const KX_DBNotice* request) {
  if (!request) return E_INVALIDARG;
  return Show(nullptr);
}

STDMETHODIMP CKXDS_DisplayFormatEditor::Load(const KX_DBNotice* request) {
  if (!request) return E_INVALIDARG;
  return Show(static_cast<KcDbAttribute*>(request->object));
}

// Builds the choices for the format field from the stored formats of the same type, each followed
// by "|". Stored texts "0.00", "a|b" and "0.00" of one type give "0.00|a b|", then the general
// format. Type 0, no type chosen, counts as string.
std::wstring CKXDS_DisplayFormatEditor::BuildFormatList(uint32_t type) const {
  if (type == 0) type = 80;
  std::wstring list;
  KCHASH cache = Cache(Transaction(connection_), true);
  std::vector<std::wstring> items;
  for (void* entry = cache ? KcHashFirst(cache) : nullptr; entry; entry = KcHashNext(cache)) {
    const auto* record = static_cast<const KcDbAttribute*>(entry);
    if (record->type != type || !record->text || !record->text[0]) continue;
    // An item holds at most 99 characters; "|" separates the items, so it cannot be one.
    std::wstring item = std::wstring(record->text).substr(0, 99);
    // Done before the search for duplicates, so "a|b" and "a b" end up as one item.
    for (wchar_t& c : item)
      if (c == L'|') c = L' ';
    bool listed = false;
    for (const std::wstring& known : items) listed = listed || known == item;
    if (!listed) items.push_back(item);
  }
  // The general format is offered in every list. It is appended unless a stored text already
  // equals it; this comparison ignores case, unlike the one between stored texts.
  const std::wstring general = LoadText(9062);
  bool hasGeneral = false;
  for (const std::wstring& item : items) {
    list += item + L"|";
    hasGeneral = hasGeneral || Lower(item) == Lower(general);
  }
  if (!hasGeneral) list += general + L"|";
  return list;
}

// Applies the format to a fixed value of the type. `kind` tells the date parser what the sample
// holds (1 date and time, 2 date, 3 time); 0 means that it is not parsed. For type 82 with no
// text, "1/2/34" is shown through "[SHORTDATE]".
std::wstring CKXDS_DisplayFormatEditor::FormatSample(const std::wstring& text, uint32_t type) const {
  const wchar_t* sample = L"ABCDEFG";
  const wchar_t* fallback = L"[GENERAL]";
  int kind = 0;
  switch (type) {
    case 81:
      sample = L"1234567890";
      break;
    case 82:
      sample = L"1/2/34";
      fallback = L"[SHORTDATE]";
      kind = 2;
      break;
    case 83:
      sample = L"1:2:34";
      fallback = L"[TIME]";
      kind = 3;
      break;
    case 84:
      sample = L"1/2/34 5:6:7";
      fallback = L"[SHORTDATE] [TIME]";
      kind = 1;
      break;
    default:
      // Unknown codes, 0 included, are compiled as string formats, so the type passed on fits the
      // string sample.
      type = 80;
      break;
  }
  const std::wstring format = text.empty() ? std::wstring(fallback) : text.substr(0, 299);
  wchar_t* compiled = PDX_CompileFormat(context_, format.c_str(), type, parent_, L"form");
  // A format that does not compile shows the plain sample value. Nothing was allocated then, so
  // there is nothing to free.
  if (!compiled) return sample;
  wchar_t buffer[255] = L"";
  if (type == 81) {
    // Numbers are shown with 1234.5678, which has decimals for the format to act on; "1234567890"
    // appears only when compiling failed.
    KcFormatNumber(buffer, 254, compiled, 1234.5678, 0);
  } else if (kind != 0) {
    KcDateTime value{};
    if (KcDateTimeParseAlt(&value, sample, kind, 0) == KC_DT_OK) KcFormatDateTime(buffer, 254, compiled, &value, 0);
    else wcsncpy(buffer, sample, 254);
  } else {
    KcFormatString(buffer, 254, compiled, sample, 0);
  }
  buffer[254] = L'\0';
  // The compiled format comes from the painter's pool and has to go back there on each path that
  // passes the compile step.
  KcPoolFree(context_->pool, compiled);
  return buffer;
}

IKX_Property* CKXDS_DisplayFormatEditor::AddFormatProperty(uint32_t type) {
  uint8_t readOnly = 0;
  if (!connection_ || FAILED(connection_->GetFlag1(&readOnly))) readOnly = 0;
  const std::wstring items = BuildFormatList(type);
  std::wstring description =
      Description(L"DataType=String\tGroup=%s\tStyle=EditMenu\tReplaceSel=true\tSorted=true\tLabel=%s:",
                  LoadText(8236).substr(0, 24), Label(8506));
  // Items and values are the same list, so choosing an entry puts its own text into the field.
  description += L"\tItems=" + items + L"\tValues=" + items;
  IKX_Property* property = AddProperty(list_, L"Format", description);
  if (property && readOnly) property->SetEnabled(0);
  return property;
}

uint32_t CKXDS_DisplayFormatEditor::ChosenType() const {
  // The record comes first because a stored type outside 80 to 84 shows no choice, and reading the
  // field back would then give 0 instead of the real code.
  if (record_) return record_->type;
  return TypeValue(ValueOf(type_));
}

// Builds the rows in display order. A null `format` means a new one: the name can be edited and
// the first type is preselected. For a stored one the name and type are fixed, and the format text
// stays open to change.
void CKXDS_DisplayFormatEditor::FillProperties(KcDbAttribute* format) {
  modified_ = 0;
  record_ = format;
  const std::wstring group = LoadText(8236).substr(0, 24);
  name_ = AddProperty(list_, L"FormatName", Description(format ? kStatic : kEdit, group, Label(8382)));
  if (format) SetValue(name_, format->name ? format->name : L"");

  type_ = AddProperty(list_, L"Type",
                      Description(L"DataType=String\tGroup=%s\tStyle=SingleChoice\tLabel=%s:", group, Label(8242)));
  std::vector<std::wstring> names;
  for (const TypeName& type : TypeNames()) names.push_back(type.name);
  // A stored format of a type outside 80-84 shows no type chosen.
  const std::wstring chosen = format ? TypeText(format->type) : names.front();
  FillChoices(type_, names, chosen);
  SetValue(type_, chosen);
  if (format && type_) type_->SetEnabled(0);

  format_ = AddFormatProperty(format ? format->type : TypeValue(chosen));
  if (format) SetValue(format_, format->text ? format->text : L"");
  sample_ = AddProperty(list_, L"SampleResult", Description(kStatic, group, Label(8507)));
  // Comes last because it reads back the format field. For a new format that field has been given
  // no value, so an empty text makes the sample use the type's default format.
  SetValue(sample_, FormatSample(ValueOf(format_), ChosenType()));
  // Cleared a second time so that changes signalled while the fields were being filled do not
  // leave the form marked as modified.
  modified_ = 0;
}

STDMETHODIMP CKXDS_DisplayFormatEditor::OnPropertyChanged(IKX_Property* row) {
  if (!row) return E_INVALIDARG;
  if (row == name_) {
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, nullptr);
  } else if (row == format_) {
    SetValue(sample_, FormatSample(ValueOf(format_), TypeValue(ValueOf(type_))));
  } else if (row == type_) {
    // The list of formats depends on the type, so the field is made anew and a text entered for
    // the old type is dropped. The sample row is removed and added again as well, which keeps it
    // below the format row.
    const uint32_t type = TypeValue(ValueOf(type_));
    if (list_) list_->SetRedraw(0);
    if (list_ && format_) list_->RemoveProperty(format_, 1);
    ReleaseProperty(format_);
    if (list_ && sample_) list_->RemoveProperty(sample_, 1);
    ReleaseProperty(sample_);
    format_ = AddFormatProperty(type);
    sample_ = AddProperty(list_, L"SampleResult", Description(kStatic, LoadText(8236).substr(0, 24), Label(8507)));
    // The new field starts without a text, so the sample shows the default of the new type: after
    // a change from number to date, "[SHORTDATE]".
    SetValue(sample_, FormatSample(std::wstring(), type));
    if (list_) list_->SetRedraw(1);
  }
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

// Checks name, text and type in that order and stops at the first one missing, before anything is
// written. The form keeps its contents, so the user can correct it and save again.
STDMETHODIMP CKXDS_DisplayFormatEditor::Save(void** out) {
  WaitCursor wait;
  const std::wstring name = ValueOf(name_).substr(0, kNameChars);
  const std::wstring text = ValueOf(format_).substr(0, kFormatChars);
  if (name.empty()) {
    ReportInvalid(context_, 5791);
    return E_FAIL;
  }
  if (text.empty()) {
    ReportInvalid(context_, 9061);
    return E_FAIL;
  }
  const uint32_t type = record_ ? record_->type : TypeValue(ValueOf(type_));
  if (type == 0) {
    ReportInvalid(context_, 9076);
    return E_FAIL;
  }
  // `record_` and `modified_` are passed by reference and updated by the call. A set `record_`
  // makes this an update. If the row turns out to be gone, `record_` becomes null and the next
  // save inserts a new row. The null argument is the message, which formats do not have.
  return StoreRecord(this, {context_, connection_, publisher_, parent_, transactionalDdl_}, true, name.c_str(),
                     text.c_str(), type, nullptr, record_, modified_, out);
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateDisplayFormatEditor(KX_DBPainterContext* context,
                                                                IKX_DBConnection* connection, IKX_PropertyList* list,
                                                                IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_DisplayFormatEditor(context, connection, list, publisher, parent);
}
