// The XML import reader over the XML service's import engine.
#include "files/import/import_xml.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/attr_eval.h"
#include "kxcommon/kc_ckx_string.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "files/xml/xml_renderers.h"
#include "core/gob_record.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_strings.h"
#include "kxcommon/kc_xml.h"
#include "kxcommon/kc_xml_import.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// These are ids of shared strings. SharedString loads the text and FormatV uses some of the
// strings as printf formats, so the arguments at a Trace or Format call must fit the placeholders
// of the string it names.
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

// Counted in wide characters, because the same value sizes the buffer and is passed to the
// resource locator as its limit.
constexpr int kLocatedNameSize = 1024;
// The characters of the data's start read to find its document element.
constexpr size_t kPeekUnits = 16384;

std::wstring SharedString(uint32_t id) {
  wchar_t buffer[512];
  KcLoadSharedString(id, buffer, 512);
  return buffer;
}

// Formats in two passes: the first measures, the second writes. The measuring pass works on a
// copy, since a va_list that has been consumed cannot be walked again. If measuring fails, the raw
// format string is returned, so a message is still readable without its values.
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

// Keeps long template labels and sources from flooding a trace line; null becomes an empty string,
// so the result can go straight to a %s placeholder.
std::wstring Cut(const wchar_t* text, size_t limit) {
  std::wstring out = text ? text : L"";
  if (out.size() > limit) out.resize(limit);
  return out;
}

// Does not release the string: whoever holds the reference keeps it. A null pointer, a failed call
// and a null text give an empty result.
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

// The three strings belong to the entry and go first, as their pointers are read from the entry
// itself. The pool has to be the one they were allocated from.
void FreeEntry(KCPOOL pool, KcXmlMapEntry* entry) {
  if (!entry) return;
  if (entry->source) KcPoolFree(pool, entry->source);
  if (entry->label) KcPoolFree(pool, entry->label);
  if (entry->column) KcPoolFree(pool, entry->column);
  KcPoolFree(pool, entry);
}

// Takes the pointer by reference so that it is cleared together with the release; a second call on
// the same member then does nothing, which is what lets Close run more than once.
template <class T>
void ReleaseInto(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

GVImportDataXML::GVImportDataXML(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request)
    : GVImportData(instance, pool, sub, request) {
  format_ = GV_IMPORT_XML;
}

GVImportDataXML::~GVImportDataXML() { Close(); }

void GVImportDataXML::Trace(uint32_t message, ...) {
  // Without a trace the shared string is not even loaded, so callers may trace inside loops
  // without testing trace_ first.
  if (!trace_) return;
  va_list arguments;
  va_start(arguments, message);
  const std::wstring line = FormatV(SharedString(message), arguments);
  va_end(arguments);
  WriteTrace(trace_, line);
}

// Shows the message and, given an engine error, adds its text, source and position. A null error
// leaves the message alone with the error caption. The error object is only read here; its
// reference stays with the caller.
void GVImportDataXML::ReportError(uint32_t message, IKcXmlError* error) {
  // Set before the early return, so the failure counts as reported even when there is neither an
  // instance nor a trace to show it.
  failureReported_ = true;
  if (!instance_ && !trace_) return;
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
    // Both getters hand out references, which are dropped once their text has been copied into the
    // message.
    if (what) what->Release();
    if (source) source->Release();
  }
  const std::wstring caption = SharedString(kind == KC_XML_WARNING ? kMsgWarningCaption : kMsgErrorCaption);
  // The engine's message road shows it where prompts are allowed, and tells the host's
  // message listener in any case.
  if (instance_) gvMessageBox(instance_, text.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONERROR, IDOK);
  WriteTrace(trace_, caption);
  WriteTrace(trace_, text);
}

// The order matters: the service makes the trace and the engine, the trace is attached before any
// parsing, and the mapping is ready before the data is parsed. An early return leaves the objects
// made so far in the members, where Close or the destructor releases them.
int GVImportDataXML::Open() {
  // Only the rows are checked here. The column range is checked in SetupMapping, because a
  // template replaces it.
  if (endRow_ < startRow_) return GV_IMPORT_BAD_RANGE;
  if (FAILED(KcXmlServiceCreate(&service_)) || !service_) return GV_IMPORT_XML_FAILED;
  CGV_ImportDataXMLTemplateList* settings = instance_ ? gvImportXmlList(instance_, 0) : nullptr;
  if (settings && settings->trace && SUCCEEDED(service_->CreateTrace(&trace_)) && trace_) {
    // The trace file goes only where the host's resource locator puts it; without
    // an answer the lines go to the run-time's trace.
    std::vector<wchar_t> located(kLocatedNameSize);
    // Each test guards the next one, and located is read only after the locator has answered. The
    // trace object is used either way; only its destination depends on this.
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
  int result = SetupMapping();
  if (result != 0) return result;

  HRESULT parsed = E_FAIL;
  if (sourceKind_ == GV_IMPORT_CLIPBOARD) {
    // Once parsed, the pool text is freed and the member cleared, so Close does not free it a
    // second time. If the read fails, whatever clipboard_ holds is left to Close.
    result = ReadClipboard(&clipboard_);
    if (result != 0) return result;
    CKX_String text(clipboard_);
    parsed = engine_->ParseText(text.GetObject());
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
  // The engine's error is fetched only after a failed parse. It may stay null, and ReportError
  // then shows the general message without a position.
  if (FAILED(parsed)) {
    IKcXmlError* error = nullptr;
    engine_->GetError(&error);
    ReportError(kMsgParseFailed, error);
    if (error) error->Release();
    return GV_IMPORT_XML_FAILED;
  }
  result = SkipToStartRow();
  // A start row past the data is an error here, not the plain GV_IMPORT_END that the dBase and
  // text readers return. The message tells a template that matched no element from data without
  // rows, and mentions the start row only when it is above 1.
  if (result == GV_IMPORT_END) {
    ReportFailure(
        std::wstring(L"Import failed (") + std::to_wstring(GV_IMPORT_NO_ROWS) + L"): " +
        (templateMode_ ? L"no element of the XML data is a row of the import template" : L"the XML data holds no row") +
        (startRow_ > 1 ? L" from the start row on" : L"") + L".");
    return GV_IMPORT_NO_ROWS;
  }
  return result;
}

// Gives at most the first part of the data, enough to find the document element. Clipboard data
// yields an empty string, so a clipboard import is not matched to an export template. The file is
// opened and closed here on its own, before the engine parses it by path.
std::wstring GVImportDataXML::DataStart() {
  std::wstring text;
  if (sourceKind_ == GV_IMPORT_STRING) {
    text.assign(source_ ? source_ : L"", source_ ? wcsnlen(source_, kPeekUnits) : 0);
  } else if (sourceKind_ == GV_IMPORT_FILE && source_) {
    HANDLE file = CreateFileW(source_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    // The limit is 16384 units, so 32768 bytes are read: exactly that many UTF-16 units, or up to
    // twice as many characters of single-byte text. A failed read ends as an empty text.
    std::string bytes(kPeekUnits * 2, '\0');
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    bytes.resize(read);
    text = PeekText(bytes);
  }
  return text;
}

// Picks the encoding from the first bytes. A byte-order mark decides first; without one, a zero
// among the first two bytes means UTF-16, as markup starts with an ASCII character: 3C 00 is
// little-endian, 00 3C big-endian. Anything else is read as UTF-8, after its mark if it has one.
std::wstring GVImportDataXML::PeekText(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  std::wstring text;
  const bool bomLe = n >= 2 && b[0] == 0xFF && b[1] == 0xFE, bomBe = n >= 2 && b[0] == 0xFE && b[1] == 0xFF;
  if (bomLe || bomBe || (n >= 2 && (b[0] == 0 || b[1] == 0))) {
    const bool big = bomBe || (!bomLe && b[0] == 0);
    // Starts behind the mark when there is one, and stops before an odd last byte, which is half a
    // unit.
    for (size_t i = bomLe || bomBe ? 2 : 0; i + 1 < n; i += 2)
      text.push_back(static_cast<wchar_t>(big ? b[i] << 8 | b[i + 1] : b[i + 1] << 8 | b[i]));
    return text;
  }
  const size_t skip = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
  // With no flags, invalid sequences are replaced instead of failing the call, so a character cut
  // in half by the peek limit does not cost the whole text.
  const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip, static_cast<int>(n - skip), nullptr, 0);
  if (units <= 0) return text;
  text.resize(static_cast<size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip, static_cast<int>(n - skip), text.data(), units);
  return text;
}

// Steps over white space, processing instructions, comments and a document type declaration, then
// returns the first element's name with its prefix, such as r:list. The result is empty when
// something else comes first or when the text ends inside one of these parts.
std::wstring GVImportDataXML::RootElementName(const std::wstring& text) {
  // A string passed by the caller can still begin with the mark; PeekText has already removed it
  // from file data.
  size_t at = text.size() && text[0] == 0xFEFF ? 1 : 0;
  while (at < text.size()) {
    if (iswspace(text[at])) {
      ++at;
    } else if (text.compare(at, 2, L"<?") == 0) {
      const size_t end = text.find(L"?>", at + 2);
      if (end == std::wstring::npos) return {};
      at = end + 2;
    } else if (text.compare(at, 4, L"<!--") == 0) {
      const size_t end = text.find(L"-->", at + 4);
      if (end == std::wstring::npos) return {};
      at = end + 3;
    } else if (text.compare(at, 2, L"<!") == 0) {
      // A document type declaration, its internal subset in brackets.
      int depth = 0;
      // Brackets are counted so that a closing angle bracket inside the internal subset does not
      // end the declaration; only one at depth 0 does.
      for (at += 2; at < text.size() && (depth > 0 || text[at] != L'>'); ++at)
        depth += text[at] == L'[' ? 1 : text[at] == L']' ? -1 : 0;
      if (at >= text.size()) return {};
      ++at;
    } else if (text[at] == L'<') {
      size_t end = at + 1;
      while (end < text.size() && !iswspace(text[end]) && text[end] != L'/' && text[end] != L'>') ++end;
      // A name that runs to the end of the text may have been cut by the peek limit, so it counts
      // as not found rather than being compared in part.
      return end < text.size() ? text.substr(at + 1, end - at - 1) : std::wstring();
    } else {
      return {};
    }
  }
  return {};
}

// Without an import template, an export of the report reads back through the template
// it was written with: the current export template when it marks its detail band, else
// for a grouped report the default one. Either is used only when the data's document
// element is the template's; other data goes to the columns in order.
int GVImportDataXML::FindExportTemplate(IKcString** xml) {
  // Returns 1 with a reference in xml, or 0 to fall back on reading the columns in order. It
  // reports nothing, since finding no template here is a normal outcome.
  if (!instance_ || !instance_->rowData) return 0;
  const std::wstring start = DataStart();
  const std::wstring root = RootElementName(start);
  if (root.empty()) return 0;
  std::wstring text;
  if (IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance_)) {
    const std::wstring own = TextOf(current->GetXml());
    // A current template that lacks the band mark or has another document element ends the search;
    // the default template is not tried in its place.
    if (own.find(L"__kxband") == std::wstring::npos || RootElementName(own) != root) return 0;
    text = own;
  } else if (instance_->groups && start.find(L"<" + root + L"_row") != std::wstring::npos) {
    // The default template is built with the data's own root name, so the roots agree by
    // construction. What ties the data to it is the element named after the root with "_row"
    // appended, which must occur in the part that was peeked.
    text = GVXMLDefaultTemplateText(instance_, root, L"1.0");
  } else {
    return 0;
  }
  // The holder goes away with this function, so the caller gets a reference of its own, which
  // Close releases through templateXml_.
  CKX_String holder(text.c_str());
  *xml = holder.GetObject();
  if (!*xml) return 0;
  (*xml)->AddRef();
  return 1;
}

// Returns 1 with a referenced template, 0 for none, or an error code that has already been
// reported. SetupMapping relies on the sign to tell an error from a mode.
int GVImportDataXML::FindTemplate(IKcString** xml) {
  *xml = nullptr;
  CGV_ImportDataXMLTemplateList* settings = instance_ ? gvImportXmlList(instance_, 0) : nullptr;
  const wchar_t* name = settings && settings->UseTemplateAttribute()
                            ? gvEvalAttrString(instance_, settings->UseTemplateAttribute())
                            : nullptr;
  // Only an absent or empty name leads to the search for an export template. A name that is given
  // but not found is an error, so a misspelt template does not silently import by column order.
  if (!name || !*name) return FindExportTemplate(xml);
  Trace(kMsgTraceTemplate, name);
  IGV_ImportDataXMLTemplate* first = settings->First();
  // With no import templates defined, the name is looked up starting from the import side of the
  // first export template.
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
  // No reference has been taken yet at this point, so the pointer is cleared before returning;
  // otherwise Close would release a string this reader does not own.
  if (!*xml || TextOf(*xml).empty()) {
    *xml = nullptr;
    ReportError(kMsgNoTemplate, nullptr);
    return GV_IMPORT_TEMPLATE;
  }
  (*xml)->AddRef();
  return 1;
}

// With a template this takes two readers in turn: the first fills mapping_ while the engine parses
// the template, the second reads the data through the entries MatchColumns keeps. Without one, a
// single default reader takes the columns in order. The data itself is parsed later, by Open.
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
    // The requested column range is dropped, because the template's entries decide which columns
    // are filled. instance_ can be used without a test from here on: FindTemplate returns 1 only
    // when there is an instance.
    startColumn_ = 1;
    endColumn_ = importable_;
    mapping_ = KcListCreate(instance_->pool, instance_->subPool);
    if (!mapping_) {
      ReportError(kMsgNoMapping, nullptr);
      return GV_IMPORT_TEMPLATE;
    }
    // The list must be attached before the parse, as it is the parse that fills it.
    reader_->SetMapping(mapping_);
    if (FAILED(engine_->ParseText(templateXml_))) {
      IKcXmlError* error = nullptr;
      engine_->GetError(&error);
      ReportError(kMsgTemplateParse, error);
      if (error) error->Release();
      return GV_IMPORT_TEMPLATE;
    }
    // The import would begin to the right of the last importable column, so nothing could be
    // stored.
    if (importable_ < targetColumn_) {
      ReportError(kMsgBadRange, nullptr);
      return GV_IMPORT_BAD_RANGE;
    }
    // Clears reader_ as well, so a failed creation below does not leave the template reader in
    // place.
    ReleaseInto(reader_);
    if (FAILED(engine_->CreateReader(pool_, sub_, KC_XML_READ_MAPPED, &reader_)) || !reader_) {
      ReportError(kMsgNoDataReader, nullptr);
      return GV_IMPORT_XML_FAILED;
    }
    if (trace_) reader_->AttachTrace(trace_);
    // Has to run before the count is set and the mapping handed over, because it removes the
    // entries that have no usable column.
    const int matched = MatchColumns();
    if (matched == 0) {
      ReportError(kMsgNoMatch, nullptr);
      return GV_IMPORT_TEMPLATE;
    }
    if (FAILED(reader_->SetColumnCount(matched))) {
      ReportError(kMsgCountRefused, nullptr);
      return GV_IMPORT_XML_FAILED;
    }
    reader_->SetMapping(mapping_);
    return 0;
  }
  Trace(kMsgTraceDefault);
  // Only this path uses the requested range, so it is checked here: columns 3 to 2, for example,
  // are refused.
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

// Gives each entry its column number, or -1 for the detail band's mark and -2 for a column an
// earlier entry already has. Entries without a usable column are taken out and freed; the return
// value is how many stay. Needs a non-null instance_ and mapping_.
int GVImportDataXML::MatchColumns() {
  Trace(kMsgTraceMatching);
  const GVTableData* data = instance_->rowData;
  const int columns = data ? data->ColumnCount() : 0;
  // Column numbers start at 1, so the extra element lets them index the vector directly.
  std::vector<char> taken(static_cast<size_t>(columns) + 1, 0);
  int count = 0;
  auto* entry = static_cast<KcXmlMapEntry*>(KcListFirst(mapping_));
  while (entry) {
    int named = 0;  // the column the entry's text names, also when it is taken
    if (entry->source && wcscmp(entry->source, L"__kxband") == 0) {
      entry->number = -1;
    } else {
      // An export template's "~t" expression that is a column's name reads into it.
      const wchar_t* wanted =
          entry->column && wcsncmp(entry->column, L"~t", 2) == 0 ? entry->column + 2 : entry->column;
      // Names are compared exactly, including case. An entry of "~tAmount" looks for a column
      // called Amount. If two entries name column 3, the first keeps 3; the second gets -2, while
      // named stays 3 so the trace can still tell which column was taken.
      for (int c = 1; c <= columns; ++c) {
        if (!gvIsImportableColumn(data, c) || !data->columns[c].name || !wanted ||
            wcscmp(data->columns[c].name, wanted) != 0)
          continue;
        named = c;
        entry->number = static_cast<int16_t>(taken[static_cast<size_t>(c)] ? -2 : c);
        break;
      }
      // A template of the export names the column control, which may differ from its column.
      GVGobRecord* control = !named && wanted ? GVXMLFindControl(instance_, wanted) : nullptr;
      // The kind is tested before the cast, as only a column control has a column number; 0 means
      // no column, and the range test below rejects it.
      const int c =
          control && control->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber : 0;
      if (c >= 1 && c <= columns && gvIsImportableColumn(data, c)) {
        named = c;
        entry->number = static_cast<int16_t>(taken[static_cast<size_t>(c)] ? -2 : c);
      }
    }
    if (entry->kind == 1) Trace(kMsgTraceEntryLabel, Cut(entry->label, 256).c_str());
    else Trace(kMsgTraceEntry, Cut(entry->label, 256).c_str(), Cut(entry->source, 128).c_str());
    // A matched column left of the target column is dropped too: with target column 4, an entry
    // for column 2 goes and is traced as unmatched. Since taken is set only for entries that stay,
    // such an entry does not block its column.
    if (entry->number < 1 || entry->number < targetColumn_) {
      if (entry->number == -2) Trace(kMsgTraceTaken, named, data->columns[named].name);
      else if (entry->number == -1) Trace(kMsgTraceBand);
      else Trace(kMsgTraceUnmatched, entry->column ? entry->column : L"");
      // The entry leaves the list before it is freed, so the list does not keep a pointer to
      // released memory.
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

// Frees the entries before the list that points to them. The walk asks the list for the next entry
// and does not touch the one just freed.
void GVImportDataXML::FreeMapping() {
  if (!mapping_) return;
  for (auto* entry = static_cast<KcXmlMapEntry*>(KcListFirst(mapping_)); entry;
       entry = static_cast<KcXmlMapEntry*>(KcListNext(mapping_)))
    FreeEntry(pool_, entry);
  KcListDestroy(mapping_);
  mapping_ = nullptr;
}

// current_ is cleared first because it points into values that last only as long as the reader.
// The objects are then released in reverse order of dependence, the reader before the engine and
// the service last.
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

// In template mode the value itself carries its column, and newRow tells the caller that it starts
// another row. The value is only looked at; ReadField or BorrowField moves on. Without a template
// the base class counts the columns.
int GVImportDataXML::NextTargetColumn(int16_t* column) {
  if (!templateMode_) return GVImportData::NextTargetColumn(column);
  if (!current_) return GV_IMPORT_END;
  *column = current_->column;
  return current_->newRow ? GV_IMPORT_NEW_ROW : 0;
}

// Copies the current value into the pool, then steps to the next one. A null text pointer just
// skips the value, and a value without text returns 0 with a null pointer. When memory runs out
// the position does not move.
int GVImportDataXML::ReadField(wchar_t** text) {
  if (text) *text = nullptr;
  if (!current_) return GV_IMPORT_NO_FIELD;
  if (text && current_->text) {
    *text = KcPoolStrDup(pool_, current_->text, sub_);
    if (!*text) return GV_IMPORT_NO_MEMORY;
  }
  const KcXmlValue* next = nullptr;
  // Tests for S_OK rather than for success, so a code such as S_FALSE also ends the row's values.
  current_ = reader_ && reader_->NextValue(&next) == S_OK ? next : nullptr;
  return 0;
}

// Like ReadField but without the allocation: copy is null, so the caller has nothing to free, and
// the text must not be used after Close.
int GVImportDataXML::BorrowField(const wchar_t** text, wchar_t** copy) {
  // The engine keeps every value's text until it is released with the reader (Close).
  *copy = nullptr;
  *text = nullptr;
  if (!current_) return GV_IMPORT_NO_FIELD;
  *text = current_->text;
  const KcXmlValue* next = nullptr;
  current_ = reader_ && reader_->NextValue(&next) == S_OK ? next : nullptr;
  return 0;
}

// Makes the row's first value the current one. At the end current_ is cleared, so a later
// ReadField reports no field instead of returning an old value.
int GVImportDataXML::NextLine() {
  const KcXmlValue* first = nullptr;
  if (!reader_ || reader_->NextRow(&first) != S_OK) {
    current_ = nullptr;
    return GV_IMPORT_END;
  }
  current_ = first;
  return 0;
}

// Mapped values name their own columns, so there are no leading columns to pass over in template
// mode.
int GVImportDataXML::SkipColumns() { return templateMode_ ? 0 : GVImportData::SkipColumns(); }

// The first call reaches row 1 and each turn of the loop goes one further: a start row of 3 makes
// two turns and stops on row 3, while 0 or 1 makes none.
int GVImportDataXML::SkipToStartRow() {
  int result = NextLine();
  for (int32_t row = 1; result == 0 && row < startRow_; ++row) {
    // Steps past one value of the row being skipped. A row without values answers
    // GV_IMPORT_NO_FIELD, which is turned into 0 so that an empty row does not stop the skipping.
    result = ReadField(nullptr);
    if (result == GV_IMPORT_NO_FIELD) result = 0;
    if (result == 0) result = NextLine();
  }
  return result;
}
