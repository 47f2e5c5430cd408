// The XHTML page's client script: the control script at the start of the page (library
// sections, submit form, control creation, regional formats, client columns and their
// controls' definitions) and the row script at its end (rows, control state, context and
// completion). Each is a script element of the page, inline or in its companion file.
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/band_record.h"
#include "expr/attr_eval.h"
#include "expr/deps.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "html/client_rows.h"
#include "html/control_styles.h"
#include "html/regional_formats.h"
#include "html/script_library.h"
#include "html/script_translator.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/settings/settings_records.h"
#include "rowdata/code_tables.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "xhtml/css_writer.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"

namespace {

constexpr uint16_t kHiddenFromClient = 0x2000;

std::wstring TextOf(const GVTextBuffer& buffer) { return buffer.text ? std::wstring(buffer.text, buffer.length) : L""; }

std::wstring ScriptEscaped(const wchar_t* text) {
  GVTextBuffer out = {};
  GVXHTML10::AppendScriptEscaped(&out, text ? text : L"");
  std::wstring result = TextOf(out);
  KcTextBufFree(&out);
  return result;
}

std::wstring Quoted(const wchar_t* text) { return L"\"" + ScriptEscaped(text) + L"\""; }

int32_t RowsOf(const GVDataBuffer* buffer) { return buffer ? buffer->rowCount : 0; }

bool IsTree(const GVInstance* instance) {
  return instance && (instance->presentationStyle == 8 || instance->presentationStyle == 9);
}

// The formatter, its kind and default format of a column type.
struct ColumnFormatter {
  const wchar_t* function;
  const wchar_t* kind;
  const wchar_t* defaultFormat;
  bool generalCheck;
  int expected = GV_XLATE_TEXT;  // a computed field's expected client type
};

ColumnFormatter FormatterOf(int type) {
  switch (type) {
    case GV_COL_NUMBER:
    case GV_COL_DECIMAL:
    case GV_COL_REAL:
      return {L"GV_FormatNumber", L"6", nullptr, false};
    case GV_COL_DATETIME:
    case GV_COL_TIMESTAMP:
      return {L"GV_FormatDate", L"5", L"[SHORTDATE] [TIME]", false};
    case GV_COL_DATE:
      return {L"GV_FormatDate", L"3", L"[SHORTDATE]", false};
    case GV_COL_TIME:
      return {L"GV_FormatDate", L"4", L"[TIME]", false};
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return {L"GV_FormatNumber", L"2", nullptr, true};
    default:
      return {L"GV_FormatString", L"1", nullptr, true};
  }
}

// A computed field's formatter by the result type of its expression.
ColumnFormatter ComputeFormatterOf(uint16_t resultType) {
  switch (resultType) {
    case 34:
      return {L"GV_FormatString", L"0", nullptr, true, GV_XLATE_BOOLEAN};
    case 35:
    case 299:
      return {L"GV_FormatNumber", L"2", nullptr, true, GV_XLATE_NUMBER};
    case 37:
    case 42:
      return {L"GV_FormatString", L"1", nullptr, false, GV_XLATE_TEXT};
    case 39:
      return {L"GV_FormatDate", L"5", L"[SHORTDATE]", false, GV_XLATE_DATETIME};
    case 40:
      return {L"GV_FormatDate", L"5", L"[TIME]", false, GV_XLATE_DATETIME};
    case 41:
      return {L"GV_FormatDate", L"5", L"[SHORTDATE] [TIME]", false, GV_XLATE_DATETIME};
    default:
      return {nullptr, nullptr, nullptr, false, GV_XLATE_TEXT};
  }
}

// The result type of a computed field's value: its typed code, or for a value whose type
// follows its expression the code of the expression's class.
uint16_t ComputeResultType(const GVExprNode* expression) {
  if (!expression) return 0;
  if (expression->code != GV_ATTR_ANY && expression->code != 247) return expression->code;
  const GVExprNode* tree = gvAttrValue(expression)->tree;
  switch (tree ? gvExprResultType(tree) : GV_CLASS_NONE) {
    case GV_CLASS_STRING:
      return GV_ATTR_TEXT;
    case GV_CLASS_NUMBER:
      return GV_ATTR_NUMBER;
    case GV_CLASS_DECIMAL:
      return GV_ATTR_DECIMAL;
    case GV_CLASS_BOOLEAN:
      return GV_ATTR_BOOLEAN;
    case GV_CLASS_TIME:
      return GV_ATTR_TIME;
    case GV_CLASS_DATE:
      return GV_ATTR_DATETIME;
    default:
      return expression->code;
  }
}

// A format that ends as "null": the default in quotes, and "[general]" under the check.
std::wstring WithDefault(std::wstring format, const ColumnFormatter& formatter) {
  if (format == L"null" && formatter.defaultFormat) format = Quoted(formatter.defaultFormat);
  if (formatter.generalCheck && _wcsicmp(format.c_str(), L"\"[general]\"") == 0) format = L"null";
  return format;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* start) {
  const size_t n = wcslen(start);
  return text.size() >= n && _wcsnicmp(text.c_str(), start, n) == 0;
}

bool HoldsNoCase(const std::wstring& text, const wchar_t* part) {
  std::wstring a = text, b = part;
  std::transform(a.begin(), a.end(), a.begin(), ::towlower);
  std::transform(b.begin(), b.end(), b.begin(), ::towlower);
  return a.find(b) != std::wstring::npos;
}

// The bands whose controls the client defines: the detail band first, then the headers, the
// groups' headers and trailers, the summary, the footer, the background and the foreground.
std::vector<GVBandRecord*> ClientBands(GVInstance* instance) {
  std::vector<GVBandRecord*> bands;
  if (!instance) return bands;
  auto add = [&](GVBandRecord* band) {
    if (band && std::find(bands.begin(), bands.end(), band) == bands.end()) bands.push_back(band);
  };
  add(instance->detailBand);
  for (GVBandRecord* header = instance->headerBands; header; header = header->next) add(header);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) add(&group->header);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) add(&group->trailer);
  add(instance->summaryBand);
  add(instance->footerBand);
  add(instance->backgroundBand);
  add(instance->foregroundBand);
  return bands;
}

// The controls that show column `column` on the client: its column controls and the computed
// fields whose values read it, band by band in painting order.
std::vector<GVGobRecord*> ClientControlsOf(GVInstance* instance, int32_t column) {
  std::vector<GVGobRecord*> controls;
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return controls;
  auto readsColumn = [&](GVGobRecord* gob) {
    for (GVExprDependency* entry = gvColumnDependencies(data, column); entry; entry = entry->next)
      if (entry->gob == gob) return true;
    return false;
  };
  for (GVBandRecord* band : ClientBands(instance))
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind == GV_GOB_COLUMN && reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber == column)
        controls.push_back(gob);
      else if (gob->kind == GV_GOB_COMPUTE && readsColumn(gob)) controls.push_back(gob);
    }
  return controls;
}

}  // namespace

std::wstring gvXHTMLRegionalEditMask(const std::wstring& editFormat, uint32_t localeId) {
  return gvXHTMLRegionalEditMask(GVRegionalFormats(localeId), editFormat);
}

std::wstring gvXHTMLRegionalEditMask(const GVRegionalFormats& regional, const std::wstring& editFormat) {
  if (editFormat.empty() || editFormat[0] != L'"') return editFormat;  // a function or "null"
  if (StartsWithNoCase(editFormat, L"\"[currency")) {
    // The format's quotes hold no escapes the mask builder would misread: it reads the
    // digit count between the first parentheses.
    wchar_t mask[128] = {}, symbol[16] = {};
    regional.BuildCurrencyMask(editFormat.c_str() + 1, mask, 128, symbol, 16, nullptr);
    return Quoted(mask);
  }
  wchar_t date[100] = {}, time[100] = {};
  const bool holdsDate = HoldsNoCase(editFormat, L"[date]") || HoldsNoCase(editFormat, L"[shortdate]");
  const bool holdsTime = HoldsNoCase(editFormat, L"[time]");
  if (holdsDate && holdsTime) {
    regional.GetMaskDateFormat(date, 100);
    regional.GetPageTimeFormat(time, 100);
    return Quoted((std::wstring(date) + L" " + time).c_str());
  }
  if (_wcsicmp(editFormat.c_str(), L"\"[date]\"") == 0 || _wcsicmp(editFormat.c_str(), L"\"[shortdate]\"") == 0) {
    regional.GetMaskDateFormat(date, 100);
    return Quoted(date);
  }
  if (_wcsicmp(editFormat.c_str(), L"\"[time]\"") == 0) {
    regional.GetPageTimeFormat(time, 100);
    return Quoted(time);
  }
  return editFormat;
}

void GVXHTMLRenderer::Expand(const wchar_t* section, GVTextBuffer* out) {
  if (templateArgs_ && out) expansions_.Expand(&expander_, section, out, templateArgs_.get());
}

bool GVXHTMLRenderer::IncludeLibrary(const wchar_t* reference) {
  if (!reference || !*reference || !args_ || !args_->writer) return false;
  wchar_t url[2048];
  if (args_->ResolveResource(reference, url, 2048) != 0) return false;
  if (includedLibraries_.insert(url).second && args_->writer->BeginScript(L"text/javascript", url, nullptr) >= 0) {
    GVXmlRef<IKcXmlNode> script(args_->writer->LastElement());
    if (script) script->AddRef();
    args_->writer->EndScript(nullptr);
    if (AsText()) args_->writer->MoveToRawText(script.get());
  }
  return true;
}

void GVXHTMLRenderer::WriteSectionIfNeeded(GVTextBuffer* buffer, const wchar_t* section) {
  if (!section || !*section || !writtenSections_.insert(section).second || !args_) return;
  const wchar_t* library = nullptr;
  switch (gvScriptSectionGroup(section)) {
    case 0:
      library = args_->commonJSFile;
      break;
    case 1:
      library = args_->dateJSFile;
      break;
    case 2:
      library = args_->numberJSFile;
      break;
    case 3:
      library = args_->stringJSFile;
      break;
    default:
      break;
  }
  if (IncludeLibrary(library)) return;  // the library file holds it
  Expand(section, buffer);
}

void GVXHTMLRenderer::WriteSectionsIfNeeded(GVTextBuffer* buffer, const wchar_t* const* sections) {
  if (templateArgs_) templateArgs_->Init(-1, -1);
  for (; sections && *sections && **sections; ++sections) WriteSectionIfNeeded(buffer, *sections);
}

void GVXHTMLRenderer::WriteExpressionFunction(GVTextBuffer* buffer, const wchar_t* controlName, const wchar_t* kindWord,
                                              GVExprNode* expression, int kind, GVTextBuffer* outName) {
  if (!outName) return;
  KcTextBufClear(outName);
  if (!expression || !buffer || !args_ || !instance_ || !templateArgs_) {
    KcTextBufAppend(outName, L"null", -1);
    return;
  }
  GVExprScriptTranslator translator(instance_, args_->dynamicPage != 0);
  GVExprScriptTranslator::Function function;
  if (!translator.TranslateFunction(kind, expression, buffer, kindWord, controlName, &function)) {
    KcTextBufAppend(outName, L"null", -1);
    return;
  }
  WriteSectionsIfNeeded(buffer, function.sections.data());
  GVExprScriptTranslator::AppendFunctionName(outName, args_->objectName, controlName, kindWord);
  templateArgs_->Init(-1, -1);
  templateArgs_->body = function.body.c_str();
  templateArgs_->string = outName->text;
  Expand(L"ExprFunction", buffer);
}

std::wstring GVXHTMLRenderer::FormatText(GVTextBuffer* buffer, const wchar_t* controlName, const wchar_t* kindWord,
                                         GVExprNode* format) {
  if (!format) return L"null";
  // Only a value with an expression part is a client function; a constant keeps its text
  // (its evaluate mark is only cleared once the value was first evaluated).
  if (format->code != GV_EXPR_LIST && gvAttrValue(format)->tree) {
    GVTextBuffer name = {};
    WriteExpressionFunction(buffer, controlName, kindWord, format, GV_XLATE_TEXT2, &name);
    std::wstring result = TextOf(name);
    KcTextBufFree(&name);
    return result;
  }
  const wchar_t* text = gvAttrKeptText(format);
  return text && *text ? Quoted(text) : L"null";
}

void GVXHTMLRenderer::WriteColumnDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* control) {
  if (!buffer || !control || control->kind != GV_GOB_COLUMN || !args_ || !report_ || !templateArgs_) return;
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount()) return;
  const std::wstring name = control->name ? control->name : L"";
  GVGobState* state = report_->EnsureObjectState(control);
  if (state && (state->flags & GV_GOBSTATE_CLIENT_DEFINED)) {
    templateArgs_->Init(-1, column, name.c_str());
    Expand(L"DependentColumn", buffer);
    return;
  }
  auto* record = reinterpret_cast<GVColumnGobRecord*>(control);
  const uint32_t flags = record->editStyle;
  const uint32_t style = flags & GV_EDIT_STYLE_MASK;
  const ColumnFormatter formatter = FormatterOf(data->columns[column].type);
  std::wstring edit = L"null", display = L"null";
  const wchar_t* function = L"null";
  if (args_->clientFormatting) {
    if (style == GV_EDIT_STYLE_EDITMASK && record->editSettings) {
      const auto* mask = static_cast<const GVEditMaskSettings*>(record->editSettings);
      edit = FormatText(buffer, name.c_str(), L"editformat", mask->mask);
    } else if (style == GV_EDIT_STYLE_EDIT && record->editSettings) {
      const auto* own = static_cast<const GVEditSettings*>(record->editSettings);
      edit = FormatText(buffer, name.c_str(), L"editformat", own->format);
    }
    edit = WithDefault(edit, formatter);
    if (style == GV_EDIT_STYLE_EDITMASK && report_->HasResourceLocator())
      edit = gvXHTMLRegionalEditMask(edit, instance_->localeId);
    const bool maskDisplay = style == GV_EDIT_STYLE_EDITMASK && !(flags & 0x4000000u);
    display =
        maskDisplay ? edit : WithDefault(FormatText(buffer, name.c_str(), L"dispformat", record->format), formatter);
    if (edit != L"null" || display != L"null") {
      function = formatter.function;
      WriteSectionIfNeeded(buffer, function);
    }
  }
  int32_t id = 0, level = 0;
  GetBandInfo(control->band, &id, &level);
  templateArgs_->Init(-1, column, name.c_str());
  templateArgs_->numbers[0] = record->rowInDetail;
  templateArgs_->numbers[1] = id;
  templateArgs_->numbers[2] = level;
  templateArgs_->string = function;
  templateArgs_->displayFormat = display.c_str();
  templateArgs_->editFormat = edit.c_str();
  templateArgs_->booleans[0] = gvEditStyleRequired(flags);
  if (style == GV_EDIT_STYLE_EDIT) {
    const auto* own = static_cast<const GVEditSettings*>(record->editSettings);
    templateArgs_->autoSelect = (flags & 0x20000000u) ? 1 : 0;
    templateArgs_->booleans[1] = (flags & 0x100000u) ? 1 : 0;
    templateArgs_->booleans[2] = own && own->focusRectangle ? 1 : 0;
    templateArgs_->booleans[3] = 0;
  } else if (style == GV_EDIT_STYLE_EDITMASK) {
    templateArgs_->autoSelect = 1;
    templateArgs_->booleans[2] = (flags & 0x20000000u) ? 1 : 0;  // spins
    templateArgs_->booleans[3] = (flags & 0x2000000u) ? 1 : 0;   // drops a calendar down
  } else if (style == GV_EDIT_STYLE_DDDW) {
    templateArgs_->booleans[1] = (flags & 0x800000u) ? 1 : 0;
  }
  Expand(L"DefineColumnGob", buffer);
  if (style == GV_EDIT_STYLE_EDITMASK && report_->HasResourceLocator()) {
    templateArgs_->Init(-1, column, name.c_str());
    // The section quotes the mask itself: a quoted format goes in without its quotes.
    const std::wstring mask =
        edit.size() >= 2 && edit.front() == L'"' && edit.back() == L'"' ? edit.substr(1, edit.size() - 2) : edit;
    templateArgs_->string = formatter.kind;
    templateArgs_->editFormat = mask.c_str();
    Expand(L"EditmaskFunctions", buffer);
  }
  GVCodeTable* table =
      style == GV_EDIT_STYLE_EDIT && (flags & 0x800000u) ? gvBuildValueList(instance_, column) : nullptr;
  if (table) {
    WriteSectionIfNeeded(buffer, L"GV_ShowCodeTableDisplayValue");
    for (int16_t i = 0; i < table->count; ++i) {
      const std::wstring shown = ScriptEscaped(table->entries[i].display);
      const std::wstring stored = ScriptEscaped(table->entries[i].data);
      templateArgs_->Init(-1, column, name.c_str());
      templateArgs_->numbers[0] = i;
      templateArgs_->displayFormat = shown.c_str();
      templateArgs_->editFormat = stored.c_str();
      Expand(L"ColumnClassDisplayAndDataValues", buffer);
    }
    templateArgs_->Init(-1, column, name.c_str());
    templateArgs_->displayFormat = (flags & 0x400000u) ? L"GV_IsValidDisplayOrDataValue" : L"null";
    Expand(L"CodeTableFunctions", buffer);
  }
  if (state) state->flags |= GV_GOBSTATE_CLIENT_DEFINED;
}

void GVXHTMLRenderer::WriteComputeDefinition(GVTextBuffer* buffer, int32_t column, GVGobRecord* compute) {
  if (!buffer || !compute || compute->kind != GV_GOB_COMPUTE || !args_ || !report_ || !templateArgs_) return;
  if (!args_->clientComputedFields) return;
  const std::wstring name = compute->name ? compute->name : L"";
  GVGobState* state = report_->EnsureObjectState(compute);
  if (state && (state->flags & GV_GOBSTATE_CLIENT_DEFINED)) {
    templateArgs_->Init(-1, column, name.c_str());
    Expand(L"DependentCompute", buffer);
    KcTextBufAppend(buffer, L"\r\n", 2);
    return;
  }
  auto* field = reinterpret_cast<GVComputeGobRecord*>(compute);
  const ColumnFormatter formatter = ComputeFormatterOf(ComputeResultType(field->expression));
  GVTextBuffer functionName = {};
  WriteExpressionFunction(buffer, name.c_str(), L"compute", field->expression, formatter.expected, &functionName);
  const std::wstring function = TextOf(functionName);
  KcTextBufFree(&functionName);
  // Without its function the client has nothing to compute: the field stays text.
  if (function == L"null") return;
  std::wstring format = L"null";
  const wchar_t* formatFunction = L"null";
  if (function != L"null" && args_->clientFormatting) {
    format = WithDefault(FormatText(buffer, name.c_str(), L"dispformat", field->format), formatter);
    if (format != L"null" && formatter.function) {
      formatFunction = formatter.function;
      WriteSectionIfNeeded(buffer, formatFunction);
    }
  }
  int32_t id = 0, level = 0;
  GetBandInfo(compute->band, &id, &level);
  templateArgs_->Init(-1, -1, name.c_str());
  templateArgs_->numbers[1] = id;
  templateArgs_->numbers[2] = level;
  templateArgs_->body = function.c_str();
  templateArgs_->displayFormat = format.c_str();
  templateArgs_->string = formatFunction;
  Expand(L"DefineComputeGob", buffer);
  KcTextBufAppend(buffer, L"\r\n", 2);
  if (state) state->flags |= GV_GOBSTATE_CLIENT_DEFINED;
  // The field is computed again when the column it was defined for changes; one without
  // a client function keeps the value the page was written with.
  if (function != L"null" && column > 0) {
    templateArgs_->Init(-1, column, name.c_str());
    Expand(L"DependentCompute", buffer);
  }
}

void GVXHTMLRenderer::WriteColumnCreation(GVTextBuffer* buffer, int32_t column, const void* columnEntry) {
  const auto* entry = static_cast<const GVColumnEntry*>(columnEntry);
  if (!buffer || !entry || !entry->name || !*entry->name || !instance_ || !templateArgs_) return;
  if ((entry->flags & kHiddenFromClient) || gvColumnKeptFromClient(instance_, column)) return;
  KcTextBufClear(buffer);
  const GVClientColumnType* type = gvClientColumnType(entry->type);
  for (const wchar_t* section : type->sections)
    if (section) WriteSectionIfNeeded(buffer, section);
  GVTextBuffer validate = {}, message = {};
  WriteExpressionFunction(buffer, entry->name, L"validate", entry->validation, GV_XLATE_BOOLEAN, &validate);
  WriteExpressionFunction(buffer, entry->name, L"validateMsg", entry->validationMessage, GV_XLATE_TEXT, &message);
  // The controls that show the column: column controls and computed fields of every band.
  const std::vector<GVGobRecord*> controls = ClientControlsOf(instance_, column);
  std::wstring shown;
  for (GVGobRecord* control : controls)
    if (control->kind == GV_GOB_COLUMN) {
      if (control->name) shown = std::wstring(control->name).substr(0, 388);
      break;
    }
  templateArgs_->Init(-1, column);
  Expand(L"ColumnCreation", buffer);
  gvAppendColumnCreationCall(buffer, entry->name, type, validate.text, message.text,
                             shown.empty() ? nullptr : shown.c_str());
  KcTextBufFree(&validate);
  KcTextBufFree(&message);
  for (GVGobRecord* control : controls) {
    if (control->kind == GV_GOB_COLUMN) WriteColumnDefinition(buffer, column, control);
    else WriteComputeDefinition(buffer, column, control);
  }
}

void GVXHTMLRenderer::WriteScriptElement(const wchar_t* id, std::wstring_view body, const std::wstring& url,
                                         const std::wstring& path, bool writeFile) {
  GVXHTML10* writer = args_->writer;
  const bool inFile = !url.empty() && !path.empty();
  if (writer->BeginScript(L"text/javascript", inFile ? url.c_str() : nullptr, id) < 0) return;
  GVXmlRef<IKcXmlNode> script(writer->LastElement());
  if (script) script->AddRef();
  writer->EndScript(inFile ? nullptr : body.data());
  if (AsText()) writer->MoveToRawText(script.get());
  if (!inFile) return;
  if (!writeFile) return;
  GVCompanionFile file(path.c_str());
  bool written = file.Open();
  // The script goes out in UTF-8 a piece at a time, a piece never ending inside a
  // surrogate pair: a large script's bytes are never all in memory.
  constexpr size_t kPiece = 16384;
  std::string bytes(written && !body.empty() ? kPiece * 3 : 0, '\0');
  for (size_t at = 0; written && at < body.size();) {
    size_t count = std::min(kPiece, body.size() - at);
    if (at + count < body.size() && IS_HIGH_SURROGATE(body[at + count - 1])) --count;
    const int made = WideCharToMultiByte(CP_UTF8, 0, body.data() + at, static_cast<int>(count), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
    written = made > 0 && file.Write(bytes.data(), static_cast<size_t>(made));
    at += count;
  }
  written = file.Close() && written;
  if (!written) writer->ReportError(GV_XHTML_MSG_SCRIPT_FILE, E_FAIL);
}

bool GVXHTMLRenderer::DefersControlScript() const {
  if (!args_ || !args_->xslMode || !instance_ || !report_ || !report_->ScriptSink()) return false;
  return instance_->presentationStyle == GV_PRESENTATION_TREE ||
         (instance_->presentationStyle == GV_PRESENTATION_GRID_TREE && !args_->firstGeneration);
}

void GVXHTMLRenderer::WritePageScript() {
  controlScript_.clear();
  scriptsDeferred_ = false;
  if (!args_ || !args_->writer || !instance_ || !templateArgs_ || args_->documentsOnly) return;
  GVXHTML10* writer = args_->writer;
  const GVTableData* data = instance_->rowData;
  if (args_->pagingState && args_->pagingState->pageCallbackRendering) {
    // The page already holds the date library when the client binds a date or time column.
    for (int column = 1; data && (args_->inputForm || args_->clientScriptable) && column < data->slotsPerRow;
         ++column) {
      const int type = data->columns[column].type;
      if (type >= GV_COL_DATETIME && type <= GV_COL_TIMESTAMP && data->columns[column].boundControl) {
        writtenSections_.insert(L"DatetimeManagement");
        break;
      }
    }
    return;
  }
  // Every control is defined again on a new page.
  for (GVBandRecord* band : report_ ? ClientBands(instance_) : std::vector<GVBandRecord*>())
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN && gob->kind != GV_GOB_COMPUTE) continue;
      if (GVGobState* state = report_->EnsureObjectState(gob)) state->flags &= ~GV_GOBSTATE_CLIENT_DEFINED;
    }
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  GVTextBuffer script = {};
  templateArgs_->Init(-1, -1);
  IncludeLibrary(args_->userJSFile);
  if (!args_->nested && !IncludeLibrary(args_->commonJSFile)) {
    // The nested children's client objects are made by this page's library: a page holding
    // nested reports (which is never an input form itself) has the parts of input forms and
    // scriptable pages too.
    GVScriptSwitches switches;
    gvFillScriptSwitches(&switches, args_);
    switches.inputForm = switches.clientScriptable = 1;
    GVHTMLTemplateArgs withChildren(&switches);
    withChildren.Init(-1, -1);
    GVHTMLTemplateArgs* library = (instance_->modeFlags & GV_MODE_HAS_NESTED) ? &withChildren : templateArgs_.get();
    for (const wchar_t* section : {L"CommonClassHeader", L"CommonClass"})
      expansions_.Expand(&expander_, section, &script, library);
  }
  writtenSections_.insert(L"CommonClass");

  // The submit form the client posts its action and context through.
  if (!args_->fourGLWeb && !args_->nested) {
    GVEvalRowScope row(instance_, currentRow_ > 0 ? currentRow_ : 0);
    const auto* selfLink = static_cast<const GVNamedExprList*>(args_->selfLink);
    const wchar_t* action = selfLink && selfLink->first ? gvEvalAttrString(instance_, selfLink->first) : nullptr;
    const std::wstring target = action && *action ? action : L"****** ERROR NO SELF LINK SPECIFIED! ******";
    if (writer->BeginForm((object + L"_submitForm").c_str(), L"post", target.c_str(), nullptr) >= 0) {
      GVXmlRef<IKcXmlNode> form(writer->LastElement());
      if (form) form->AddRef();
      for (uint16_t i = 0; selfLink && i < selfLink->count; ++i) {
        const GVNamedExpr& argument = selfLink->entries[i];
        const wchar_t* value = argument.value ? gvEvalAttrString(instance_, argument.value) : nullptr;
        GVTextBuffer encoded = {};
        if (args_->encodeSelfLinkArgs) GVXHTML10::AppendUrlEncoded(&encoded, value ? value : L"");
        else KcTextBufAppend(&encoded, value ? value : L"", -1);
        writer->HiddenField(argument.name ? argument.name : L"", encoded.text ? encoded.text : L"", nullptr, nullptr);
        KcTextBufFree(&encoded);
      }
      writer->HiddenField((object + L"_action").c_str(), L"none", nullptr, nullptr);
      writer->HiddenField((object + L"_context").c_str(), L"", nullptr, nullptr);
      writer->EndForm();
      if (AsText()) writer->MoveToRawText(form.get());
    }
  }
  templateArgs_->Init(-1, -1);
  Expand(L"ControlCreation", &script);
  // The page's element ids begin with the client name, which differs from the object's
  // name for an unnamed report ("webGV2_total_0" on the page of "webGV").
  const std::wstring client = object + L".clientName = \"" + ScriptEscaped(args_->clientName.c_str()) + L"\";\r\n";
  KcTextBufAppend(&script, client.c_str(), static_cast<int>(client.size()));
  if (report_ && report_->HasResourceLocator()) {
    const std::wstring line = object + L".oKXNETData = null;\r\n";
    KcTextBufAppend(&script, line.c_str(), static_cast<int>(line.size()));
  }
  gvExpandIntlFormatSections(
      instance_, templateArgs_.get(), [](const wchar_t* text) { return ScriptEscaped(text); },
      [&](const wchar_t* section) { Expand(section, &script); });
  GVTextBuffer scratch = {};
  WriteSectionIfNeeded(&scratch, L"GV_RightTrim");
  if (scratch.text) KcTextBufAppend(&script, scratch.text, scratch.length);
  if ((args_->inputForm || args_->clientScriptable) && data) {
    for (int column = 1; column < data->slotsPerRow; ++column) {
      KcTextBufClear(&scratch);
      WriteColumnCreation(&scratch, column, &data->columns[column]);
      if (scratch.text) KcTextBufAppend(&script, scratch.text, scratch.length);
    }
  }
  KcTextBufFree(&scratch);
  controlScript_ = TextOf(script);
  KcTextBufFree(&script);
  // A tree page whose scripts go to the host's sink gives them as one body once its rows
  // are known: the row script writes both inline.
  if (DefersControlScript()) {
    scriptsDeferred_ = true;
    return;
  }
  // Every parent row writes its nested child with a client object of its own, which the
  // child's companion files, named after its report, could hold for one row only.
  if (args_->useResourceLocator || args_->nested) WriteScriptElement(nullptr, controlScript_, L"", L"", false);
  else
    WriteScriptElement(nullptr, controlScript_, args_->controlScriptUrl, args_->controlScriptPath,
                       args_->firstGeneration != 0);
}

void GVXHTMLRenderer::WriteRowScript() {
  fullRowScript_ = {};
  // Written again, the rows' calls are followed by the new completion alone.
  if (rowScriptRows_ >= 0 && rowScript_.text && rowScriptRows_ <= rowScript_.length) {
    rowScript_.length = rowScriptRows_;
    rowScript_.text[rowScript_.length] = 0;
  }
  rowScriptRows_ = -1;
  if (!args_ || !args_->writer || !instance_ || !templateArgs_) return;
  // The rows' lines stay where EndRow wrote them; `body` takes what follows them.
  GVTextBuffer body = {};
  const GVTableData* data = instance_->rowData;
  const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  const bool clientSide = args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE;

  // The control's state: row counts, sort, paging and the selection colour.
  wchar_t* sortText = report_ ? gvGridvaleDescribe(report_, L"gridvale.table.sort") : nullptr;
  const std::wstring sort = ScriptEscaped(sortText && sortText[0] != L'?' && sortText[0] != L'!' ? sortText : L"");
  if (sortText) KcPoolFree(instance_->pool, sortText);
  const std::wstring highlight = args_->writer->ColorText(static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT)));
  const wchar_t* paging = L"GV_PAGING_POSTBACK";
  if (args_->xslMode) {
    if (args_->pagingMethod == GV_PAGING_CALLBACK &&
        (!args_->refreshStyleFiles || (args_->state && args_->state->restyle)))
      paging = L"GV_PAGING_CALLBACK";
    else if (clientSide) paging = L"GV_PAGING_XMLCLIENTSIDE";
  } else if (args_->htmlPagingMethod == 1 || (args_->pagingState && args_->pagingState->pageCallbackRendering)) {
    paging = L"GV_PAGING_CALLBACK";
  }
  templateArgs_->Init(-1, -1);
  int32_t primary = data ? RowsOf(data->primary) : 0;
  if (args_->templateRow && primary > 0) --primary;  // the template row
  templateArgs_->numbers[0] = primary;
  templateArgs_->numbers[1] = data ? RowsOf(data->deleted) : 0;
  templateArgs_->numbers[2] = data ? RowsOf(data->filter) : 0;
  const int32_t modified = report_ ? gvReportModifiedCount(report_) : 0;
  templateArgs_->numbers[3] = modified > 0 ? modified : 0;
  templateArgs_->numbers[4] = perDetail;
  templateArgs_->action = sort.c_str();
  templateArgs_->body = L"true";
  templateArgs_->booleans[0] = args_->fourGLWeb;
  templateArgs_->displayFormat = paging;
  templateArgs_->booleans[1] = args_->rowFocusIndicator;
  templateArgs_->string = highlight.c_str();
  BuildTreeList();
  templateArgs_->booleans[2] = IsTree(instance_) && !treeNodes_.empty();
  Expand(L"ControlState", &body);

  templateArgs_->Init(-1, -1);
  templateArgs_->numbers[0] = instance_->presentationStyle;
  templateArgs_->numbers[1] = args_->xslMode ? 2 : 1;
  templateArgs_->booleans[0] = (instance_->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  Expand(L"ControlInfo", &body);
  if (args_->rowFocusIndicator) {
    templateArgs_->Init(-1, -1);
    templateArgs_->numbers[0] = instance_->rowFocusOffset;
    templateArgs_->numbers[1] = 0;
    templateArgs_->booleans[0] = instance_->rowFocusKind == 1;
    Expand(L"RowFocusIndicator", &body);
  }

  // The context goes into the script as an escaped string.
  GVTextBuffer context = {}, escaped = {};
  WriteContext(&context);
  GVXHTML10::AppendScriptEscaped(&escaped, context.text ? context.text : L"");
  templateArgs_->Init(-1, -1);
  templateArgs_->action = escaped.text ? escaped.text : L"";
  Expand(L"AssignContext", &body);
  KcTextBufFree(&escaped);
  KcTextBufFree(&context);

  // A page parsed as XML has no forms as named properties of the document: the client
  // takes them from document.forms and their fields from the form's elements.
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  const std::wstring form = args_->nested ? std::wstring(args_->parentFormName) : object;
  std::wstring forms;
  if (!args_->fourGLWeb) {
    // A nested child posts through its parent's submit form, which a parent without client
    // script (or a child nested in a child) does not have.
    const bool guarded = args_->nested != 0;
    const std::wstring submit = object + L".submitForm";
    const auto field = [&](const wchar_t* name) {
      const std::wstring element = submit + L".elements[\"" + form + name + L"\"]";
      return guarded ? submit + L" ? " + element + L" : null" : element;
    };
    forms = submit + L" = document.forms[\"" + form + L"_submitForm\"]" + (guarded ? L" || null" : L"") + L";\r\n" +
            object + L".contextField = " + field(L"_context") + L";\r\n" + object + L".actionField = " +
            field(L"_action") + L";\r\n";
    KcTextBufAppend(&body, forms.c_str(), static_cast<int>(forms.size()));
  }
  templateArgs_->Init(-1, -1);
  int32_t end = endRow_;
  if (clientSide) end = std::max(end, firstRow_ + args_->pageSize * perDetail);
  templateArgs_->numbers[0] = firstRow_;
  templateArgs_->numbers[1] = end;
  Expand(L"ControlCompletion", &body);
  if (!args_->fourGLWeb) {
    // A nested child's inputs stand in its parent's data form.
    forms = object + L".dataForm = document.forms[\"" + form + L"_dataForm\"]" + (args_->nested ? L" || null" : L"") +
            L";\r\n";
    KcTextBufAppend(&body, forms.c_str(), static_cast<int>(forms.size()));
  }

  // The completion follows the rows' calls in their own buffer.
  const int32_t rows = rowScript_.length;
  const int appended = KcTextBufAppend(&rowScript_, body.text ? body.text : L"", body.length);
  KcTextBufFree(&body);
  if (appended != KC_TEXTBUF_OK) {
    args_->writer->ReportError(GV_XHTML_MSG_CDATA, E_OUTOFMEMORY);
    return;
  }
  rowScriptRows_ = rows;
  fullRowScript_ = std::wstring_view(rowScript_.text ? rowScript_.text : L"", static_cast<size_t>(rowScript_.length));
  // An XSLT page's callback answer carries the row script in its data, and the style pass
  // of client-side paging writes none: their pages have no row script.
  if (args_->xslMode && args_->rowScriptSuppressed) return;
  const std::wstring id = object + L"_rowscript";
  if (scriptsDeferred_) {
    WriteScriptElement(id.c_str(), controlScript_ + std::wstring(fullRowScript_), L"", L"", false);
    return;
  }
  const bool inlineScript = args_->inlineXmlData || args_->useResourceLocator || args_->nested;
  WriteScriptElement(id.c_str(), fullRowScript_, inlineScript ? L"" : args_->rowScriptUrl,
                     inlineScript ? L"" : args_->rowScriptPath, true);
}
