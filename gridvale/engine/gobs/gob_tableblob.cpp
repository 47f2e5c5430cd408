// The table blob gob (kind 8): compile, describe, modify and the written syntax of
// the `tableblob(` section, a document kept per row in a blob column.
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "expr/syntax_writer.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_modify_internal.h"
#include "rowdata/blob_statements.h"
#include "rowstore/table_data.h"

namespace {

// Sorted; all listed but HIDESNAKED and DRAWMODE.
constexpr GVKeywordEntry kTableBlob[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BAND", 13, 1},
    {L"BORDER", 4, 1},
    {L"CLIENTNAME", 6, 1},
    {L"DRAWMODE", 34, 0},
    {L"ENABLED", 28, 1},
    {L"FILETYPE", 26, 1},
    {L"FOCUSRECTANGLE", 30, 1},
    {L"HEIGHT", 8, 1},
    {L"HEIGHT.AUTOSIZE", 27, 1},
    {L"HIDESNAKED", 24, 0},
    {L"ID", 9, 1},
    {L"KEYCLAUSE", 7, 1},
    {L"MOVEABLE", 21, 1},
    {L"NAME", 10, 1},
    {L"OLECLASS", 12, 1},
    {L"POINTER", 11, 1},
    {L"RESIZEABLE", 20, 1},
    {L"RICHEDIT.AUTOSELECT", 31, 1},
    {L"RICHEDIT.DISPLAYONLY", 32, 1},
    {L"RICHEDIT.VSCROLLBAR", 33, 1},
    {L"SIZETODISPLAY", 90, 1},
    {L"SLIDELEFT", 22, 1},
    {L"SLIDEUP", 23, 1},
    {L"TABLE", 14, 1},
    {L"TABSEQUENCE", 29, 1},
    {L"TAG", 15, 1},
    {L"TEMPLATE", 5, 1},
    {L"TYPE", 16, 1},
    {L"VISIBLE", 25, 1},
    {L"WIDTH", 17, 1},
    {L"X", 18, 1},
    {L"Y", 19, 1},
};

bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

GVTableBlobGobRecord* recordOf(GVGobRecord* record) { return reinterpret_cast<GVTableBlobGobRecord*>(record); }

const wchar_t* const kFileTypeWords[] = {L"ole", L"rtf", L"img", L"xps"};

// The rich-edit bit of a keyword, 0 for another.
uint32_t richEditBit(const wchar_t* k) {
  if (is(k, L"RICHEDIT.DISPLAYONLY")) return GV_BLOB_RICHEDIT_DISPLAYONLY;
  if (is(k, L"RICHEDIT.VSCROLLBAR")) return GV_BLOB_RICHEDIT_VSCROLLBAR;
  if (is(k, L"RICHEDIT.AUTOSELECT")) return GV_BLOB_RICHEDIT_AUTOSELECT;
  return 0;
}

}  // namespace

const GVGobKeywordTable gvTableBlobKeywords{kTableBlob,
                                            static_cast<int16_t>(sizeof(kTableBlob) / sizeof(kTableBlob[0]))};

int32_t gvTableBlobFileType(const wchar_t* word) {
  if (!word) return -1;
  for (int32_t i = 0; i < 4; ++i)
    if (_wcsicmp(word, kFileTypeWords[i]) == 0) return i;
  return -1;
}

const wchar_t* gvTableBlobFileTypeWord(int32_t type) { return type >= 0 && type < 4 ? kFileTypeWords[type] : nullptr; }

namespace {

// Where the cells of a column shown by a table blob or an ink picture live.
bool blobTarget(const GVColumnEntry& column, GVBlobColumnTarget* target) {
  const GVGobRecord* gob = column.boundControl;
  if (gob && gob->kind == GV_GOB_TABLEBLOB) {
    const auto* r = reinterpret_cast<const GVTableBlobGobRecord*>(gob);
    target->table = r->table, target->clause = r->keyClause;
    return r->table && r->keyClause;
  }
  if (gob && gob->kind == GV_GOB_INKPIC) {
    const auto* r = reinterpret_cast<const GVInkPicGobRecord*>(gob);
    target->table = r->table, target->clause = r->keyClause;
    return r->table && r->keyClause;
  }
  return false;
}

}  // namespace

void gvInstallBlobTargets() { gvSetBlobTargetHook(blobTarget); }

GVColumnEntry* gvBlobColumnEntry(GVInstance* instance, int32_t id) {
  gvInstallBlobTargets();
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || id < 1 || id >= data->slotsPerRow) return nullptr;
  GVColumnEntry* entry = &data->columns[id];
  return entry->IsBlob() ? entry : nullptr;
}

void gvTableBlobGobView(GVGobRecord* gob, GVGobView* v) {
  GVTableBlobGobRecord* r = recordOf(gob);
  v->head = gob;
  v->table = &gvTableBlobKeywords;
  v->x = &r->x, v->y = &r->y, v->width = &r->width, v->height = &r->height, v->border = &r->border;
  v->accessibleName = &r->accessibleName, v->accessibleDescription = &r->accessibleDescription;
  v->accessibleRole = &r->accessibleRole, v->enabled = &r->enabled, v->tabSequence = &r->tabSequence;
}

// --- compile ------------------------------------------------------------------------------

int gvCompileTableBlobGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVExprNode *x = nullptr, *y = nullptr, *height = nullptr, *width = nullptr, *border = nullptr,
             *templateName = nullptr, *oleClass = nullptr, *clientName = nullptr, *accessibleName = nullptr,
             *accessibleDescription = nullptr, *enabled = nullptr;
  wchar_t *table = nullptr, *keyClause = nullptr;
  int32_t id = 0, role = 0, fileType = GV_BLOB_FILE_OLE, tabSequence = 0, drawMode = 0;
  uint16_t richEdit = 0;
  auto takeString = [&](wchar_t** slot) {
    KcPoolFree(instance->pool, *slot);
    *slot = nullptr;
    reader.String(slot);
  };
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords}};
  reader.ReadSection(offers, 1, gvTableBlobKeywords, [&](const wchar_t* k) {
    if (reader.Common(k, &common)) return;
    if (is(k, L"X")) reader.Value(&x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"Y")) reader.Value(&y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"HEIGHT")) reader.Value(&height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"WIDTH")) reader.Value(&width, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(k, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(k, L"TEMPLATE")) reader.Value(&templateName, GV_ATTR_TEXT);
    else if (is(k, L"OLECLASS")) reader.Value(&oleClass, GV_ATTR_TEXT);
    else if (is(k, L"CLIENTNAME")) reader.Value(&clientName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLENAME")) reader.PrivateValue(&accessibleName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEDESCRIPTION")) reader.PrivateValue(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(k, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(k, L"ID")) reader.Integer(&id);
    else if (is(k, L"DRAWMODE")) reader.Integer(&drawMode);
    else if (is(k, L"TABLE")) takeString(&table);
    else if (is(k, L"KEYCLAUSE")) takeString(&keyClause);
    else if (is(k, L"FILETYPE")) {
      wchar_t* word = nullptr;
      reader.String(&word);
      fileType = gvTableBlobFileType(word);
      KcPoolFree(instance->pool, word);
      if (fileType < 0) reader.Fail();
    } else if (is(k, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(k, L"HEIGHT.AUTOSIZE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (const uint32_t bit = richEditBit(k)) reader.BooleanFlag(&richEdit, static_cast<uint16_t>(bit));
    else reader.Fail();  // ATTRIBUTES, TYPE
  });
  const int next = reader.Failed() ? -1 : KcLexNextKind(context->scanner);
  GVColumnEntry* entry = gvBlobColumnEntry(instance, id);
  // An OLE blob names its client and its class or template.
  const bool oleNamed = fileType != GV_BLOB_FILE_OLE || (clientName && (oleClass || templateName));
  const bool complete = next == KC_LEX_CLOSE && entry && x && y && height && width && table && keyClause && oleNamed;
  if (complete && !common.band) {
    KcPoolFree(instance->pool, table);
    KcPoolFree(instance->pool, keyClause);
    return gvSyntaxSetErrorPosition(context);
  }
  auto* record =
      complete ? reinterpret_cast<GVTableBlobGobRecord*>(gvNewGobRecord(context, GV_GOB_TABLEBLOB, common)) : nullptr;
  if (!record) {
    KcPoolFree(instance->pool, table);
    KcPoolFree(instance->pool, keyClause);
    return 1;
  }
  if (!entry->boundControl) entry->boundControl = &record->head;
  record->x = x, record->y = y, record->height = height, record->width = width, record->border = border;
  record->id = static_cast<int16_t>(id);
  record->table = table;
  record->keyClause = keyClause;
  record->templateName = templateName;
  record->oleClass = oleClass;
  record->clientName = clientName;
  record->richEditFlags = richEdit;
  if (gvGobAddToBand(context, common.band, &record->head, gvAttrConstant(x) + gvAttrConstant(width)) != 0) return 1;
  record->accessibleDescription = accessibleDescription;
  record->accessibleName = accessibleName;
  record->accessibleRole = role;
  record->fileType = fileType;
  record->enabled = enabled;
  record->tabSequence = static_cast<int16_t>(tabSequence);
  if (drawMode) record->drawMode = static_cast<uint32_t>(drawMode) & 0xF;
  if (out) *out = &record->head;
  return 0;
}

// --- describe ---------------------------------------------------------------------------------

int gvDescribeTableBlobGob(GVDescribeContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVTableBlobGobRecord* r = recordOf(gob);
  const GVAnswer tip = gvDescribeTooltip(context, gob->tooltip, attribute);
  if (tip != GVAnswer::NotMine) return gvAnswerAsReport(tip);
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvTableBlobKeywords);
  if (!entry) return 1;
  const wchar_t* k = entry->name;
  auto escaped = [&](const wchar_t* text) { return gvDescribeEscapedText(context, text); };
  if (is(k, L"POINTER")) return gvDescribeAppendValue(context, gob->pointer, nullptr), 0;
  if (is(k, L"ID")) return gvDescribeAppendLong(context, r->id), 0;
  if (is(k, L"TABLE")) return escaped(r->table);
  if (is(k, L"KEYCLAUSE")) return escaped(r->keyClause);
  if (is(k, L"TEMPLATE")) return gvDescribeAppendValue(context, r->templateName, nullptr), 0;
  if (is(k, L"OLECLASS")) return gvDescribeAppendValue(context, r->oleClass, nullptr), 0;
  if (is(k, L"CLIENTNAME")) return gvDescribeAppendValue(context, r->clientName, nullptr), 0;
  if (is(k, L"DRAWMODE")) return gvDescribeAppendLong(context, static_cast<long>(r->drawMode & 0xF)), 0;
  if (is(k, L"FILETYPE")) {
    const wchar_t* word = gvTableBlobFileTypeWord(r->fileType);
    if (!word) return gvDescribeAppend(context, L"?"), 0;
    const std::wstring quoted = L"\"" + std::wstring(word) + L"\"";
    return gvDescribeAppend(context, quoted.c_str()), 0;
  }
  if (is(k, L"FOCUSRECTANGLE")) return gvDescribeAppendBoolean(context, gob->flags & GV_GOB_FLAG_FOCUSRECT), 0;
  if (is(k, L"HEIGHT.AUTOSIZE")) return gvDescribeAppendBoolean(context, gob->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE), 0;
  if (const uint32_t bit = richEditBit(k)) return gvDescribeAppendBoolean(context, (r->richEditFlags & bit) != 0), 0;
  GVGobView view;
  gvTableBlobGobView(gob, &view);
  return gvAnswerAsReport(gvDescribeEmbeddedCommon(context, view, k, L"tableblob"));
}

// --- modify ---------------------------------------------------------------------------------

int gvModifyTableBlobGob(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVTableBlobGobRecord* r = recordOf(gob);
  int result = 1;
  const wchar_t* k = gvEmbeddedModifyKeyword(context, gob, attribute, gvTableBlobKeywords, &result);
  if (!k) return result;
  if (is(k, L"ID")) return 1;
  if (is(k, L"TABLE") || is(k, L"KEYCLAUSE"))
    return gvModifyPoolText(context, is(k, L"TABLE") ? &r->table : &r->keyClause);
  if (is(k, L"TEMPLATE") || is(k, L"OLECLASS") || is(k, L"CLIENTNAME")) {
    GVExprNode** slot = is(k, L"TEMPLATE") ? &r->templateName : is(k, L"OLECLASS") ? &r->oleClass : &r->clientName;
    return gvModifyGobValue(context, gob, slot, GV_ATTR_TEXT);
  }
  if (is(k, L"FILETYPE")) {
    wchar_t* word = gvModifyTakeWordOrString(context);
    const int32_t type = gvTableBlobFileType(word);
    KcPoolFree(context->pool, word);
    if (type < 0) return 1;
    if (type != r->fileType) {
      r->fileType = type;
      context->rowLayout = 1;
      gvModifyInvalidateWindow(context->instance, TRUE);
    }
    return 0;
  }
  if (is(k, L"DRAWMODE")) {
    int32_t value = 0;
    if (!gvModifyTakeLong(context, &value)) return 1;
    r->drawMode = (r->drawMode & ~0xFu) | (static_cast<uint32_t>(value) & 0xF);
    return 0;
  }
  if (const uint32_t bit = richEditBit(k)) {
    int16_t error = 0;
    const int on = gvModifyTakeBoolean(context, &error);
    if (error) return 1;
    if (on) r->richEditFlags |= bit;
    else r->richEditFlags &= ~bit;
    return 0;
  }
  if (is(k, L"ACCESSIBLEROLE")) {
    int32_t role = 0;
    if (gvModifyTakeLong(context, &role)) r->accessibleRole = role;
    return 0;
  }
  GVGobView view;
  gvTableBlobGobView(gob, &view);
  const int common = gvModifyCommonAttribute(context, view, k);
  return common < 0 ? 1 : common;
}

// --- written syntax ---------------------------------------------------------------------------

int GVTableBlobGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVTableBlobGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"tableblob(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  gvWriteFormat(context, L"id=%d ", static_cast<int>(r->id));
  gvWriteAttribute(context, r->x, L"x");
  gvWriteAttribute(context, r->y, L"y");
  gvWriteAttribute(context, r->height, L"height");
  gvWriteAttribute(context, r->width, L"width");
  gvWriteAttribute(context, r->border, L"border");
  gvWriteQuoted(context, L"table", r->table ? r->table : L"");
  gvWriteQuoted(context, L"keyclause", r->keyClause ? r->keyClause : L"");
  gvWriteAttribute(context, r->templateName, L"template");
  gvWriteAttribute(context, r->oleClass, L"oleclass");
  gvWriteAttribute(context, r->clientName, L"clientname");
  gvWriteAttribute(context, r->accessibleDescription, L"accessibledescription");
  gvWriteAttribute(context, r->accessibleName, L"accessiblename");
  if (r->accessibleRole) gvWriteFormat(context, L"accessiblerole=%ld ", static_cast<long>(r->accessibleRole));
  if (r->fileType > GV_BLOB_FILE_OLE && r->fileType <= GV_BLOB_FILE_XPS)
    gvWriteQuoted(context, L"filetype", gvTableBlobFileTypeWord(r->fileType));
  if (r->head.flags & GV_GOB_FLAG_FOCUSRECT) gvWriteText(context, L" focusrectangle=yes ");
  if (r->tabSequence > 0 && r->tabSequence != GV_TAB_SEQUENCE_NONE)
    gvWriteFormat(context, L" tabsequence=%d ", static_cast<int>(r->tabSequence));
  gvWriteAttribute(context, r->enabled, L"enabled");
  if (r->richEditFlags & GV_BLOB_RICHEDIT_AUTOSELECT) gvWriteText(context, L" richedit.autoselect=yes ");
  if (r->richEditFlags & GV_BLOB_RICHEDIT_DISPLAYONLY) gvWriteText(context, L" richedit.displayonly=yes ");
  if (r->richEditFlags & GV_BLOB_RICHEDIT_VSCROLLBAR) gvWriteText(context, L" richedit.vscrollbar=yes ");
  EndSection(context);
  return 0;
}

int32_t gvBlobGobColumn(const GVGobRecord* record) {
  if (!record) return 0;
  if (record->kind == GV_GOB_TABLEBLOB) return reinterpret_cast<const GVTableBlobGobRecord*>(record)->id;
  if (record->kind == GV_GOB_INKPIC) return reinterpret_cast<const GVInkPicGobRecord*>(record)->id;
  return 0;
}
