// The XML import reader over the XML service's import engine.
#include "xml/import/import_xml.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "control/instance_api.h"
#include "gobs/attr_eval.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_strings.h"
#include "kxcommon/kc_xml.h"
#include "kxcommon/kc_xml_import.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "rowdata/table_data.h"
#include "xml/ckx_string.h"
#include "xml/template_lists.h"

namespace {

// Ids of the message texts that SharedString loads. Several are printf-style formats, so the
// arguments at each Trace or Format call must keep the number, order and types the text expects.
enum : uint32_t {
  kMsgNoEngine = 1100,
  kMsgErrorCaption = 1101,
  kMsgWarningCaption = 1102,
  kMsgLineColumn = 1103,
  kMsgParseFailed = 1104,
  kMsgNoTemplate = 1107,
  kMsgTemplateParse = 1108,
  kMsgTraceTemplate = 1109,
  kMsgTraceStart = 1110,
  kMsgNoTemplateReader = 1111,
  kMsgNoDataReader = 1112,
  kMsgTraceMatching = 1114,
  kMsgTraceMatched = 1115,
  kMsgTraceUnmatched = 1116,
  kMsgTraceEntry = 1117,
  kMsgTraceEntryLabel = 1118,
  kMsgBadRange = 1119,
  kMsgTraceDefault = 1120,
  kMsgTraceColumns = 1121,
  kMsgTraceBand = 1122,
  kMsgTraceTaken = 1123,
  kMsgCountRefused = 1127,
  kMsgNoMapping = 1128,
  kMsgNoMatch = 1129,
};

constexpr int kLocatedNameSize = 1024;

std::wstring SharedString(uint32_t id) {
  wchar_t buffer[512];
  KcLoadSharedString(id, buffer, 512);
  return buffer;
}

// Formats in two passes: the first measures, the second writes. Measuring uses up a va_list, hence
// the copy. If measuring fails, the raw format text is returned, so a message still appears.
std::wstring FormatV(const std::wstring& format, va_list arguments) {
  va_list counting;
  va_copy(counting, arguments);
  const int length = _vscwprintf(format.c_str(), counting);
  va_end(counting);
  if (length <= 0) return length == 0 ? std::wstring() : format;
  std::vector<wchar_t> out(static_cast<size_t>(length) + 1);
  _vsnwprintf(out.data(), out.size(), format.c_str(), arguments);
  out.back() = L'\0';
  return out.data();
}

std::wstring Format(uint32_t id, ...) {
  va_list arguments;
  va_start(arguments, id);
  std::wstring out = FormatV(SharedString(id), arguments);
  va_end(arguments);
  return out;
}

// Limits long template texts for a trace line; a null text becomes an empty string, so the result
// can be formatted without a check.
std::wstring Cut(const wchar_t* text, size_t limit) {
  std::wstring out = text ? text : L"";
  if (out.size() > limit) out.resize(limit);
  return out;
}

// Returns a copy, so the caller may release the string object afterwards, as ReportError does.
// Null objects and failed calls give an empty text.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text && SUCCEEDED(text->GetText(&chars)) && chars) return chars;
  return {};
}

void WriteTrace(IKcXmlTrace* trace, const std::wstring& line) {
  if (!trace) return;
  CKX_String text(line.c_str());
  trace->Write(text.GetObject());
  trace->EndLine();
}

// The entry holds the pointers to its three texts, so they are freed before the entry itself.
void FreeEntry(KCPOOL pool, KcXmlMapEntry* entry) {
  if (!entry) return;
  if (entry->source) KcPoolFree(pool, entry->source);
  if (entry->label) KcPoolFree(pool, entry->label);
  if (entry->column) KcPoolFree(pool, entry->column);
  KcPoolFree(pool, entry);
}

// Resetting the pointer makes a second release harmless and leaves the member null for the next
// create call, whose result is checked against null.
template <class T>
void ReleaseInto(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

GVImportDataXML::GVImportDataXML(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request)
    : GVImportData(instance, pool, sub, request) {
  // A base class member cannot stand in this constructor's initializer list, so the format is set
  // once the base is built.
  format_ = GV_IMPORT_XML;
}

// Close has to run here: by the time the base destructor runs, virtual calls no longer reach this
// class.
GVImportDataXML::~GVImportDataXML() { Close(); }

// Returns before loading the text when no trace is attached, so calls cost little in a normal run.
// The arguments are variadic: pass plain ints and wide character pointers, not std::wstring
// objects.
void GVImportDataXML::Trace(uint32_t message, ...) {
  if (!trace_) return;
  va_list arguments;
  va_start(arguments, message);
  const std::wstring line = FormatV(SharedString(message), arguments);
  va_end(arguments);
  WriteTrace(trace_, line);
}

// Shows the message box and writes the trace independently of each other, and does nothing when
// neither is wanted. `error` may be null: the text is then the message alone and the kind stays
// KC_XML_ERROR. The caller keeps its reference to `error`; the two strings fetched from it are
// released here.
void GVImportDataXML::ReportError(uint32_t message, IKcXmlError* error) {
  if (!showMessages_ && !trace_) return;
  std::wstring text = SharedString(message) + L"\r\n\r\n";
  int kind = KC_XML_ERROR;
  if (error) {
    IKcString* what = nullptr;
    IKcString* source = nullptr;
    int line = 0, column = 0;
    error->GetKind(&kind);
    error->GetMessageText(&what);
    error->GetSource(&source);
    error->GetLine(&line);
    error->GetColumn(&column);
    text += TextOf(what) + L"\r\n" + TextOf(source) + L", " + Format(kMsgLineColumn, line, column);
    if (what) what->Release();
    if (source) source->Release();
  }
  const std::wstring caption = SharedString(kind == KC_XML_WARNING ? kMsgWarningCaption : kMsgErrorCaption);
  if (showMessages_) gvMessageBox(instance_, text.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONERROR, IDOK);
  WriteTrace(trace_, caption);
  WriteTrace(trace_, text);
}

// Builds service, trace, engine and reader in that order, then parses the source and stands on the
// start row. A failure returns at once with the objects made so far still held; Close releases
// them. A source with fewer rows than the start row gives GV_IMPORT_END.
int GVImportDataXML::Open() {
  if (endRow_ < startRow_) return GV_IMPORT_BAD_RANGE;
  if (FAILED(KcXmlServiceCreate(&service_)) || !service_) return GV_IMPORT_XML_FAILED;
  CGV_ImportDataXMLTemplateList* settings = instance_ ? gvImportXmlList(instance_, 0) : nullptr;
  // Tracing is optional: if the trace cannot be created, `trace_` stays null and the import goes
  // on without it.
  if (settings && settings->trace && SUCCEEDED(service_->CreateTrace(&trace_)) && trace_) {
    // The trace file goes only where the host's resource locator puts it; without
    // an answer the lines go to the run-time's trace.
    std::vector<wchar_t> located(kLocatedNameSize);
    if (settings->traceFile && *settings->traceFile && instance_->report &&
        instance_->report->CallResourceLocator(settings->traceFile, located.data(), kLocatedNameSize, 0, 0) &&
        located[0]) {
      CKX_String path(located.data());
      trace_->Open(KC_XML_TRACE_FILE, path.GetObject());
    }
    Trace(kMsgTraceStart);
  }
  if (FAILED(service_->CreateImportEngine(&engine_)) || !engine_) {
    ReportError(kMsgNoEngine, nullptr);
    return GV_IMPORT_XML_FAILED;
  }
  if (trace_) engine_->AttachTrace(trace_);
  // The mapping is settled before the source is parsed, because in template mode the same engine
  // parses the template first.
  int result = SetupMapping();
  if (result != 0) return result;

  HRESULT parsed = E_FAIL;
  if (sourceKind_ == GV_IMPORT_CLIPBOARD) {
    result = ReadClipboard(&clipboard_);
    if (result != 0) return result;
    CKX_String text(clipboard_);
    parsed = engine_->ParseText(text.GetObject());
    // Freed only after the parse has used the text. The null that follows keeps Close from freeing
    // it a second time.
    KcPoolFree(pool_, clipboard_);
    clipboard_ = nullptr;
  } else if (sourceKind_ == GV_IMPORT_STRING) {
    CKX_String text(source_ ? source_ : L"");
    parsed = engine_->ParseText(text.GetObject());
  } else if (sourceKind_ == GV_IMPORT_FILE) {
    CKX_String path(source_ ? source_ : L"");
    parsed = engine_->ParseFile(path.GetObject());
  } else {
    ReportError(kMsgBadRange, nullptr);
    return GV_IMPORT_BAD_RANGE;
  }
  if (FAILED(parsed)) {
    IKcXmlError* error = nullptr;
    engine_->GetError(&error);
    ReportError(kMsgParseFailed, error);
    if (error) error->Release();
    return GV_IMPORT_XML_FAILED;
  }
  return SkipToStartRow();
}

// Returns 1 with a reference in `xml` that the caller must release, 0 when no template is named
// and the default reading applies, or GV_IMPORT_TEMPLATE when a named template is not found or has
// no text. The import templates are searched first; the one belonging to the first export template
// is the starting point only when that list is empty.
int GVImportDataXML::FindTemplate(IKcString** xml) {
  *xml = nullptr;
  CGV_ImportDataXMLTemplateList* settings = instance_ ? gvImportXmlList(instance_, 0) : nullptr;
  const wchar_t* name = settings && settings->UseTemplateAttribute()
                            ? gvEvalAttrString(instance_, settings->UseTemplateAttribute())
                            : nullptr;
  if (!name || !*name) return 0;
  Trace(kMsgTraceTemplate, name);
  IGV_ImportDataXMLTemplate* first = settings->First();
  if (!first)
    if (CGV_ExportDataXMLTemplateList* exported = gvExportXmlList(instance_, 0))
      first = exported->First() ? exported->First()->GetImportTemplate() : nullptr;
  IGV_ImportDataXMLTemplate* found = nullptr;
  CKX_String wanted(name);
  if (first) first->FindByName(wanted.GetObject(), &found);
  if (!found) {
    ReportError(kMsgNoTemplate, nullptr);
    return GV_IMPORT_TEMPLATE;
  }
  *xml = found->GetXml();
  if (!*xml || TextOf(*xml).empty()) {
    *xml = nullptr;
    ReportError(kMsgNoTemplate, nullptr);
    return GV_IMPORT_TEMPLATE;
  }
  (*xml)->AddRef();
  return 1;
}

// Chooses between two ways of reading. With a template, one reader fills `mapping_` from the
// template's XML, MatchColumns reduces it to usable columns, and a second reader takes the data
// through it. Without one, a single default reader works with the requested column range.
int GVImportDataXML::SetupMapping() {
  const int found = FindTemplate(&templateXml_);
  if (found < 0) return found;
  templateMode_ = found;
  if (templateMode_) {
    if (FAILED(engine_->CreateReader(pool_, sub_, KC_XML_READ_TEMPLATE, &reader_)) || !reader_) {
      ReportError(kMsgNoTemplateReader, nullptr);
      return GV_IMPORT_XML_FAILED;
    }
    if (trace_) reader_->AttachTrace(trace_);
    // The template decides which columns are read, so the column range of the request is replaced
    // by the full one.
    startColumn_ = 1;
    endColumn_ = importable_;
    mapping_ = KcListCreate(instance_->pool, instance_->subPool);
    if (!mapping_) {
      ReportError(kMsgNoMapping, nullptr);
      return GV_IMPORT_TEMPLATE;
    }
    // The list must be attached before the template is parsed, since this reader has no other
    // place to put its entries.
    reader_->SetMapping(mapping_);
    if (FAILED(engine_->ParseText(templateXml_))) {
      IKcXmlError* error = nullptr;
      engine_->GetError(&error);
      ReportError(kMsgTemplateParse, error);
      if (error) error->Release();
      return GV_IMPORT_TEMPLATE;
    }
    if (importable_ < targetColumn_) {
      ReportError(kMsgBadRange, nullptr);
      return GV_IMPORT_BAD_RANGE;
    }
    // The template reader is done once the mapping is filled; `reader_` is freed for the data
    // reader, which NextLine and ReadField use.
    ReleaseInto(reader_);
    if (FAILED(engine_->CreateReader(pool_, sub_, KC_XML_READ_MAPPED, &reader_)) || !reader_) {
      ReportError(kMsgNoDataReader, nullptr);
      return GV_IMPORT_XML_FAILED;
    }
    if (trace_) reader_->AttachTrace(trace_);
    const int matched = MatchColumns();
    if (matched == 0) {
      ReportError(kMsgNoMatch, nullptr);
      return GV_IMPORT_TEMPLATE;
    }
    // The count is that of the matched entries, not of the importable columns: with 6 importable
    // columns and 4 matches, 4 is passed.
    if (FAILED(reader_->SetColumnCount(matched))) {
      ReportError(kMsgCountRefused, nullptr);
      return GV_IMPORT_XML_FAILED;
    }
    reader_->SetMapping(mapping_);
    return 0;
  }
  Trace(kMsgTraceDefault);
  // The target column must lie within the importable count: with 4 importable columns, target
  // column 5 is refused.
  if (endColumn_ < 1 || endColumn_ < startColumn_ || importable_ < targetColumn_) {
    ReportError(kMsgBadRange, nullptr);
    return GV_IMPORT_BAD_RANGE;
  }
  if (FAILED(engine_->CreateReader(pool_, sub_, KC_XML_READ_DEFAULT, &reader_)) || !reader_) {
    ReportError(kMsgNoDataReader, nullptr);
    return GV_IMPORT_XML_FAILED;
  }
  if (trace_) reader_->AttachTrace(trace_);
  Trace(kMsgTraceColumns, static_cast<int>(importable_));
  if (FAILED(reader_->SetColumnCount(importable_))) {
    ReportError(kMsgCountRefused, nullptr);
    return GV_IMPORT_XML_FAILED;
  }
  return 0;
}

// Ties each mapping entry to a table column by exact, case-sensitive name and returns how many
// entries remain. Entries that cannot be used are removed from the list and freed, so the data
// reader sees only the matched ones.
int GVImportDataXML::MatchColumns() {
  Trace(kMsgTraceMatching);
  const GVTableData* data = instance_->rowData;
  const int columns = data ? data->ColumnCount() : 0;
  // Columns count from 1, so the extra element lets the column number serve as the index.
  std::vector<char> taken(static_cast<size_t>(columns) + 1, 0);
  int count = 0;
  auto* entry = static_cast<KcXmlMapEntry*>(KcListFirst(mapping_));
  while (entry) {
    int named = 0;  // the column the entry's text names, also when it is taken
    if (entry->source && wcscmp(entry->source, L"__kxband") == 0) {
      entry->number = -1;
    } else {
      for (int c = 1; c <= columns; ++c) {
        if (!gvIsImportableColumn(data, c) || !data->columns[c].name || !entry->column ||
            wcscmp(data->columns[c].name, entry->column) != 0)
          continue;
        named = c;
        // The first entry naming a column gets it; a later one naming the same column is marked -2
        // and dropped below.
        entry->number = static_cast<int16_t>(taken[static_cast<size_t>(c)] ? -2 : c);
        break;
      }
    }
    // The temporary strings from Cut live until the end of the full call, so their character
    // pointers stay valid while the line is written.
    if (entry->kind == 1) Trace(kMsgTraceEntryLabel, Cut(entry->label, 256).c_str());
    else Trace(kMsgTraceEntry, Cut(entry->label, 256).c_str(), Cut(entry->source, 128).c_str());
    // Columns before the target column are dropped too: with target column 3, an entry naming
    // column 2 gets number 2, is traced as unmatched and does not mark the column as taken.
    if (entry->number < 1 || entry->number < targetColumn_) {
      if (entry->number == -2) Trace(kMsgTraceTaken, named, data->columns[named].name);
      else if (entry->number == -1) Trace(kMsgTraceBand);
      else Trace(kMsgTraceUnmatched, entry->column ? entry->column : L"");
      // Taken out of the list before it is freed, so FreeMapping does not meet it again.
      KcListRemoveCurrent(mapping_);
      FreeEntry(pool_, entry);
    } else {
      taken[static_cast<size_t>(entry->number)] = 1;
      Trace(kMsgTraceMatched, static_cast<int>(entry->number), data->columns[entry->number].name);
      ++count;
    }
    entry = static_cast<KcXmlMapEntry*>(KcListNext(mapping_));
  }
  return count;
}

// Entries are freed before the list, which holds the pointers needed to reach them.
void GVImportDataXML::FreeMapping() {
  if (!mapping_) return;
  for (auto* entry = static_cast<KcXmlMapEntry*>(KcListFirst(mapping_)); entry;
       entry = static_cast<KcXmlMapEntry*>(KcListNext(mapping_)))
    FreeEntry(pool_, entry);
  KcListDestroy(mapping_);
  mapping_ = nullptr;
}

// May be called repeatedly and after a partly failed Open: every member is tested and then reset
// to null. `current_` is cleared because it points to a value obtained from the reader; the reader
// goes before the engine, and the service last.
void GVImportDataXML::Close() {
  FreeMapping();
  current_ = nullptr;
  ReleaseInto(reader_);
  ReleaseInto(templateXml_);
  ReleaseInto(engine_);
  ReleaseInto(trace_);
  ReleaseInto(service_);
  if (clipboard_) KcPoolFree(pool_, clipboard_);
  clipboard_ = nullptr;
}

// In template mode the column comes from the value waiting in `current_`, not from counting. The
// value is not consumed here, so this must be called before ReadField, which moves on to the next
// one. The column is set also when GV_IMPORT_NEW_ROW is returned.
int GVImportDataXML::NextTargetColumn(int16_t* column) {
  if (!templateMode_) return GVImportData::NextTargetColumn(column);
  if (!current_) return GV_IMPORT_END;
  *column = current_->column;
  return current_->newRow ? GV_IMPORT_NEW_ROW : 0;
}

// Hands out the waiting value and fetches the one after it. Reading the last value therefore still
// returns 0, and the next call reports GV_IMPORT_NO_FIELD. When the copy fails, `current_` does
// not advance.
int GVImportDataXML::ReadField(wchar_t** text) {
  if (text) *text = nullptr;
  if (!current_) return GV_IMPORT_NO_FIELD;
  if (text && current_->text) {
    *text = KcPoolStrDup(pool_, current_->text, sub_);
    if (!*text) return GV_IMPORT_NO_MEMORY;
  }
  const KcXmlValue* next = nullptr;
  // Fetched after the text was copied, since this replaces the value the text came from.
  current_ = reader_ && reader_->NextValue(&next) == S_OK ? next : nullptr;
  return 0;
}

// A row may start without a value: `current_` is then null although 0 is returned, and the first
// ReadField reports GV_IMPORT_NO_FIELD.
int GVImportDataXML::NextLine() {
  const KcXmlValue* first = nullptr;
  if (!reader_ || reader_->NextRow(&first) != S_OK) {
    current_ = nullptr;
    return GV_IMPORT_END;
  }
  current_ = first;
  return 0;
}

// Nothing is skipped in template mode, where the mapping has already picked the fields.
int GVImportDataXML::SkipColumns() { return templateMode_ ? 0 : GVImportData::SkipColumns(); }

// Leaves the reader on the start row with its first value waiting. For start row 3 the first
// NextLine reaches row 1 and two passes of the loop reach rows 2 and 3; for 1 or less the loop
// does not run.
int GVImportDataXML::SkipToStartRow() {
  int result = NextLine();
  for (int32_t row = 1; result == 0 && row < startRow_; ++row) {
    result = ReadField(nullptr);
    // A skipped row without values is no failure; it still counts as a row.
    if (result == GV_IMPORT_NO_FIELD) result = 0;
    if (result == 0) result = NextLine();
  }
  return result;
}
