// New reports from a SELECT, a procedure call or a column list.
#include "wizard/new_report.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "dialogs/crosstab_dialog.h"
#include "dialogs/group_report_sheet.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/painter_utils.h"
#include "layout/procedure_source.h"
#include "layout/report_loader.h"
#include "wizard/preview_style.h"
#include "wizard/wizard_apply.h"

namespace {

KcDbTransaction* Transaction(GvPainterContext* context) {
  return context && context->ide ? static_cast<KcDbTransaction*>(context->ide->transaction) : nullptr;
}

// The style as the painter asks for it: the report-writer form (negated) in the IDE's
// report-writer variant (mode bits 0x02, 0x04).
int AskedStyle(GvPainterContext* context, int style) {
  return context->ide && (context->ide->mode & 0x6) && style > 0 ? -style : style;
}

// Undoes AskedStyle's negation. Callers may pass either form, so a style is compared with the
// GV_STYLE constants only after this.
int PlainStyle(int style) { return style < 0 ? -style : style; }

// The style's clauses, or false after a cancelled dialog.
bool StyleText(GvPainterContext* context, int style, std::wstring& text) {
  std::vector<wchar_t> buffer(kGvPreviewStyleTextSize, L'\0');
  if (!pgvPreviewStyle(context->ide, AskedStyle(context, style), buffer.data(), context->viewWindow)) return false;
  text = buffer.data();
  return true;
}

// The member's initializer sets the wait cursor and keeps the old one; the destructor puts it back
// on every return path, including a cancelled dialog.
struct WaitCursor {
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(before); }
};

// Runs the group report sheet over the names and heading; appends what it wrote.
int GroupSheet(GvPainterContext* context, const GvSourceColumns& source, std::wstring& styleText) {
  std::wstring heading;
  // Tables "emp" and "dept" give "emp dept " followed by the text of resource 3641; without tables
  // the heading is that text alone.
  for (const std::wstring& table : source.tables) heading += table + L" ";
  heading += pgvFormatString(3641);
  wchar_t* made = KcMakeHeadingText(context->pool, context->subPool, heading.c_str());
  std::vector<GvReportDescriptionColumn> columns;
  // The description only points into source.names, so the names must not change or go away while
  // the sheet is open.
  for (const std::wstring& name : source.names) columns.push_back({name.c_str()});
  GvReportDescription description{};
  // The count field has 16 bits. Columns past 32767 are left out of the count, which would
  // otherwise turn negative.
  description.count = static_cast<int16_t>(columns.size() > 32767 ? 32767 : columns.size());
  description.columns = columns.data();
  wchar_t* text = nullptr;
  int32_t capacity = 0, used = 0;
  const int applied =
      pgvGroupReportSheet(context, &description, made ? made : heading.c_str(), &text, &capacity, &used);
  // The text is taken over only when the sheet was applied, but it is freed in either case.
  if (applied && text) styleText += text;
  if (text) KcPoolFree(context->pool, text);
  if (made) KcPoolFree(context->pool, made);
  return applied;
}

}  // namespace

// A source starting with "KXSELECT", in any case, is turned into SQL through the connection; any
// other text is taken as the statement itself. On 0 the error may still be empty, for a null
// source or no transaction, so callers need a text of their own to show.
int pgvSourceStatement(KcDbTransaction* transaction, const wchar_t* source, std::wstring& sql, std::wstring& error) {
  sql.clear();
  error.clear();
  if (!source) return 0;
  if (_wcsnicmp(source, L"KXSELECT", 8) != 0) {
    sql = source;
    return 1;
  }
  wchar_t* built = nullptr;
  if (!transaction || !KcDbBuildSelect(source, transaction->pool, nullptr, transaction, &built) || !built) {
    if (transaction) error = transaction->message;
    if (built) KcPoolFree(transaction->pool, built);
    return 0;
  }
  sql = built;
  KcPoolFree(transaction->pool, built);
  return 1;
}

// A column list wins over the source and needs no connection; its tables stay empty. Otherwise the
// statement is described on the connection, and a failure has already been shown to the user when
// 0 comes back.
int pgvCollectSourceColumns(GvPainterContext* context, const wchar_t* source, const GvColumnListRequest* columns,
                            const GV_SqlArgumentList* arguments, GvSourceColumns* out) {
  if (!context || !out) return 0;
  out->names.clear();
  out->tables.clear();
  if (columns) {
    for (int i = 0; i < columns->count; ++i) out->names.emplace_back(columns->entries[i].name);
    return 1;
  }
  KcDbTransaction* t = Transaction(context);
  std::wstring sql, error;
  if (!t || !pgvSourceStatement(t, source, sql, error)) {
    pgvMessageBox(context, nullptr, MB_ICONSTOP, 3784, source ? source : L"");
    return 0;
  }
  std::vector<const wchar_t*> names;
  const int count = arguments ? arguments->count : 0;
  for (int i = 0; i < count; ++i) names.push_back(arguments->entries[i].name);
  KCLIST described = nullptr;
  // A procedure call is declared with its result-set number and described, never run.
  const bool procedure = pgvIsProcedureCall(sql.c_str()) != 0;
  const int done = KcDbDescribeSelect(t, sql.c_str(), names.data(), static_cast<int32_t>(names.size()), &described);
  if (done != 1) {
    if (described) KcDbFreeSelectColumns(t, described);
    // The message is copied before KcDbResetError runs. The source cannot be null here, since
    // pgvSourceStatement has refused that above.
    const std::wstring message = t->message[0] ? std::wstring(t->message) + L"\n\n" + source : std::wstring(source);
    KcDbResetError(t);
    pgvMessageBox(context, nullptr, MB_ICONSTOP, 3784, message.c_str());
    return 0;
  }
  for (void* item = KcListFirst(described); item; item = KcListNext(described)) {
    const auto* column = static_cast<const GVSelectColumn*>(item);
    // A column without a name is kept as an empty one, so that the names stay in step with the
    // result set's positions.
    out->names.emplace_back(column->name ? column->name : L"");
  }
  KcDbFreeSelectColumns(t, described);
  if (!procedure) {
    KcDbStatementDesc* statement = nullptr;
    // The tables serve the heading only. If the statement cannot be parsed they stay empty and the
    // call still succeeds; the reset below clears what the attempt may have left on the
    // transaction.
    if (KcDbParseSelect(t, sql.c_str(), &statement, 0) && statement) {
      for (int i = 0; i < statement->tableCount; ++i) out->tables.emplace_back(statement->tables[i].name);
      KcDbFreeStatement(t, statement);
    }
  }
  KcDbResetError(t);
  return 1;
}

int pgvDefineGroupFromColumns(GvPainterContext* context, const GvColumnListRequest* columns, std::wstring& styleText) {
  GvSourceColumns source;
  if (!context || !columns || !pgvCollectSourceColumns(context, nullptr, columns, nullptr, &source)) return 0;
  return GroupSheet(context, source, styleText);
}

int pgvDefineGroupFromSelect(const wchar_t* source, GvPainterContext* context, const GV_SqlArgumentList* arguments,
                             std::wstring& styleText) {
  GvSourceColumns columns;
  if (!context || !source || !pgvCollectSourceColumns(context, source, nullptr, arguments, &columns)) return 0;
  return GroupSheet(context, columns, styleText);
}

// The result tells that the report was loaded with a crosstab. Cancelling the definition dialog
// does not change it, since the dialog's result is not looked at.
int pgvBuildCrosstabFromSyntax(GvPainterContext* context, const wchar_t* syntax) {
  if (!context || !syntax) return 0;
  if (!pgvLoadNewReport(context, syntax, GV_STYLE_CROSSTAB)) return 0;
  if (!context->layout || !context->layout->crosstab) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3847);
    return 0;
  }
  pgvCrosstabDialog(context, context->layout->crosstab, 1);
  return 1;
}

// The dialogs come first and the statement is built after them, so a cancel costs no work and
// shows no message. The syntax is emptied at the start and filled only on success.
int pgvSelectSyntax(GvPainterContext* context, const wchar_t* source, int style, const GV_SqlArgumentList* arguments,
                    std::wstring& syntax) {
  syntax.clear();
  if (!context || !source) return 0;
  KcDbTransaction* t = Transaction(context);
  if (!t) return 0;
  std::wstring styleText;
  if (!StyleText(context, style, styleText)) return 0;
  // The sheet's clauses are appended to the style's, so this has to follow StyleText, which
  // overwrites the text.
  if (PlainStyle(style) == GV_STYLE_GROUP && !pgvDefineGroupFromSelect(source, context, arguments, styleText)) return 0;
  std::wstring sql, error;
  if (!pgvSourceStatement(t, source, sql, error)) {
    pgvMessageBox(context, nullptr, MB_ICONSTOP, 3784, error.empty() ? source : error.c_str());
    return 0;
  }
  wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* built = GveBuildSyntax(t, sql.c_str(), arguments, styleText.c_str(), message);
  KcDbResetError(t);
  if (!built) {
    pgvMessageBox(context, nullptr, MB_ICONSTOP, 3784, message[0] ? message : source);
    return 0;
  }
  syntax = built;
  // The text belongs to the engine and goes back through its own function, once it has been
  // copied.
  GveFreeString(built);
  return 1;
}

int pgvNewReportFromSelect(GvPainterContext* context, const wchar_t* source, int style,
                           const GV_SqlArgumentList* arguments) {
  WaitCursor wait;
  // Held for the whole call, across both building the syntax and loading the report from it.
  GvEngineHold engine;
  std::wstring syntax;
  if (!pgvSelectSyntax(context, source, style, arguments, syntax)) return 0;
  const int plain = PlainStyle(style);
  if (plain == GV_STYLE_CROSSTAB) return pgvBuildCrosstabFromSyntax(context, syntax.c_str());
  return pgvLoadNewReport(context, syntax.c_str(), plain);
}

// Only texts the request fills replace the crosstab's fields; the others keep their definition.
// Both top bits of the flag byte are cleared before one may be set: 0xC5 becomes 0x45 for a
// dynamic crosstab and 0x05 for a static one.
int pgvApplyWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request) {
  GvControlRecord* crosstab = context && context->layout ? context->layout->crosstab : nullptr;
  if (!crosstab || !request) {
    if (context) pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3847);
    return 0;
  }
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } parts[] = {{L"rows", request->texts[2]}, {L"values", request->texts[3]}, {L"columns", request->texts[4]}};
  for (const auto& part : parts) {
    if (!part.text || !part.text[0]) continue;
    wchar_t** slot = pgvKindFieldSlot(crosstab, part.name);
    // A null slot means the record has no field of that name, and the part is skipped.
    if (!slot) continue;
    // The old text is freed before its pointer is overwritten, since nothing else here refers to
    // it.
    if (*slot) KcPoolFree(context->pool, *slot);
    *slot = KcPoolStrDup(context->pool, part.text, context->subPool);
  }
  // Nonzero: a static crosstab; else dynamic (flag 0x40).
  crosstab->flagByte = static_cast<uint8_t>((crosstab->flagByte & ~0xC0) | (request->values[0] ? 0 : 0x40));
  context->modified = 1;
  return 1;
}

int pgvFinishWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request) {
  if (!pgvApplyWizardCrosstab(context, request)) return 0;
  GvControlRecord* crosstab = context->layout->crosstab;
  // The order differs from the one the request is applied in. The texts go to
  // pgvBuildCrosstabReport by position, so columns, rows, values must stay as they are.
  static const wchar_t* const kParts[] = {L"columns", L"rows", L"values"};
  std::wstring texts[3];
  for (int i = 0; i < 3; ++i) {
    const wchar_t* text = pgvKindField(crosstab, kParts[i]);
    texts[i] = text ? text : L"";
  }
  // A definition the request does not complete stays as it is, for the definition dialog.
  if (texts[0].empty() || texts[1].empty() || texts[2].empty()) return 1;
  // The source names: the column list's, else the SELECT's described on the connection.
  GvSourceColumns source;
  const auto* columns = static_cast<const GvColumnListRequest*>(request->columnRequest);
  const wchar_t* select = request->texts[0];
  // The result is not tested: if the names cannot be collected, the crosstab is built with an
  // empty list. A request with a column list but no column request also ends up without names.
  if (columns || (select && select[0] && !request->columnList))
    pgvCollectSourceColumns(context, columns ? nullptr : select, columns,
                            static_cast<const GV_SqlArgumentList*>(request->arguments), &source);
  if (!pgvBuildCrosstabReport(context, crosstab, texts, request->values[0] == 0, source.names)) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3847);
    return 0;
  }
  return 1;
}

// The report has to be loaded first, because the definition is written into the crosstab record of
// the loaded layout.
int pgvBuildWizardCrosstab(GvPainterContext* context, const GvNewReportRequest* request, const wchar_t* syntax) {
  if (!context || !request || !syntax) return 0;
  if (!pgvLoadNewReport(context, syntax, GV_STYLE_CROSSTAB, request)) return 0;
  return pgvFinishWizardCrosstab(context, request);
}

// No statement is described here, as the names come with the request. The style is asked for
// first, and a group report then adds its sheet's clauses; cancelling either one returns before
// the wizard's columns are applied.
int pgvNewReportFromColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                            const wchar_t* options) {
  if (!context || !columns) return 0;
  WaitCursor wait;
  std::wstring styleText;
  if (!StyleText(context, style, styleText)) return 0;
  if (PlainStyle(style) == GV_STYLE_GROUP && !pgvDefineGroupFromColumns(context, columns, styleText)) return 0;
  return pgvApplyWizardColumns(context, columns, PlainStyle(style), options, styleText.c_str(), nullptr);
}
