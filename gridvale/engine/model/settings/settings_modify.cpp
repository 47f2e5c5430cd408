// Modify of the settings objects: the value readers over the modify text and the
// changes by attribute name.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>
#include <string>

#include "core/instance.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers.h"
#include "model/settings/settings.h"
#include "model/settings/settings_internal.h"
#include "expr/syntax_context.h"

namespace gvsettings {

namespace {

// Root of the readers below. A returned token belongs to the caller, who must end it with Drop or
// giveBack. Null stands both for a token of another kind and for a missing context or scanner, so
// the readers can try one kind after another.
KcLexToken* take(GVSettingsModify* modify, int kind) {
  return modify && modify->scanner ? KcLexTakeValue(modify->scanner, kind) : nullptr;
}

void giveBack(GVSettingsModify* modify, KcLexToken* token) {
  // When the scanner does not accept the token back, it is released here so that it does not leak;
  // the next reader will then not see it.
  if (token && !KcLexPushBack(modify->scanner, token, 1)) KcLexRelease(modify->pool, token);
}

bool isWord(const wchar_t* text, const wchar_t* word) { return _wcsicmp(text, word) == 0; }

// 1 TRUE/YES, 0 FALSE/NO, -1 anything else.
int booleanOf(const wchar_t* text) {
  if (isWord(text, L"true") || isWord(text, L"yes")) return 1;
  if (isWord(text, L"false") || isWord(text, L"no")) return 0;
  return -1;
}

// A decimal text that must fit 32 bits (`negative` from a "-" read before it).
bool parseInteger(const wchar_t* text, bool negative, int32_t* value) {
  const wchar_t* p = text;
  // A sign inside the text combines with the one read before it: "-5" after a "-" gives 5, and
  // "+5" after a "-" gives -5.
  if (*p == L'+' || *p == L'-') negative = (*p++ == L'-') != negative;
  int64_t magnitude = 0;
  for (; *p; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    magnitude = magnitude * 10 + (*p - L'0');
    // Testing after every digit keeps the 64-bit sum from overflowing however long the text is.
    // The limit is one above INT32_MAX because 2147483648 is valid with a minus sign; without one,
    // the range test after the loop refuses it.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return false;
  *value = static_cast<int32_t>(result);
  return true;
}

// Takes the instance's expression context or has one set up on first need. The result can be null,
// so callers have to test it.
GVExprContext* exprContextOf(GVInstance* instance) {
  if (!instance) return nullptr;
  return instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
}

}  // namespace

void Drop(GVSettingsModify* modify, KcLexToken* token) {
  if (modify && token) KcLexRelease(modify->pool, token);
}

// Returns 1 when an equals sign was read. Other punctuation goes back to the scanner, so the
// caller may still read it as something else.
int TakeEquals(GVSettingsModify* modify) {
  KcLexToken* token = take(modify, KC_LEX_PUNCT);
  if (!token) return 0;
  if (wcscmp(token->text, L"=") == 0) {
    Drop(modify, token);
    return 1;
  }
  giveBack(modify, token);
  return 0;
}

// Consumes one punctuation token of whatever kind. After Drop the pointer is only tested for null,
// not followed.
int TakePunctuation(GVSettingsModify* modify) {
  KcLexToken* token = take(modify, KC_LEX_PUNCT);
  Drop(modify, token);
  return token ? 1 : 0;
}

KcLexToken* TakeWord(GVSettingsModify* modify) { return take(modify, KC_LEX_WORD); }

// The copy comes from the instance's pool, and the caller has to free it there or store it in a
// record. Null means no string token, no instance or a failed copy; in the last two cases the
// token is already consumed.
wchar_t* TakeString(GVSettingsModify* modify) {
  KcLexToken* token = take(modify, KC_LEX_STRING);
  if (!token) return nullptr;
  wchar_t* copy = modify->instance ? gvInstanceStrDup(modify->instance, token->text) : nullptr;
  Drop(modify, token);
  return copy;
}

// Accepts the word bare or quoted. A return of 0 can be a real "no" or a failure, so the caller
// must look at error, which has to be set to 0 beforehand because success does not clear it.
int TakeBoolean(GVSettingsModify* modify, int16_t* error) {
  KcLexToken* token = take(modify, KC_LEX_WORD);
  if (!token) token = take(modify, KC_LEX_STRING);
  const int value = token ? booleanOf(token->text) : -1;
  Drop(modify, token);
  // The token was dropped even though it is no boolean, so a caller cannot go on to read it as
  // another type.
  if (value < 0) {
    if (error) *error = 1;
    return 0;
  }
  return value;
}

// Returns 1 when a number was read. On failure *value keeps what the caller put there, which
// modifyPdfRange uses by starting at -1.
int TakeLong(GVSettingsModify* modify, int32_t* value) {
  bool negative = false;
  if (KcLexToken* sign = take(modify, KC_LEX_PUNCT)) {
    negative = wcscmp(sign->text, L"-") == 0;
    Drop(modify, sign);
  }
  if (KcLexToken* number = take(modify, KC_LEX_INTEGER)) {
    int32_t result = 0;
    const bool fits = parseInteger(number->text, negative, &result);
    Drop(modify, number);
    if (fits && value) *value = result;
    // A number beyond 32 bits is consumed and refused; it does not fall through to the quoted
    // form.
    return fits ? 1 : 0;
  }
  // A quoted number: an optional sign and decimal digits only (none reads as 0).
  KcLexToken* quoted = take(modify, KC_LEX_STRING);
  if (!quoted) return 0;
  int32_t result = 0;
  const wchar_t* text = quoted->text;
  const bool noDigits = !text[0] || ((text[0] == L'+' || text[0] == L'-') && !text[1]);
  if (noDigits || parseInteger(text, false, &result)) {
    Drop(modify, quoted);
    if (value) *value = result;
    return 1;
  }
  // A quoted text that is no number goes back, so that modifyPdfRange can read it again as a name
  // such as "A4 210 x 297 mm".
  giveBack(modify, quoted);
  return 0;
}

// Collects the value as text from the first token form that fits the kind, then parses that text
// into an expression. The caller owns the result and frees it with FreeExpr. Null comes together
// with *error set to 1; as success does not clear error, it must start at 0.
GVExprNode* TakeAttributeValue(GVSettingsModify* modify, int16_t* error, uint16_t kind) {
  auto fail = [error]() -> GVExprNode* {
    if (error) *error = 1;
    return nullptr;
  };
  if (!modify || !modify->instance) return fail();
  std::wstring text;
  bool have = false;
  const bool numeric = kind == GV_ATTR_INTEGER || kind == GV_ATTR_NUMBER;
  auto takeNumber = [&]() -> KcLexToken* {
    KcLexToken* number = take(modify, KC_LEX_INTEGER);
    // Only GV_ATTR_NUMBER takes fractions; for GV_ATTR_INTEGER an unquoted real or decimal is left
    // unread.
    if (!number && kind == GV_ATTR_NUMBER) number = take(modify, KC_LEX_REAL);
    if (!number && kind == GV_ATTR_NUMBER) number = take(modify, KC_LEX_DECIMAL);
    return number;
  };
  if (numeric) {
    if (KcLexToken* sign = take(modify, KC_LEX_PUNCT)) {
      if (wcscmp(sign->text, L"-") != 0) {
        // Only a minus belongs to the number. Other punctuation is returned so the following steps
        // see the input unchanged.
        giveBack(modify, sign);
      } else {
        Drop(modify, sign);
        KcLexToken* number = takeNumber();
        if (!number) return fail();
        // Sign and digits arrive as two tokens, but the parser needs one text: "-" and "12" become
        // "-12".
        text = L"-";
        text += number->text;
        Drop(modify, number);
        have = true;
      }
    }
    if (!have) {
      if (KcLexToken* number = takeNumber()) {
        text = number->text;
        Drop(modify, number);
        have = true;
      }
    }
  }
  if (!have) {
    if (KcLexToken* quoted = take(modify, KC_LEX_STRING)) {
      text = quoted->text;
      Drop(modify, quoted);
      have = true;
    }
  }
  if (!have) {
    KcLexToken* word = take(modify, KC_LEX_WORD);
    const int flag = word ? booleanOf(word->text) : -1;
    // Boolean kinds keep the word as written, while numeric kinds turn it into a digit, so YES for
    // an integer attribute becomes "1". Text kinds accept just yes and no, and GV_ATTR_ANY accepts
    // no bare word at all, which leaves it the quoted form only.
    if (word && flag >= 0 && (kind == GV_ATTR_BOOLEAN || numeric)) {
      text = kind == GV_ATTR_BOOLEAN ? word->text : (flag ? L"1" : L"0");
      have = true;
    } else if (word && kind == GV_ATTR_TEXT && (isWord(word->text, L"yes") || isWord(word->text, L"no"))) {
      text = word->text;
      have = true;
    }
    Drop(modify, word);
    if (!have) return fail();
  }
  GVExprContext* expr = exprContextOf(modify->instance);
  if (!expr) return fail();
  wchar_t message[GV_EXPR_ERROR_SIZE];
  const wchar_t* saved = expr->text;
  // The context borrows the local string during the parse. The old pointer must be restored before
  // any return, since the buffer is gone once this function ends.
  expr->text = text.c_str();
  GVExprNode* value = gvExprParse(expr, kind, kind != GV_ATTR_ANY ? 1 : 0, message);
  expr->text = saved;
  if (!value) return fail();
  // Records on the instance that a value is an expression tree and not a plain constant. Values of
  // kind GV_ATTR_ANY do not set the flag.
  if (kind != GV_ATTR_ANY && gvAttrValue(value)->tree) modify->instance->stateFlags |= GV_STATE_HAS_EXPRESSIONS;
  return value;
}

// Values marked shared are skipped, because they do not belong to this one holder. Attributes
// should be released through here and not by gvExprFree directly.
void FreeExpr(GVInstance* instance, GVExprNode* value) {
  if (!instance || !value || gvAttrValue(value)->shared) return;
  gvExprFree(instance, value);
}

// Replaces the contents of a list with the pairs in text, written as name="value" and separated by
// "|". The list may move while it grows, so the caller has to store the returned pointer. The old
// entries go first: after a syntax error the list holds only the pairs read up to that point, not
// its former contents.
GVNamedExprList* ModifyNamedExpressions(GVSettingsModify* modify, int16_t* error, const wchar_t* text,
                                        GVNamedExprList* list) {
  GVInstance* instance = modify ? modify->instance : nullptr;
  if (!instance || !text) {
    if (error) *error = 1;
    return list;
  }
  if (!list) list = gvNewSelfLink(instance);
  if (!list) {
    if (error) *error = 1;
    return nullptr;
  }
  for (uint16_t i = 0; i < list->count; ++i) {
    KcPoolFree(instance->pool, list->entries[i].name);
    FreeExpr(instance, list->entries[i].value);
    list->entries[i] = GVNamedExpr{};
  }
  list->count = 0;
  // The pairs get a scanner of their own through a copy of the context. The outer scanner keeps
  // its position and the same reader functions can be used here.
  GVSettingsModify local = *modify;
  local.scanner = KcLexOpen(modify->pool, modify->sub, text);
  int16_t failed = local.scanner ? 0 : 1;
  while (!failed && KcLexNextKind(local.scanner) != KC_LEX_END) {
    KcLexToken* word = TakeWord(&local);
    if (!word || !TakeEquals(&local)) {
      Drop(&local, word);
      failed = 1;
      break;
    }
    GVExprNode* value = TakeAttributeValue(&local, &failed, GV_ATTR_ANY);
    // Room for the new entry plus an empty one that ends the list: with count 0 this asks for two
    // entries, with count 3 for five.
    const size_t bytes = offsetof(GVNamedExprList, entries) + (list->count + 2u) * sizeof(GVNamedExpr);
    auto* grown =
        failed ? nullptr : static_cast<GVNamedExprList*>(KcPoolRealloc(instance->pool, list, bytes, instance->subPool));
    wchar_t* name = grown ? gvInstanceStrDup(instance, word->text) : nullptr;
    Drop(&local, word);
    if (!name) {
      FreeExpr(instance, value);
      failed = 1;
      break;
    }
    list = grown;
    list->entries[list->count].name = name;
    list->entries[list->count].value = value;
    ++list->count;
    // Keeps a cleared entry behind the last one, in the extra space reserved above; count does not
    // include it.
    list->entries[list->count] = GVNamedExpr{};
    KcLexToken* bar = take(&local, KC_LEX_PUNCT);
    const bool separated = bar && wcscmp(bar->text, L"|") == 0;
    Drop(&local, bar);
    // A pair must be followed by a bar or by the end of the text. A closing bar is allowed: a="1"|
    // ends the loop with one entry and no error.
    if (!separated && KcLexNextKind(local.scanner) != KC_LEX_END) failed = 1;
  }
  if (local.scanner) KcLexClose(local.scanner);
  if (failed && error) *error = 1;
  return list;
}

}  // namespace gvsettings

namespace {

using namespace gvsettings;

// A number 0..high, or one of the words (index = value) followed by an optional
// punctuation token ("Callback!"); false otherwise.
bool takeChoice(GVSettingsModify* modify, int32_t high, std::initializer_list<const wchar_t*> words, int32_t* value) {
  // A number is tried first, and one outside 0..high is refused without trying the words. The
  // words must be listed in the order of their values and high must match the last index:
  // "callback" as the second of three words gives 1.
  int32_t number = 0;
  if (TakeLong(modify, &number)) {
    if (number < 0 || number > high) return false;
    *value = number;
    return true;
  }
  KcLexToken* word = TakeWord(modify);
  if (!word) return false;
  int32_t index = 0, found = -1;
  for (const wchar_t* candidate : words) {
    if (_wcsicmp(word->text, candidate) == 0) found = index;
    ++index;
  }
  Drop(modify, word);
  if (found < 0) return false;
  // Consumes the mark behind an enumerated word, so that the next attribute does not begin with
  // it.
  TakePunctuation(modify);
  *value = found;
  return true;
}

// Both conditions are needed: a source report is known, and the instance being changed is itself a
// crosstab.
bool crosstabWithSource(const GVSettingsModify* modify) {
  return modify->crosstabSource && modify->instance && modify->instance->presentationStyle == GV_PRESENTATION_CROSSTAB;
}

// The same attribute value in the crosstab's source report: a copy of its own.
void carryAttribute(GVSettingsModify* modify, GVSettingsKind kind, const GVSettingsAttr* attr, GVExprNode* value) {
  // Does nothing unless the attribute is marked as carried and a crosstab source is present. The
  // source's record is created if it is missing, so a carried value can be the first setting of
  // that section.
  if (!attr->carried || !crosstabWithSource(modify)) return;
  GVInstance* source = modify->crosstabSource;
  void* record = gvSettingsRecord(source, kind, 1);
  if (!record) return;
  GVExprNode** slot = gvSettingsAttrSlot(record, attr);
  // The source frees its own old value and receives a copy, as each instance releases its values
  // by itself. Sharing one pointer would free it twice.
  FreeExpr(source, *slot);
  *slot = value ? gvExprCopy(source, value, nullptr) : nullptr;
}

// Page ids and script variables are built from the object name, so a constant must be
// one the page can carry: empty (the default name) or, with "-" read as "_" as the
// page reads it, [A-Za-z_][A-Za-z0-9_]*. An expression is checked when a page is made.
bool objectNameAccepted(const GVExprNode* value) {
  if (!value || gvAttrValue(value)->tree) return true;
  const wchar_t* text = gvAttrKeptText(value);
  if (!text || !text[0]) return true;
  // Works on a copy, so the stored value keeps its "-". "my-grid" is tested as "my_grid" and
  // accepted, while "1grid" fails on its first character.
  std::wstring name = text;
  for (wchar_t& c : name)
    if (c == L'-') c = L'_';
  return gvIsClientObjectName(name.c_str()) != 0;
}

// Creates the state block late for a record that has none. Null means lack of memory, and callers
// have to allow for it.
GVHTMLGenState* stateOf(GVInstance* instance, GVHTMLGenRecord* record) {
  if (!record->state) record->state = gvNewHtmlGenState(instance);
  return record->state;
}

// Sets a switch (or its text) in a state block.
void storeSwitch(GVInstance* instance, GVHTMLGenState* state, const GVHtmlGenSwitch* entry, uint32_t flag,
                 const wchar_t* text) {
  // The offset counts bytes into the state block, and entry->text decides whether a string pointer
  // or a 32-bit flag is found there. A wrong pairing in a switch entry would overwrite unrelated
  // memory.
  char* field = reinterpret_cast<char*>(state) + entry->offset;
  if (entry->text) {
    // The block keeps a copy of its own, taken from the given instance. The caller still owns text
    // and can store it in a second block, as the crosstab case does.
    auto** slot = reinterpret_cast<wchar_t**>(field);
    if (*slot) KcPoolFree(instance->pool, *slot);
    *slot = gvInstanceStrDup(instance, text);
  } else {
    *reinterpret_cast<uint32_t*>(field) = flag;
  }
}

// Handles the htmlgen tokens that have no row among the plain attributes. modifyWeb has already
// consumed the equals sign. Three tokens have their own code; the others are looked up as
// switches, and an unknown one gives 0.
int modifyHtmlGenSpecial(GVSettingsModify* modify, GVHTMLGenRecord* record, int16_t token) {
  GVInstance* instance = modify->instance;
  switch (token) {
    case GV_HTMLGEN_PAGINGMETHOD: {
      int32_t method = 0;
      if (!takeChoice(modify, 2, {L"postback", L"callback", L"xmlclientside"}, &method)) return 0;
      record->pagingMethod = static_cast<uint16_t>(method);
      return 1;
    }
    case GV_HTMLGEN_SELFLINK: {
      int16_t error = 0;
      GVExprNode* value = TakeAttributeValue(modify, &error, GV_ATTR_TEXT);
      if (error) return 0;
      // The link is created only after the value has been read, so a bad value leaves the record
      // unchanged.
      if (!record->selfLink) record->selfLink = gvNewSelfLink(instance);
      if (!record->selfLink) {
        FreeExpr(instance, value);
        return 0;
      }
      FreeExpr(instance, record->selfLink->first);
      record->selfLink->first = value;
      return 1;
    }
    case GV_HTMLGEN_SELFLINKARGS: {
      wchar_t* text = TakeString(modify);
      if (!text) return 0;
      if (!record->selfLink) record->selfLink = gvNewSelfLink(instance);
      if (!record->selfLink) {
        KcPoolFree(instance->pool, text);
        return 0;
      }
      if (record->selfLink->text) KcPoolFree(instance->pool, record->selfLink->text);
      // The link now owns the text and also holds it when the pairs parsed from it below turn out
      // to be wrong. The call then returns 0, although the text has been replaced.
      record->selfLink->text = text;
      int16_t error = 0;
      record->selfLink = ModifyNamedExpressions(modify, &error, text, record->selfLink);
      return error ? 0 : 1;
    }
    default:
      break;
  }
  const GVHtmlGenSwitch* entry = gvFindHtmlGenSwitch(token);
  if (!entry) return 0;
  GVHTMLGenState* state = stateOf(instance, record);
  if (!state) return 0;
  uint32_t flag = 0;
  wchar_t* text = nullptr;
  if (entry->text) {
    text = TakeString(modify);
    if (!text) return 1;  // no text: nothing changes
  } else {
    int16_t error = 0;
    const int value = TakeBoolean(modify, &error);
    if (error) return 0;
    // An inverted switch stores the opposite of what was written: yes gives 0 and no gives 1.
    // Other switches store yes as 1.
    flag = (value != 0) != (entry->inverted != 0) ? 1 : 0;
  }
  storeSwitch(instance, state, entry, flag, text);
  // Copies the result already worked out, not the input, since the tokens have been consumed. The
  // source gets its record and state block if it lacks them.
  if (entry->carried && crosstabWithSource(modify)) {
    GVHTMLGenRecord* source = gvHtmlGenRecord(modify->crosstabSource, 1);
    if (GVHTMLGenState* sourceState = source ? stateOf(modify->crosstabSource, source) : nullptr)
      storeSwitch(modify->crosstabSource, sourceState, entry, flag, text);
  }
  // Both blocks hold their own copies by now, so the text read from the scanner can go.
  if (text) KcPoolFree(instance->pool, text);
  return 1;
}

// Changes one attribute of the web sections. Tokens found by gvFindSettingsAttr share one path;
// the rest are accepted for htmlgen only, and other sections return 0.
int modifyWeb(GVSettingsKind kind, void* record, GVSettingsModify* modify, int16_t token) {
  if (kind == GV_SETTINGS_HTMLTABLE && token == GV_HTMLTABLE_STYLESHEET) return 0;
  if (!TakeEquals(modify)) return 0;
  int result = 0;
  if (const GVSettingsAttr* attr = gvFindSettingsAttr(kind, token)) {
    int16_t error = 0;
    GVExprNode* value = TakeAttributeValue(modify, &error, attr->kind);
    if (error) return 0;
    if (kind == GV_SETTINGS_HTMLGEN && token == GV_HTMLGEN_OBJECTNAME && !objectNameAccepted(value)) {
      FreeExpr(modify->instance, value);
      return 0;
    }
    GVExprNode** slot = gvSettingsAttrSlot(record, attr);
    // The old value is freed only after the new one has been read and checked, so a refused change
    // keeps the former setting.
    FreeExpr(modify->instance, *slot);
    *slot = value;
    // A new page size puts leading[2] back to its starting value. If no state block can be made,
    // the change of the page size still counts.
    if (kind == GV_SETTINGS_HTMLGEN && token == GV_HTMLGEN_PAGESIZE) {
      if (GVHTMLGenState* state = stateOf(modify->instance, static_cast<GVHTMLGenRecord*>(record)))
        state->leading[2] = -1;
    }
    carryAttribute(modify, kind, attr, value);
    result = 1;
  } else if (kind == GV_SETTINGS_HTMLGEN) {
    result = modifyHtmlGenSpecial(modify, static_cast<GVHTMLGenRecord*>(record), token);
  }
  // Tells GVSettingsObject::Modify that a source report took part; it turns this into
  // flags.crosstabSynced.
  if (result && kind == GV_SETTINGS_HTMLGEN && crosstabWithSource(modify)) modify->carriedToSource = 1;
  return result;
}

// A use-template value that names no template changes nothing and still succeeds.
int modifyUseTemplate(GVSettingsModify* modify, CGV_DataTemplateList* list) {
  int16_t error = 0;
  GVExprNode* value = TakeAttributeValue(modify, &error, GV_ATTR_TEXT);
  if (error) return 0;
  // The check comes before the old value is released, so an unknown template leaves the current
  // choice in force. The rejected value is freed here because nobody else holds it.
  if (!list->IsValidUseTemplate(value)) {
    FreeExpr(modify->instance, value);
    return 1;
  }
  FreeExpr(modify->instance, list->UseTemplateAttribute());
  list->SetUseTemplateAttribute(value);
  return 1;
}

int modifyExportXml(CGV_ExportDataXMLTemplateList* list, GVSettingsModify* modify, int16_t token) {
  if (!TakeEquals(modify)) return 0;
  GVInstance* instance = modify->instance;
  switch (token) {
    case GV_EXPORTXML_EXPANDEMPTYTAGS:
    case GV_EXPORTXML_HEADGROUPS:
    case GV_EXPORTXML_INCLUDEWHITESPACE: {
      int16_t error = 0;
      // The three flags are read as integers, so besides digits the words yes/true and no/false
      // are accepted and arrive as 1 and 0.
      GVExprNode* value = TakeAttributeValue(modify, &error, GV_ATTR_INTEGER);
      if (error) return 0;
      if (token == GV_EXPORTXML_EXPANDEMPTYTAGS) {
        FreeExpr(instance, list->ExpandEmptyTagsAttribute());
        list->SetExpandEmptyTagsAttribute(value);
      } else if (token == GV_EXPORTXML_HEADGROUPS) {
        FreeExpr(instance, list->HeadGroupsAttribute());
        list->SetHeadGroupsAttribute(value);
      } else {
        FreeExpr(instance, list->IncludeWhitespaceAttribute());
        list->SetIncludeWhitespaceAttribute(value);
      }
      return 1;
    }
    case GV_EXPORTXML_METADATATYPE: {
      int32_t value = 0;
      if (!takeChoice(modify, 2, {L"xmlnone", L"xmlschema", L"xmldtd"}, &value)) return 0;
      list->SetMetaDataType(value);
      return 1;
    }
    case GV_EXPORTXML_SAVEMETADATA: {
      int32_t value = 0;
      if (!takeChoice(modify, 1, {L"metadatainternal", L"metadataexternal"}, &value)) return 0;
      list->SetSaveMetaData(value);
      return 1;
    }
    case GV_EXPORTXML_USETEMPLATE:
      return modifyUseTemplate(modify, list);
    default:
      return 0;  // the templates change through the list's interfaces only
  }
}

int modifyImportXml(CGV_ImportDataXMLTemplateList* list, GVSettingsModify* modify, int16_t token) {
  if (!TakeEquals(modify)) return 0;
  switch (token) {
    case GV_IMPORTXML_TRACE: {
      int16_t error = 0;
      const int value = TakeBoolean(modify, &error);
      if (error) return 0;
      list->trace = value ? 1 : 0;
      return 1;
    }
    case GV_IMPORTXML_TRACEFILE: {
      wchar_t* text = TakeString(modify);
      if (!text) return 0;
      // The old name is released only once a new one has been read. Without a string the call
      // fails and the old trace file stays.
      if (list->traceFile) KcPoolFree(modify->instance->pool, list->traceFile);
      list->traceFile = text;
      return 1;
    }
    case GV_IMPORTXML_USETEMPLATE:
      return modifyUseTemplate(modify, list);
    default:
      return 0;
  }
}

// --- export.pdf ------------------------------------------------------------------------

// The value of a custom size, orientation, PDF standard or image format named by a
// word or a quoted text; -1 when it names none.
int32_t pdfNamedValue(int16_t token, const wchar_t* text) {
  // The position in each array is the value that gets stored, so entries must not be reordered.
  // The whole text has to match, apart from case: "A4 210 x 297 mm" gives 4, but "A4" alone gives
  // -1.
  static const wchar_t* const kPapers[] = {
      L"Default",         L"A1 594 x 841 mm",      L"A2 420 x 594 mm",    L"A3 297 x 420 mm",
      L"A4 210 x 297 mm", L"letter 8 1/2 x 11 in", L"Legal 8 1/2 x 14 in"};
  static const wchar_t* const kOrientations[] = {L"Default", L"Landscape", L"Portrait"};
  if (token == GV_EXPORTPDF_CUSTOMSIZE) {
    for (int32_t i = 0; i < 7; ++i)
      if (_wcsicmp(text, kPapers[i]) == 0) return i;
    return -1;
  }
  if (token == GV_EXPORTPDF_CUSTOMORIENTATION) {
    for (int32_t i = 0; i < 3; ++i)
      if (_wcsicmp(text, kOrientations[i]) == 0) return i;
    return -1;
  }
  return gvDigitsToInt(text);
}

// Reads a number or, failing that, a name, and limits it to the range of the token. The upper
// bounds for size and orientation, 6 and 2, are the last indexes of the name arrays in
// pdfNamedValue and must change with them.
int modifyPdfRange(CGV_ExportDataPDF* list, GVSettingsModify* modify, int16_t token) {
  const int32_t high = token == GV_EXPORTPDF_CUSTOMSIZE          ? 6
                       : token == GV_EXPORTPDF_CUSTOMORIENTATION ? 2
                       : token == GV_EXPORTPDF_PDFSTANDARD       ? 5
                                                                 : 3;
  int32_t value = -1;
  if (!TakeLong(modify, &value)) {
    KcLexToken* name = TakeWord(modify);
    if (!name) name = KcLexTakeValue(modify->scanner, KC_LEX_STRING);
    value = name ? pdfNamedValue(token, name->text) : -1;
    Drop(modify, name);
    if (name) TakePunctuation(modify);
  }
  const bool good = value >= 0 && value <= high;
  if (!good) value = -1;  // a rejected value shows as "!"
  // The setter runs for a refused value as well, so the earlier setting is lost: a custom size of
  // 7 stores -1 and returns 0. Most other attributes keep the old value in that case.
  switch (token) {
    case GV_EXPORTPDF_CUSTOMSIZE:
      list->SetCustomSize(value);
      break;
    case GV_EXPORTPDF_CUSTOMORIENTATION:
      list->SetCustomOrientation(value);
      break;
    case GV_EXPORTPDF_PDFSTANDARD:
      list->SetPdfStandard(value);
      break;
    default:
      list->SetImageFormat(value);
      break;
  }
  return good ? 1 : 0;
}

int modifyExportPdf(CGV_ExportDataPDF* list, GVSettingsModify* modify, int16_t token) {
  if (!TakeEquals(modify)) return 0;
  GVInstance* instance = modify->instance;
  switch (token) {
    case GV_EXPORTPDF_CUSTOMPOSTSCRIPT:
    case GV_EXPORTPDF_XSLFOPPRINT: {
      int16_t error = 0;
      GVExprNode* value = TakeAttributeValue(modify, &error, GV_ATTR_INTEGER);
      if (error) return 0;
      if (token == GV_EXPORTPDF_CUSTOMPOSTSCRIPT) {
        FreeExpr(instance, list->CustomPostScriptAttribute());
        list->SetCustomPostScriptAttribute(value);
      } else {
        FreeExpr(instance, list->XslfopPrintAttribute());
        list->SetXslfopPrintAttribute(value);
      }
      return 1;
    }
    case GV_EXPORTPDF_METHOD: {
      int32_t method = 0;
      if (!takeChoice(modify, 2, {L"distill", L"xslfop", L"nativepdf"}, &method)) return 0;
      list->SetMethod(method);
      return 1;
    }
    case GV_EXPORTPDF_CUSTOMSIZE:
    case GV_EXPORTPDF_CUSTOMORIENTATION:
    case GV_EXPORTPDF_PDFSTANDARD:
    case GV_EXPORTPDF_IMAGEFORMAT:
      return modifyPdfRange(list, modify, token);
    case GV_EXPORTPDF_USEPRINTSPEC: {
      const int value = gvSyntaxTakeYesNo(modify->pool, modify->scanner);
      // The result is stored before it is judged, so an unreadable answer replaces the old setting
      // with a negative value and the call returns 0.
      list->SetUsePrintSpec(value);
      return value >= 0 ? 1 : 0;
    }
    case GV_EXPORTPDF_MASTERPASSWORD:
    case GV_EXPORTPDF_USERPASSWORD: {
      wchar_t* text = TakeString(modify);
      // A missing string counts as good and clears the password. A text with characters the table
      // does not allow clears it too, but returns 0.
      const bool good = !text || gvPdfPasswordCharset()->IsValid(text);
      CKX_String password(good ? text : nullptr);
      if (token == GV_EXPORTPDF_MASTERPASSWORD) list->SetMasterPassword(password.GetObject());
      else list->SetUserPassword(password.GetObject());
      if (text) KcPoolFree(instance->pool, text);
      return good ? 1 : 0;
    }
    case GV_EXPORTPDF_RESTRICTIONS: {
      wchar_t* text = TakeString(modify);
      const bool good = !text || gvPdfPermissionTable()->Evaluate(text) >= 0;
      // Three outcomes: no string stores null, a text the permission table understands is stored
      // as written, and one it does not is stored as "error" with 0 returned.
      CKX_String restrictions(text ? (good ? text : L"error") : nullptr);
      list->SetRestrictions(restrictions.GetObject());
      if (text) KcPoolFree(instance->pool, text);
      return good ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// Entry point for one attribute of a known section. The result is -1 when the name does not belong
// to the section, 0 when the change is refused and 1 when it is accepted.
int gvSettingsModifyRecord(GVSettingsKind kind, void* record, GVSettingsModify* modify, const wchar_t* name) {
  if (kind < 0 || kind >= GV_SETTINGS_COUNT || !modify || !name) return -1;
  const GVSettingsTable& table = gvSettingsTables[kind];
  const int16_t token = gvLookupKeyword(name, table.keywords, table.count);
  // The name is judged before the record, so an unknown name gives -1 even if the section has no
  // record. A known name without a record gives 0.
  if (token < 0) return -1;
  if (!record || !modify->instance || !modify->scanner) return 0;
  switch (kind) {
    case GV_SETTINGS_EXPORT_XML:
      return modifyExportXml(static_cast<CGV_ExportDataXMLTemplateList*>(record), modify, token);
    case GV_SETTINGS_IMPORT_XML:
      return modifyImportXml(static_cast<CGV_ImportDataXMLTemplateList*>(record), modify, token);
    case GV_SETTINGS_EXPORT_PDF:
      return modifyExportPdf(static_cast<CGV_ExportDataPDF*>(record), modify, token);
    case GV_SETTINGS_EXPORT_XHTML:
      if (!TakeEquals(modify)) return 0;
      // Tested after the equals sign has been read; the other export.xhtml keywords are known but
      // cannot be changed here.
      if (token != GV_EXPORTXHTML_USETEMPLATE) return 0;
      return modifyUseTemplate(modify, static_cast<CGV_ExportDataXHTMLTemplateList*>(record));
    default:
      return modifyWeb(kind, record, modify, token);
  }
}

int gvModifySettings(GVSettingsModify* modify, const wchar_t* head, const wchar_t* name) {
  const int kind = gvSettingsKindOf(head);
  if (kind < 0 || !modify) return -1;
  const auto settings = static_cast<GVSettingsKind>(kind);
  // Create is 0, so a modify text does not bring a missing section into being. For head "htmlgen"
  // and name "PAGESIZE" without an htmlgen record the answer is 0.
  return gvSettingsModifyRecord(settings, gvSettingsRecord(modify->instance, settings, 0), modify, name);
}

namespace {

// Compares plain ASCII ranges, so the result does not depend on the locale and accented letters
// are refused.
bool isNameStart(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_'; }
bool isNamePart(wchar_t c) { return isNameStart(c) || (c >= L'0' && c <= L'9'); }

}  // namespace

int gvIsClientObjectName(const wchar_t* name) {
  // An empty name fails here too, since its terminator is no start character. That also guarantees
  // that the loop may begin at name + 1.
  if (!name || !isNameStart(name[0])) return 0;
  for (const wchar_t* p = name + 1; *p; ++p)
    if (!isNamePart(*p)) return 0;
  return 1;
}
