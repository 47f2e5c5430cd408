// The page renderer's client-script operations over the template: expression functions,
// computed-field definitions and the control definitions of a column.
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

#include "control/report_ops.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "model/settings/settings_records.h"
#include "core/gob_record.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/regional_formats.h"
#include "html/script_translator.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_textbuf.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The run-time state bit that marks a control defined on the client on this page.
constexpr uint16_t kClientDefined = 0x0001;

// One row ties a value's result type to the translator kind for its expression, the client
// function that formats it, and the format used when the field has none of its own. A null default
// means the value goes out unformatted in that case.
struct ComputeKind {
  uint16_t resultType;
  int kind;
  const wchar_t* formatFunction;
  const wchar_t* defaultFormat;  // or null
};

// By the result type of the computed field's value.
constexpr ComputeKind kComputeKinds[] = {
    {34, GV_XLATE_BOOLEAN, L"GV_FormatString", nullptr},
    {35, GV_XLATE_NUMBER, L"GV_FormatNumber", nullptr},
    {299, GV_XLATE_NUMBER, L"GV_FormatNumber", nullptr},
    {37, GV_XLATE_TEXT, L"GV_FormatString", nullptr},
    {42, GV_XLATE_TEXT, L"GV_FormatString", nullptr},
    {39, GV_XLATE_DATETIME, L"GV_FormatDate", L"[SHORTDATE]"},
    {40, GV_XLATE_DATETIME, L"GV_FormatDate", L"[TIME]"},
    {41, GV_XLATE_DATETIME, L"GV_FormatDate", L"[SHORTDATE] [TIME]"},
};
// A result type outside the table is formatted as a string.
constexpr ComputeKind kOtherKind = {0, GV_XLATE_TEXT, L"GV_FormatString", nullptr};

// Scans the table in order and falls back to the string kind, so callers need no check. For
// example 40 gives GV_FormatDate with [TIME], while 0, used for a field without an expression,
// gives GV_FormatString. The reference points at constants of this file and stays valid.
const ComputeKind& computeKindOf(uint16_t resultType) {
  for (const ComputeKind& entry : kComputeKinds) {
    if (entry.resultType == resultType) return entry;
  }
  return kOtherKind;
}

// A buffer that does not exist counts as zero rows.
int32_t rowsOf(const GVDataBuffer* buffer) { return buffer ? buffer->rowCount : 0; }

bool isDateTimeColumn(const GVColumnEntry& entry) {
  return entry.type == GV_COL_DATE || entry.type == GV_COL_TIME || entry.type == GV_COL_DATETIME ||
         entry.type == GV_COL_TIMESTAMP;
}

}  // namespace

// Writes the function for one expression to the page and returns its name in outName, or the word
// null when there is no expression or it cannot be translated. Callers compare with that word and
// can also place it in the script as it stands. outName is cleared first, so earlier text in it is
// lost. The shared template arguments are overwritten here, so a caller must fill its own after
// this call.
void GVHTMLRenderer::WriteExpressionFunction(GVTextBuffer* page, const wchar_t* controlName, const wchar_t* kindWord,
                                             GVExprNode* expression, int kind, GVTextBuffer* outName) {
  if (!outName) return;
  KcTextBufClear(outName);
  if (!expression || !page || !genArgs_ || !genArgs_->writer) {
    KcTextBufAppend(outName, L"null", -1);
    return;
  }
  GVExprScriptTranslator translator(instance_, genArgs_->dynamicPage != 0);
  GVExprScriptTranslator::Function function;
  if (!translator.TranslateFunction(kind, expression, page, kindWord, controlName, &function)) {
    KcTextBufAppend(outName, L"null", -1);
    return;
  }
  // The sections the function relies on go to the page ahead of the function itself, if they are
  // needed there.
  WriteSectionsIfNeeded(page, function.sections.data());
  GVExprScriptTranslator::AppendFunctionName(outName, genArgs_->objectName, controlName, kindWord);
  templateArgs_.Init(-1, -1);
  // The arguments only borrow these texts. Both function and outName must stay alive and unchanged
  // until the section is expanded.
  templateArgs_.body = function.body.c_str();
  templateArgs_.string = outName->text;
  genArgs_->writer->ExpandSection(templateText_, L"ExprFunction", &templateArgs_, page);
}

// Defines a computed field on the client once, then links it to the given column. The first call
// for a field writes its function, its format and the definition; a later call for another column
// finds the state bit set and writes only the dependent line. The order on the page matters, as
// the definition names functions written just before it.
void GVHTMLRenderer::WriteComputeDefinition(GVTextBuffer* page, int32_t column, GVGobRecord* compute) {
  if (!page || !compute || compute->kind != GV_GOB_COMPUTE || !genArgs_ || !genArgs_->writer || !report_) return;
  if (!genArgs_->clientComputedFields) return;
  auto* field = reinterpret_cast<GVComputeGobRecord*>(compute);
  const wchar_t* name = compute->name ? compute->name : L"";
  GVGobState* state = report_->EnsureObjectState(compute);
  if (!state) return;
  // The bit is set only after the definition has been expanded. A field whose function came out as
  // null therefore stays unmarked and is tried again for the next column that uses it.
  if (!(state->flags & kClientDefined)) {
    auto* value = reinterpret_cast<GVExprValue*>(field->expression);
    // A field without an expression is looked up with type 0, which gives the string kind.
    const ComputeKind& kind = computeKindOf(value ? value->head.code : 0);
    GVOwnedTextBuffer function;
    WriteExpressionFunction(page, name, L"compute", field->expression, kind.kind, function.get());
    // Without its function the client has nothing to compute: no definition, no dependents.
    if (wcscmp(function.text(), L"null") == 0) return;

    GVOwnedTextBuffer format;
    // Stays null unless a usable format is found below, so the definition names a format function
    // only when there is a format to go with it.
    const wchar_t* formatFunction = L"null";
    if (genArgs_->clientFormatting) {
      auto* display = reinterpret_cast<GVExprValue*>(field->format);
      // A missing format, or one that must be evaluated, goes through the function writer. With no
      // format the name comes back as null, and a date field of type 39 then takes the quoted text
      // "[SHORTDATE]" instead.
      if (!display || display->evaluate) {
        WriteExpressionFunction(page, name, L"dispformat", display ? field->format : nullptr, GV_XLATE_TEXT2,
                                format.get());
        if (wcscmp(format.text(), L"null") == 0 && kind.defaultFormat) {
          KcTextBufClear(format.get());
          KcTextBufAppendChar(format.get(), L'"');
          genArgs_->writer->AppendScriptEscaped(format.get(), kind.defaultFormat);
          KcTextBufAppendChar(format.get(), L'"');
        }
      } else {
        // A constant format needs no function: it goes into the script as a quoted, escaped
        // literal, and a null constant becomes an empty one.
        const wchar_t* constant = display->value.text.constant ? display->value.text.constant : L"";
        KcTextBufAppendChar(format.get(), L'"');
        genArgs_->writer->AppendScriptEscaped(format.get(), constant);
        KcTextBufAppendChar(format.get(), L'"');
      }
      // For boolean, number and text kinds, [general] in any letter case means no formatting. The
      // comparison includes the quotes because the text is already a script literal, so
      // "[General]" on a number becomes null and no format function is named. Date and time kinds
      // keep the text.
      const bool plainKind =
          kind.kind == GV_XLATE_BOOLEAN || kind.kind == GV_XLATE_NUMBER || kind.kind == GV_XLATE_TEXT;
      if (plainKind && _wcsicmp(format.text(), L"\"[general]\"") == 0) {
        KcTextBufClear(format.get());
        KcTextBufAppend(format.get(), L"null", -1);
      }
      if (wcscmp(format.text(), L"null") != 0) {
        formatFunction = kind.formatFunction;
        // The section for the format function is written before the definition that refers to it.
        WriteSectionIfNeeded(page, formatFunction);
      }
    } else {
      KcTextBufAppend(format.get(), L"null", -1);
    }
    int32_t bandId = 0, groupLevel = 0;
    GetControlBandInfo(compute, &bandId, &groupLevel);
    // The arguments are filled only now, because the function writer above uses the same ones. The
    // buffers they point to live to the end of this block, past the expansion.
    templateArgs_.Init(-1, -1, name);
    templateArgs_.numbers[1] = bandId;
    templateArgs_.numbers[2] = groupLevel;
    templateArgs_.body = function.text();
    templateArgs_.displayFormat = format.text();
    templateArgs_.string = formatFunction;
    genArgs_->writer->ExpandSection(templateText_, L"DefineComputeGob", &templateArgs_, page);
    state->flags |= kClientDefined;
  }
  templateArgs_.Init(-1, column, name);
  genArgs_->writer->ExpandSection(templateText_, L"DependentCompute", &templateArgs_, page);
}

// Collects the definitions of one column's controls in the buffer and writes them out in one go,
// in list order. The buffer is cleared first, so it serves as scratch and must not hold text the
// caller still needs. Null controls and kinds other than column and computed field are passed
// over.
void GVHTMLRenderer::WriteControlDefinitions(GVTextBuffer* buffer, int32_t column,
                                             const std::vector<GVGobRecord*>& controls) {
  if (!buffer || !genArgs_ || !genArgs_->writer || !genArgs_->writer->scriptSink) return;
  KcTextBufClear(buffer);
  for (GVGobRecord* control : controls) {
    if (!control) continue;
    if (control->kind == GV_GOB_COLUMN) {
      WriteColumnDefinition(buffer, column, control);
    } else if (control->kind == GV_GOB_COMPUTE) {
      WriteComputeDefinition(buffer, column, control);
    }
  }
  if (buffer->text) genArgs_->writer->WriteString(buffer->text);
}

// --- the page-script header ----------------------------------------------------------------

namespace {

// The page's script block: the writer's script element and the count letters.
class ScriptBlock {
 public:
  // Opens the script element and loads the row counts, which the destructor matches by closing the
  // element at the end of the scope. Because the arguments are initialised here, other values must
  // be set after the block is created. Missing row data gives three zero counts, a negative
  // modified count becomes 0, and rows per detail is at least 1.
  ScriptBlock(GVHTML32* writer, GVHTMLTemplateArgs& args, GVInstance* instance, GVGridvale* report) : writer_(writer) {
    writer_->BeginScript(L"JavaScript", nullptr);
    args.Init(-1, -1);
    const GVTableData* data = instance->rowData;
    args.numbers[0] = data ? rowsOf(data->primary) : 0;
    args.numbers[1] = data ? rowsOf(data->deleted) : 0;
    args.numbers[2] = data ? rowsOf(data->filter) : 0;
    const int32_t modified = report ? gvReportModifiedCount(report) : 0;
    args.numbers[3] = modified > 0 ? modified : 0;
    args.numbers[4] = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  }
  ~ScriptBlock() { writer_->EndScript(); }
  // Copying is ruled out because a second object would close the same script element again.
  ScriptBlock(const ScriptBlock&) = delete;
  ScriptBlock& operator=(const ScriptBlock&) = delete;

 private:
  GVHTML32* writer_;
};

// A regional text escaped for a script string.
std::wstring escapedForScript(GVHTML32* writer, const wchar_t* text) {
  // Null is treated as empty text. The result is a string of its own, so it outlives the buffer
  // released here.
  GVOwnedTextBuffer out;
  writer->AppendScriptEscaped(out.get(), text ? text : L"");
  return out.text();
}

}  // namespace

// Expands two sections, first the date and time formats, then the currency formats and separators.
// The escape callback prepares a text for its destination, and the expand callback must read the
// same args object that is filled here.
void gvExpandIntlFormatSections(GVInstance* instance, GVHTMLTemplateArgs* args,
                                const std::function<std::wstring(const wchar_t*)>& escape,
                                const std::function<void(const wchar_t*)>& expand) {
  const GVRegionalFormats regional(instance->localeId);
  wchar_t shortDate[100], longDate[100], time[100], decimal[10], thousand[10];
  regional.GetPageDateFormat(shortDate, 100, 0);
  regional.GetString(L"sLongDate", L"mmmm d, yyyy", longDate, 100);
  regional.GetPageTimeFormat(time, 100);
  // The escaped texts are held in an array because args keeps only pointers to them, and they must
  // last until the expansion below.
  const std::wstring dates[] = {escape(shortDate), escape(longDate), escape(time)};
  args->Init(-1, -1);
  args->action = dates[0].c_str();
  args->body = dates[1].c_str();
  args->displayFormat = dates[2].c_str();
  expand(L"IntlDateFormats");

  GVCurrencySettings currency = {};
  gvPageCurrencySettings(instance, &currency);
  wchar_t positive[64] = {}, negative[64] = {};
  gvPositiveCurrencyFormat(&currency, positive, 64);
  gvNegativeCurrencyFormat(&currency, negative, 64);
  // The currency formats are localised before they are escaped, so the escaping applies to the
  // final text.
  regional.LocalizeNumberFormat(positive);
  regional.LocalizeNumberFormat(negative);
  regional.GetString(L"sDecimal", L".", decimal, 10);
  regional.GetString(L"sThousand", L",", thousand, 10);
  const std::wstring numbers[] = {escape(positive), escape(negative), escape(decimal), escape(thousand)};
  // A fresh start drops the date texts, so that the number section sees only its own values.
  args->Init(-1, -1);
  args->action = numbers[0].c_str();
  args->body = numbers[1].c_str();
  args->displayFormat = numbers[2].c_str();
  args->editFormat = numbers[3].c_str();
  expand(L"IntlNumberFormats");
}

// Writes the page's client script in a fixed order. A callback page gets only the state and
// context; a full page gets the library, the submit form, the page object with its settings, the
// trim function and the columns. The template arguments are shared by all these steps, so each
// step expands its sections before the next one initialises them again.
void GVHTMLRenderer::WritePageScript() {
  if (!instance_ || !genArgs_ || !genArgs_->writer || !templateText_) return;
  GVHTML32* writer = genArgs_->writer;
  const GVHTMLGenRecord* record = gvHtmlGenRecord(instance_, 0);
  const GVHTMLGenState* state = record ? record->state : nullptr;
  const wchar_t* objectName = genArgs_->objectName ? genArgs_->objectName : L"";
  auto expand = [&](const wchar_t* section) { writer->ExpandSection(templateText_, section, &templateArgs_, nullptr); };

  // The sort text and the colour the page's state sections take.
  wchar_t* sortText = report_ ? gvGridvaleDescribe(report_, L"gridvale.table.sort") : nullptr;
  // A description that starts with ? or ! is not used as a sort order and is replaced by empty
  // text. The escaped copy lets the pooled text be freed on the next line.
  const std::wstring sort =
      escapedForScript(writer, sortText && sortText[0] != L'?' && sortText[0] != L'!' ? sortText : L"");
  if (sortText) KcPoolFree(instance_->pool, sortText);
  wchar_t highlight[32] = {};
  writer->ColorText(static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT)), highlight);
  // Must run after a script block is opened, whose constructor initialises the same arguments. It
  // leaves the count values alone. The sort and highlight texts are locals of the method, so the
  // pointers hold for both places that use them.
  auto stateLetters = [&](const wchar_t* paging) {
    templateArgs_.action = sort.c_str();
    templateArgs_.body = genArgs_->html40 ? L"true" : L"false";
    templateArgs_.booleans[0] = genArgs_->fourGLWeb;
    templateArgs_.displayFormat = paging;
    templateArgs_.booleans[1] = genArgs_->rowFocusIndicator;
    templateArgs_.string = highlight;
  };
  // Declared outside the function below because the arguments keep pointing to its text after that
  // function returns. The escaped context is appended, so assigning it twice in one run would
  // double the text; each path through the method does it once.
  GVOwnedTextBuffer context;
  auto assignContext = [&]() {
    GVOwnedTextBuffer raw;
    WriteContext(raw.get());
    writer->AppendScriptEscaped(context.get(), raw.text());
    templateArgs_.Init(-1, -1);
    templateArgs_.action = context.text();
    expand(L"AssignContext");
  };

  // The inner scope closes the script element before the section bookkeeping that follows.
  if (state && state->pageCallbackRendering) {
    {
      ScriptBlock block(writer, templateArgs_, instance_, report_);
      stateLetters(L"GV_PAGING_CALLBACK");
      expand(L"ControlState");
      assignContext();
    }
    // The client holds the date library already when the page binds a date or time column.
    const GVTableData* data = instance_->rowData;
    if (genArgs_->inputForm && data && writtenSections_) {
      // Columns start at slot 1. One bound date or time column is enough, so the search stops at
      // the first and records the section as written.
      for (int column = 1; column < data->slotsPerRow; ++column) {
        if (isDateTimeColumn(data->columns[column]) && data->columns[column].boundControl) {
          writtenSections_->SetValue(L"DatetimeManagement", nullptr);
          break;
        }
      }
    }
    // A callback page ends here, without library references, form or column creation.
    return;
  }

  // 1. The library files, or the object model inline.
  genArgs_->IncludeUserJSFile(0);
  // An empty reference means there is no library file to point to, so the object model is put into
  // the page itself.
  if (genArgs_->IncludeCommonJSFile(0) == GV_WEB_EMPTY_REFERENCE) {
    ScriptBlock block(writer, templateArgs_, instance_, report_);
    expand(L"CommonClassHeader");
    expand(L"CommonClass");
  }
  // Recorded in both cases, since the page now has the object model either from a file or inline.
  if (writtenSections_) writtenSections_->SetValue(L"CommonClass", nullptr);

  // 2. The submit form the client posts its context and action through.
  if (!genArgs_->fourGLWeb) {
    // Row 0 stays the evaluation row until the end of this block, so it covers the link's address
    // and all its arguments.
    GVEvalRowScope row(instance_, 0);
    const GVNamedExprList* selfLink = record ? record->selfLink : nullptr;
    const wchar_t* action = selfLink && selfLink->first ? gvEvalAttrString(instance_, selfLink->first) : nullptr;
    // Without an address the form is still written, with this text as its target, so the gap shows
    // in the page.
    const std::wstring target = action && *action ? action : L"****** ERROR NO SELF LINK SPECIFIED! ******";
    const std::wstring form = std::wstring(objectName) + L"_submitForm";
    writer->BeginForm(form.c_str(), L"POST", target.c_str(), nullptr);
    // The null test is part of the loop condition, so a report without a self link adds no
    // argument fields.
    for (uint16_t i = 0; selfLink && i < selfLink->count; ++i) {
      const GVNamedExpr& argument = selfLink->entries[i];
      const wchar_t* value = argument.value ? gvEvalAttrString(instance_, argument.value) : nullptr;
      GVOwnedTextBuffer encoded;
      if (genArgs_->encodeSelfLinkArgs) {
        writer->AppendUrlEncoded(encoded.get(), value ? value : L"");
      } else {
        KcTextBufAppend(encoded.get(), value ? value : L"", -1);
      }
      writer->HiddenField(argument.name ? argument.name : L"", encoded.text(), nullptr, nullptr, 1, nullptr);
      writer->NewLine();
    }
    // The field names follow the object name: for an object called gv1 the form is gv1_submitForm
    // and the fields are gv1_action and gv1_context. The action starts as none and the context as
    // empty.
    const std::wstring actionField = std::wstring(objectName) + L"_action";
    const std::wstring contextField = std::wstring(objectName) + L"_context";
    writer->HiddenField(actionField.c_str(), L"none", nullptr, nullptr, 1, nullptr);
    writer->NewLine();
    writer->HiddenField(contextField.c_str(), L"", nullptr, nullptr, 1, nullptr);
    writer->NewLine();
    writer->EndForm();
  }

  {
    // 3-9. The page object, its state, the context and the regional formats.
    ScriptBlock block(writer, templateArgs_, instance_, report_);
    stateLetters(L"GV_PAGING_POSTBACK");
    templateArgs_.booleans[2] = 0;
    // Creation and state use the row counts from the block's constructor, so both must be expanded
    // before the arguments are initialised for the control information.
    expand(L"ControlCreation");
    expand(L"ControlState");
    if (report_ && report_->HasResourceLocator()) {
      writer->WriteString((std::wstring(objectName) + L".oKXNETData = null;\r\n").c_str());
      writer->WriteString((std::wstring(objectName) + L".bSubmitted = false;\r\n").c_str());
    }
    templateArgs_.Init(-1, -1);
    templateArgs_.numbers[0] = instance_->presentationStyle;
    templateArgs_.numbers[1] = 0;
    templateArgs_.booleans[0] = (instance_->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
    expand(L"ControlInfo");
    const bool queryMode = (instance_->stateFlags & GV_STATE_QUERY_MODE) != 0;
    // Shared data needs a named master object and is left out in query mode.
    if (!queryMode && genArgs_->shareDataRendering && state && state->masterObjectName && *state->masterObjectName)
      expand(L"ShareData");
    if (genArgs_->queryModeRendering && queryMode) {
      expand(L"QueryModeOn");
      if (instance_->querySort) expand(L"QuerySortOn");
    }
    if (genArgs_->rowFocusIndicator) {
      templateArgs_.Init(-1, -1);
      templateArgs_.numbers[0] = instance_->rowFocusOffset;
      templateArgs_.numbers[1] = 0;
      templateArgs_.booleans[0] = instance_->rowFocusKind == 1;
      expand(L"RowFocusIndicator");
    }
    // Comes after the sections above because it initialises the arguments again.
    assignContext();

    gvExpandIntlFormatSections(
        instance_, &templateArgs_, [&](const wchar_t* text) { return escapedForScript(writer, text); }, expand);
  }

  // 10. The trim the page's own script uses, in its own block.
  GVOwnedTextBuffer scratch;
  // The section goes to a scratch buffer first. If it adds nothing, the length stays 0 and no
  // empty script element is written.
  WriteSectionIfNeeded(scratch.get(), L"GV_RightTrim");
  if (scratch.length() > 0) {
    writer->BeginScript(L"JavaScript", nullptr);
    writer->WriteString(scratch.text());
    writer->EndScript();
  }

  // 11. The columns; their controls' definitions follow each column's creation.
  const GVTableData* data = instance_->rowData;
  // With slot 0 skipped, a row of 4 slots creates columns 1, 2 and 3, and a row of 1 slot creates
  // none.
  if ((genArgs_->inputForm || genArgs_->clientScriptable) && data && data->slotsPerRow > 1) {
    ScriptBlock block(writer, templateArgs_, instance_, report_);
    // Each column's creation writes itself to the page; the buffer is only its scratch.
    GVOwnedTextBuffer columns;
    for (int column = 1; column < data->slotsPerRow; ++column)
      WriteColumnCreation(columns.get(), column, &data->columns[column]);
  }
}
