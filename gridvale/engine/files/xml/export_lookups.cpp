// Lookups of the XML export: settings, templates, controls, result columns, names.
#include "files/xml/export_lookups.h"

#include <wchar.h>

#include <new>
#include <vector>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "model/settings/template_lists.h"
#include "files/xml/xml_service.h"
#include "core/gob_record.h"
#include "model/gridvale.h"
#include "core/table_args.h"
#include "core/text.h"
#include "rowstore/table_data.h"

namespace {

// The longest path Windows takes, terminator excluded.
constexpr size_t kLongestPath = 32767 - 1;

// The export settings of a crosstab are read from its source report, so the template list and the
// use-template expression both go through here. A report of another style, or a crosstab without a
// source, is its own settings instance, and null comes back as null.
GVInstance* SettingsInstance(GVInstance* instance) {
  if (instance && instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource)
    return instance->crosstabSource;
  return instance;
}

// A missing object and a failed GetText both give null, so callers test one pointer. An empty text
// is not null and passes through.
const wchar_t* TextOf(IKcString* text) {
  const wchar_t* out = nullptr;
  if (!text || FAILED(text->GetText(&out))) return nullptr;
  return out;
}

}  // namespace

std::wstring GVXMLTrim(const wchar_t* text) { return text ? gvTrim(text, L" ") : std::wstring(); }

CGV_ExportDataXMLTemplateList* GVXMLGetExportTemplateList(GVInstance* instance) {
  instance = SettingsInstance(instance);
  return instance ? gvExportXmlList(instance, 0) : nullptr;
}

// The expression takes precedence over the constant name. When it evaluates to null the constant
// is not tried and no template applies; the constant counts when the flag is off or the attribute
// is absent.
IGV_ExportDataXMLTemplate* GVXMLCurrentTemplate(GVInstance* instance) {
  CGV_ExportDataXMLTemplateList* list = GVXMLGetExportTemplateList(instance);
  if (!list) return nullptr;
  std::wstring name;
  if (list->GetUseTemplateExpression() && list->UseTemplateAttribute()) {
    const wchar_t* value = gvEvalAttrString(SettingsInstance(instance), list->UseTemplateAttribute());
    if (value) name = value;
  } else if (const wchar_t* constant = TextOf(list->GetUseTemplate())) {
    name = constant;
  }
  if (name.empty()) return nullptr;
  for (IGV_ExportDataXMLTemplate* item = list->First(); item;) {
    const wchar_t* own = TextOf(item->GetName());
    if (own && name == own) return item;
    // Starting from null makes a GetNext that sets nothing end the loop.
    IGV_ExportDataXMLTemplate* next = nullptr;
    item->GetNext(&next);
    item = next;
  }
  return nullptr;
}

// S_FALSE passes SUCCEEDED although `out` was not written, so a caller that needs the name must
// compare with S_OK. For C:\out\orders.xml, type 1 gives C:\out\orders.xsd and type 2 gives
// C:\out\orders.dtd.
HRESULT GVXMLMetadataFileName(IKcString* path, int type, CKX_String* out) {
  const wchar_t* text = TextOf(path);
  if (!text || !out) return S_FALSE;
  std::wstring name(text);
  const size_t point = name.rfind(L'.');
  if (point != std::wstring::npos) name.resize(point);
  if (type == 1) name += L".xsd";
  if (type == 2) name += L".dtd";
  // The length is tested with the new extension in place: 32766 characters still pass, 32767 do
  // not.
  if (name.size() > kLongestPath) {
    out->Clear();
    return E_INVALIDARG;
  }
  out->AssignText(nullptr, name.c_str());
  return out->IsEmpty() ? E_OUTOFMEMORY : S_OK;
}

// The XML service does the checking: a scratch document is created with the name for its root
// element, and the name is valid when that succeeds and yields a root. Init comes first because
// the call passes GVXMLNames::empty.
int GVXMLIsValidName(IKcString* name) {
  if (!name) return 0;
  GVXMLNames::Init();
  GVXML scratch;
  IKcXmlNode* root = nullptr;
  const HRESULT status =
      scratch.CreateDocument(GVXMLNames::empty, name, name, GVXMLNames::empty, GVXMLNames::empty, &root);
  const int valid = SUCCEEDED(status) && root ? 1 : 0;
  if (root) root->Release();
  return valid;
}

GVGobRecord* GVXMLFindControl(GVInstance* instance, const wchar_t* name) {
  if (!instance || !instance->report || !name) return nullptr;
  std::wstring key = GVXMLTrim(name);
  if (key.empty()) return nullptr;
  // The key is lowered in place before the lookup, so " Emp_Name " is searched as "emp_name".
  // Column names, by contrast, are compared with their case kept.
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  return instance->report->FindObjectByName(key.c_str());
}

GVGobRecord* GVXMLFindControl(GVInstance* instance, IKcString* name) {
  return GVXMLFindControl(instance, TextOf(name));
}

// The list is freed through the transaction that described it, so the transaction must outlive
// this object. The class forbids copies because two of them would free the same list.
GVXMLResultSet::~GVXMLResultSet() {
  if (columns_) KcDbFreeSelectColumns(transaction_, columns_);
}

// The list is walked from its head on each call. With two columns, positions 1 and 2 give a
// column, while 0 and 3 give null.
const GVSelectColumn* GVXMLResultSet::At(int position) const {
  if (!columns_ || position < 1) return nullptr;
  int n = 1;
  for (void* item = KcListFirst(columns_); item; item = KcListNext(columns_), ++n)
    if (n == position) return static_cast<const GVSelectColumn*>(item);
  return nullptr;
}

const GVSelectColumn* GVXMLResultSet::Find(const wchar_t* name) const {
  if (!columns_ || !name) return nullptr;
  for (void* item = KcListFirst(columns_); item; item = KcListNext(columns_)) {
    const auto* column = static_cast<const GVSelectColumn*>(item);
    if (column->name && wcscmp(column->name, name) == 0) return column;
  }
  return nullptr;
}

GVXMLResultSet* GVXMLDescribeResultSet(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->sqlText || !*data->sqlText) return nullptr;
  // A transaction supplied by the host wins over the table's current one.
  auto* transaction =
      static_cast<KcDbTransaction*>(data->hostTransaction ? data->hostTransaction : data->currentTransaction);
  if (!transaction || (data->flags & GV_TABLE_RETRIEVE_CANCEL)) return nullptr;
  // The statement keeps its bind variables as markers: they go back as their names,
  // which the database binds, so argument values never enter the text.
  std::wstring text;
  int variable = 0;
  for (const wchar_t* c = data->sqlText; *c; ++c) {
    if (*c != L'\x0001') {
      text += (*c == L'\r' || *c == L'\n') ? L' ' : *c;
      continue;
    }
    // Markers and variables pair by order: the first marker takes entry 0, the second entry 1. A
    // marker with no entry left makes the statement impossible to describe, so the result is null.
    if (!data->bindVariables || variable >= data->bindVariables->count) return nullptr;
    const wchar_t* bound = data->bindVariables->entries[variable++].name;
    text += bound ? bound : L"";
  }
  std::vector<std::wstring> names;
  if (data->retrieveArgs)
    for (int i = 0; i < data->retrieveArgs->count; ++i) {
      const wchar_t* argument = data->retrieveArgs->entries[i].name;
      names.emplace_back(argument ? argument : L"");
    }
  // The pointers are taken once `names` is complete. Taken while it grows, they could dangle,
  // since a reallocation moves the strings.
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& name : names) pointers.push_back(name.c_str());
  KCLIST columns = nullptr;
  const int described =
      KcDbDescribeSelect(transaction, text.c_str(), pointers.data(), static_cast<int32_t>(pointers.size()), &columns);
  // This runs before the outcome is tested, so it also follows a failed describe.
  KcDbResetError(transaction);
  if (described != 1 || !columns) return nullptr;
  return new (std::nothrow) GVXMLResultSet(transaction, columns);
}

const GVSelectColumn* GVXMLResultColumnOf(GVInstance* instance, const GVXMLResultSet* result, GVGobRecord* control) {
  // The kind test must precede the cast below, because only a column control is read as
  // GVColumnGobRecord.
  if (!instance || !result || !control || control->kind != GV_GOB_COLUMN) return nullptr;
  return result->At(reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber);
}

const GVSelectColumn* GVXMLFindResultColumn(GVInstance* instance, const GVXMLResultSet* result, IKcString* name) {
  if (!instance || !result || !name) return nullptr;
  const std::wstring key = GVXMLTrim(TextOf(name));
  return result->Find(key.c_str());
}

int GVXMLIsBandMarker(IKcString* name, IKcString* value) {
  if (!name || !value || !GVXMLNames::bandMarker) return 0;
  // Compare reports through `differs`, where 0 means equal. Both its status and that value are
  // tested, so a failed comparison does not count as a match.
  int differs = 1;
  if (FAILED(name->Compare(GVXMLNames::bandMarker, &differs)) || differs) return 0;
  for (IKcString* band : {GVXMLNames::bandGroup, GVXMLNames::bandDetail}) {
    if (band && SUCCEEDED(value->Compare(band, &differs)) && !differs) return 1;
  }
  return 0;
}

// With both parts, "ns" and "row" become "ns:row". With one part the given string object itself is
// handed to `out` and no new text is built.
void GVXMLQualifiedName(IKcString* prefix, IKcString* local, CKX_String* out) {
  if (!out) return;
  const wchar_t* p = TextOf(prefix);
  const wchar_t* l = TextOf(local);
  if (p && l) {
    const std::wstring name = std::wstring(p) + L":" + l;
    out->AssignText(nullptr, name.c_str());
  } else if (p || l) {
    out->Set(p ? prefix : local);
  }
}
