// Shared pieces of the settings units (not used outside model/settings/).
#pragma once

#include <stdint.h>

#include "model/settings/settings.h"
#include "model/settings/settings_records.h"

// Describe, modify and write one settings record or list of a kind (null: the
// object has none).
GVAnswer gvSettingsDescribe(GVSettingsKind kind, void* record, GVDescribeContext* context, const wchar_t* name);
int gvSettingsModifyRecord(GVSettingsKind kind, void* record, GVSettingsModify* modify, const wchar_t* name);
void gvSettingsWriteRecord(GVSettingsKind kind, void* record, GVWriteContext* context);

// The readers of a settings modify over its scanner. Each takes at most the
// tokens it needs and gives a token of the wrong punctuation back.
namespace gvsettings {

// 1 after taking "=".
int TakeEquals(GVSettingsModify* modify);
// 1 after taking a punctuation token (any).
int TakePunctuation(GVSettingsModify* modify);
// An attribute value of the kind: a number (kinds 35, 36, with an optional "-"),
// a quoted text (a constant, or default TAB expression), or the words
// TRUE/FALSE/YES/NO (kinds 34-36; kind 37 yes/no). Null with the flag set when
// none is there or the text does not parse.
GVExprNode* TakeAttributeValue(GVSettingsModify* modify, int16_t* error, uint16_t kind);
// 1 with the value after an optional punctuation token ("-" negates) and an
// integer, or a quoted text of an optional sign and decimal digits; 0 otherwise.
int TakeLong(GVSettingsModify* modify, int32_t* value);
// 1 or 0 from TRUE/YES/FALSE/NO as a word or, without a word, a quoted text; the
// flag set otherwise.
int TakeBoolean(GVSettingsModify* modify, int16_t* error);
// A copy of a quoted text in the instance's pool, or null when none follows.
wchar_t* TakeString(GVSettingsModify* modify);
// The next token when it is a word (a reference for the caller), else null.
KcLexToken* TakeWord(GVSettingsModify* modify);
void Drop(GVSettingsModify* modify, KcLexToken* token);
// Frees an attribute value unless the constant table shares it.
void FreeExpr(GVInstance* instance, GVExprNode* value);
// Rebuilds `list` (the header kept) from a text of name = value pairs separated by
// "|"; the old names and values are freed. The flag is set when the text is
// malformed.
GVNamedExprList* ModifyNamedExpressions(GVSettingsModify* modify, int16_t* error, const wchar_t* text,
                                        GVNamedExprList* list);

}  // namespace gvsettings

// A zeroed self-link record (a named-expression list with room for one entry).
GVNamedExprList* gvNewSelfLink(GVInstance* instance);

// The attribute fields of the web records: one entry per attribute keyword, in
// the order the section writes them.
struct GVSettingsAttr {
  int16_t token;
  uint16_t kind;        // 34 boolean, 36 number, 37 text
  uint16_t offset;      // of the GVExprNode* field in the record
  const wchar_t* name;  // as the section writes it
  uint8_t carried;      // a crosstab report carries the change into its source
};
struct GVSettingsAttrList {
  const GVSettingsAttr* attrs;
  int count;
};
// The attributes of a web kind (none for the export kinds).
GVSettingsAttrList gvSettingsAttrs(GVSettingsKind kind);
// The attribute of the token, or null (a keyword of another form).
const GVSettingsAttr* gvFindSettingsAttr(GVSettingsKind kind, int16_t token);
inline GVExprNode** gvSettingsAttrSlot(void* record, const GVSettingsAttr* attr) {
  return reinterpret_cast<GVExprNode**>(static_cast<char*>(record) + attr->offset);
}

// The run-time switches of the HTML generation state block.
struct GVHtmlGenSwitch {
  int16_t token;
  uint16_t offset;   // in GVHTMLGenState
  uint8_t text;      // 1: a text, else a 32-bit switch
  uint8_t inverted;  // stored as the opposite of the value given
  uint8_t carried;   // a crosstab report carries the change into its source
  uint8_t answered;  // Describe answers it
};
const GVHtmlGenSwitch* gvFindHtmlGenSwitch(int16_t token);
