// The expression to client-script translator. Each step gives an expression text and
// the null conditions under which the value is null ("true": always null); guarded
// assignments through temporaries turn those conditions into statements.
#include "html/script_translator.h"

#include <array>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>

#include "core/instance.h"
#include "expr/expr_node.h"
#include "html/client_rows.h"
#include "model/gridvale.h"

namespace {

// The unit passed between all steps: `expr` is the script text, `conds` the null tests joined with
// " || ". Empty `conds` means the value cannot be null and needs no guard. A column read, for
// example, gives expr "temp0" and conds "temp0 == null".
struct Piece {
  std::wstring expr;
  std::wstring conds;
};

// A substring search is enough because conditions are built only from the word "true" and from
// tests of generated names such as "temp1A == null". One "true" anywhere in the chain decides the
// whole disjunction, so "temp0 == null || true" counts as always null.
bool HasTrue(const std::wstring& conds) { return conds.find(L"true") != std::wstring::npos; }

// Empty text on either side adds no separator, so the result can go straight between the
// parentheses of an `if`.
void JoinConds(std::wstring* into, const std::wstring& more) {
  if (more.empty()) return;
  if (!into->empty()) *into += L" || ";
  *into += more;
}

// Null for a null node (its count of -1 is below every index), for an index past the operands of
// the node's code, and for an empty slot. The cast happens only after the count check, since other
// node types have no operand array. Join and Guarded turn a null into a failed translation, so
// callers with an optional operand test it first.
const GVExprNode* Operand(const GVExprNode* node, int index) {
  const int count = node ? gvExprOperandCount(node->code) : -1;
  if (count <= index) return nullptr;
  return reinterpret_cast<const GVExprOperator*>(node)->operands[index];
}

// Nodes with these codes are read as GVExprValue: they carry a source text, a constant and perhaps
// a tree. The callers' casts rely on this test.
bool IsRoot(uint16_t code) { return (code >= 34 && code <= 43) || code == 299; }

// Unary and binary library forms: token, prefix, separator, suffix, sections.
struct Form {
  // The key FindForm looks for. Several codes may share one text, such as 48 and 293, which both
  // multiply.
  uint16_t code;
  // The script is prefix, operands with the separator between them, then suffix. Code 128 over
  // "temp0" gives "(temp0.month + 1)". Forms with operators bring their own parentheses, so the
  // result can be nested in another expression.
  const wchar_t* prefix;
  const wchar_t* separator;  // between operands
  const wchar_t* suffix;
  // The length of this text is the number of operands ApplyForm reads, and each letter picks the
  // step that translates the operand. An upper-case letter lets the operand be missing: "ssN"
  // accepts two or three.
  const char* operands;  // one letter per operand: n number, s text, t date; upper case: optional
  // Template sections the page must include for the called functions to exist. Unused places are
  // null and are skipped by Need.
  const wchar_t* sections[2];
  int js40;  // needs JAVASCRIPT40
};

// Number results.
const Form kNumberForms[] = {
    // POS and LASTPOS go through the library so that they count as the server does,
    // an empty text or pattern included.
    {101, L"GV_Pos(", L", ", L")", "ssN", {L"StringManagement"}, 0},
    {282, L"GV_Pos(", L", ", L")", "ssN", {L"StringManagement"}, 0},
    {272, L"GV_LastPos(", L", ", L")", "ssN", {L"StringManagement"}, 0},
    {339, L"GV_LastPos(", L", ", L")", "ssN", {L"StringManagement"}, 0},
    {47, L"(-", L"", L")", "n", {}, 0},
    {292, L"(-", L"", L")", "n", {}, 0},
    {48, L"(", L" * ", L")", "nn", {}, 0},
    {293, L"(", L" * ", L")", "nn", {}, 0},
    {49, L"(", L" + ", L")", "nn", {}, 0},
    {294, L"(", L" + ", L")", "nn", {}, 0},
    {50, L"(", L" - ", L")", "nn", {}, 0},
    {295, L"(", L" - ", L")", "nn", {}, 0},
    {51, L"(", L" / ", L")", "nn", {}, 0},
    {296, L"(", L" / ", L")", "nn", {}, 0},
    {115, L"(", L" % ", L")", "nn", {}, 0},
    {324, L"(", L" % ", L")", "nn", {}, 0},
    {159, L"Math.pow(", L", ", L")", "nn", {}, 0},
    {108, L"Math.ceil(", L"", L")", "n", {}, 0},
    {109, L"Math.cos(", L"", L")", "n", {}, 0},
    {110, L"Math.exp(", L"", L")", "n", {}, 0},
    {112, L"Math.floor(", L"", L")", "n", {}, 0},
    {113, L"Math.log(", L"", L")", "n", {}, 0},
    {120, L"Math.sin(", L"", L")", "n", {}, 0},
    {121, L"Math.sqrt(", L"", L")", "n", {}, 0},
    {122, L"Math.tan(", L"", L")", "n", {}, 0},
    {273, L"Math.atan(", L"", L")", "n", {}, 0},
    {274, L"Math.asin(", L"", L")", "n", {}, 0},
    {275, L"Math.acos(", L"", L")", "n", {}, 0},
    {138, L"Math.abs(", L"", L")", "n", {}, 0},
    {310, L"Math.abs(", L"", L")", "n", {}, 0},
    {114, L"GV_LogTen(", L"", L")", "n", {L"GV_LogTen"}, 0},
    {116, L"(Math.PI * ", L"", L")", "n", {}, 0},
    {117, L"Math.floor(Math.random() * ", L"", L")", "n", {}, 0},
    {118, L"GV_Round( ", L", ", L")", "nn", {}, 0},
    {119, L"GV_Sign(", L"", L")", "n", {L"GV_Sign"}, 0},
    {123, L"GV_Truncate(", L", ", L")", "nn", {L"GV_Truncate"}, 0},
    {97, L"", L"", L".length", "s", {}, 0},
    {277, L"", L"", L".length", "s", {}, 0},
    {92, L"", L"", L".charCodeAt(0)", "s", {}, 1},
    {298, L"", L"", L".charCodeAt(0)", "s", {}, 1},
    {142, L"GV_ParseFloatString(", L"", L")", "s", {}, 0},
    {164, L"GV_ParseFloatString(", L"", L")", "s", {}, 0},
    {284, L"GV_ParseFloatString(", L"", L")", "s", {}, 0},
    {163, L"GV_ParseIntString(", L"", L")", "s", {}, 0},
    {165, L"GV_ParseIntString(", L"", L")", "s", {}, 0},
    {124, L"", L"", L".day", "t", {L"DatetimeManagement"}, 0},
    {132, L"", L"", L".hour", "t", {L"DatetimeManagement"}, 0},
    {133, L"", L"", L".min", "t", {L"DatetimeManagement"}, 0},
    {136, L"", L"", L".sec", "t", {L"DatetimeManagement"}, 0},
    {128, L"(", L"", L".month + 1)", "t", {L"DatetimeManagement"}, 0},
    {131, L"(", L"", L".year + 1900)", "t", {L"DatetimeManagement"}, 0},
    {125, L"GV_DayNumber(", L"", L")", "t", {L"DatetimeManagement", L"GV_DayNumber"}, 0},
    {126, L"GV_DaysAfter(", L", ", L")", "tt", {L"DatetimeManagement", L"GV_DaysAfter"}, 0},
    {137, L"GV_SecondsAfter(", L", ", L")", "tt", {L"DatetimeManagement", L"GV_SecondsAfter"}, 0},
};

// Text results.
const Form kTextForms[] = {
    {93, L"String.fromCharCode(", L"", L")", "n", {}, 1},
    {297, L"String.fromCharCode(", L"", L")", "n", {}, 1},
    {98, L"", L"", L".toLowerCase()", "s", {}, 0},
    {107, L"", L"", L".toUpperCase()", "s", {}, 0},
    {99, L"GV_LeftTrim(", L"", L")", "s", {L"GV_LeftTrim"}, 0},
    {104, L"GV_RightTrim(", L"", L")", "s", {L"GV_RightTrim"}, 0},
    {106, L"GV_Trim( ", L"", L")", "s", {}, 0},
    {105, L"GV_Space(", L"", L")", "n", {L"GV_Space"}, 0},
    {188, L"GV_WordCap(", L"", L")", "s", {L"GV_WordCap"}, 0},
    {127, L"GV_DayName(", L"", L")", "t", {L"GV_DayName"}, 0},
    {95, L"GV_Fill(", L", ", L")", "sn", {L"GV_Fill"}, 0},
    {278, L"GV_Fill(", L", ", L")", "sn", {L"GV_Fill"}, 0},
    {96, L"", L".substring(0,", L")", "sn", {}, 0},
    {279, L"", L".substring(0,", L")", "sn", {}, 0},
    {100, L"GV_Mid(", L", ", L")", "snN", {L"GV_Mid"}, 0},
    {281, L"GV_Mid(", L", ", L")", "snN", {L"GV_Mid"}, 0},
    {102, L"GV_Replace(", L", ", L")", "snns", {L"GV_Replace"}, 0},
    {283, L"GV_Replace(", L", ", L")", "snns", {L"GV_Replace"}, 0},
    {103, L"GV_Right(", L", ", L")", "sn", {L"GV_Right"}, 0},
    {280, L"GV_Right(", L", ", L")", "sn", {L"GV_Right"}, 0},
};

// Date and time results.
const Form kDateForms[] = {
    {160, L"GV_DateParse(", L"", L")", "s", {L"DatetimeManagement"}, 0},
    {161, L"GV_DatetimeParse(", L"", L")", "s", {L"DatetimeManagement"}, 0},
    {162, L"GV_TimeParse(", L"", L")", "s", {L"DatetimeManagement"}, 0},
    {176, L"GV_DatetimeToDate(", L"", L")", "t", {L"DatetimeManagement", L"GV_DatetimeToDate"}, 0},
    {178, L"GV_DatetimeToTime(", L"", L")", "t", {L"DatetimeManagement", L"GV_DatetimeToTime"}, 0},
};

// Linear search where the first match wins; null tells the caller to go on to its own switch. The
// pointer refers to a static table and needs no freeing.
const Form* FindForm(const Form* forms, size_t count, uint16_t code) {
  for (size_t i = 0; i < count; ++i)
    if (forms[i].code == code) return &forms[i];
  return nullptr;
}

}  // namespace

// The state of one translator. The steps return expression text, but statements that must run
// earlier are appended to `statements` as a side effect, so the order in which operands are
// translated is the order in which the script evaluates them.
struct GVExprScriptTranslator::Impl {
  GVInstance* instance;
  bool javaScript40;
  // Set by Fail and checked on entry by Number, Text, DateTime and Boolean, so the rest of the
  // tree is passed over quickly; Translate then answers null instead of the partial statements.
  bool failed = false;
  // Shared by all name stems and not reset by Translate, so variables of different expressions
  // from one translator do not collide.
  int tempCounter = 0;
  // In units of four spaces. It starts at 1 because the statements form the inside of a function
  // body.
  int indent = 1;
  std::wstring statements;
  // Borrowed from the caller of Translate and replaced at each call; null when the caller does not
  // want the section names.
  std::vector<std::wstring>* sections = nullptr;

  // Names are appended as they are met, so a section needed by two operators is listed twice.
  void Need(const wchar_t* name) {
    if (sections && name) sections->emplace_back(name);
  }
  // `extra` indents this line alone: with indent 1, an extra of 1 gives eight spaces. It serves
  // the single statement under an `if` or `else`.
  void Line(const std::wstring& text, int extra = 0) {
    statements.append(static_cast<size_t>(4 * (indent + extra)), L' ');
    statements += text;
    statements += L"\r\n";
  }
  // The counter is written in upper-case hexadecimal, so the eleventh name with the stem "temp" is
  // "tempA". The buffer has room for a short stem and eight digits.
  std::wstring NewName(const wchar_t* stem) {
    wchar_t name[32];
    swprintf(name, 32, L"%ls%X", stem, tempCounter++);
    return name;
  }
  // Returns a well-formed null value so that callers can finish building their text without
  // checking; the text is dropped later because `failed` is set.
  Piece Fail() {
    failed = true;
    return {L"null", L"true"};
  }
  // A value that is null by definition. Unlike Fail, the translation goes on and can succeed.
  static Piece Null() { return {L"null", L"true"}; }

  // --- guarded values ---

  void EmitGuarded(const wchar_t* nullValue, bool propagate, const Piece& in, Piece* out, const wchar_t* target) {
    // For values already held in a variable that is null when the value is. A second variable
    // would add nothing, so the name and its test move up unchanged.
    if (propagate) {
      if (out) {
        out->expr += in.expr;
        JoinConds(&out->conds, in.conds);
      }
      return;
    }
    // A value that cannot be null is used in place, without a statement.
    if (in.conds.empty()) {
      if (out) out->expr += in.expr;
      return;
    }
    if (HasTrue(in.conds)) {
      if (out) {
        out->expr += nullValue;
        if (wcscmp(nullValue, L"null") == 0) JoinConds(&out->conds, L"true");
      }
      return;
    }
    // With a target the value goes to a variable the caller has named, and no declaration is
    // written; otherwise a fresh one is declared first.
    std::wstring name = target ? target : L"";
    if (!target) {
      name = NewName(wcscmp(nullValue, L"false") == 0 ? L"bool_temp" : L"temp");
      Line(L"var " + name + L";");
    }
    // The test must come before the expression is evaluated, because script arithmetic takes null
    // as 0. For expr "(temp0 + 1)" and conds "temp0 == null" the lines are: var temp1; if (temp0
    // == null) temp1 = null; else temp1 = (temp0 + 1).
    Line(L"if (" + in.conds + L")");
    Line(name + L" = " + nullValue + L";", 1);
    Line(L"else");
    Line(name + L" = " + in.expr + L";", 1);
    if (out) {
      out->expr += name;
      if (wcscmp(nullValue, L"null") == 0) JoinConds(&out->conds, name + L" == null");
    }
  }
  // The codes whose steps already return a variable with its own null test: those of Column and
  // Computed, and 111, which Number stores in a variable. A code belongs here only while its step
  // does that.
  static bool Propagates(const GVExprNode* node) {
    const uint16_t c = node->code;
    return (c >= 24 && c <= 28) || c == 285 || (c >= 204 && c <= 207) || c == 301 || c == 111;
  }
  // Translates an operand in its kind and hands it guarded into `out`.
  void Guarded(const GVExprNode* node, Piece (Impl::*step)(const GVExprNode*), Piece* out) {
    // A missing operand fails the translation and leaves `out` as it was.
    if (!node) {
      Fail();
      return;
    }
    // Unlike Join, the operand gets its own variable when it may be null, so the caller can use it
    // as a value that may hold null. Conditional's branches, the items of an IN list and the
    // argument of GV_Fact need this.
    const Piece p = (this->*step)(node);
    EmitGuarded(L"null", Propagates(node), p, out, nullptr);
  }

  // Translates an operand and hands its null conditions upward unchanged.
  void Join(const GVExprNode* node, Piece (Impl::*step)(const GVExprNode*), Piece* out) {
    if (!node) {
      Fail();
      return;
    }
    // Conditions gather up to the enclosing expression, so one guard covers a whole tree. Adding
    // three columns gives "((temp0 + temp1) + temp2)" with three tests joined by " || ", and no
    // variables for the intermediate sums.
    const Piece p = (this->*step)(node);
    out->expr += p.expr;
    JoinConds(&out->conds, p.conds);
  }

  // --- leaves ---

  Piece Column(const GVExprNode* node) {
    // The cell is read once into a variable, since its value is used twice, in the null test and
    // in the expression. Column 3 one row ahead gives "var temp0 =
    // exprCtx.gv.rows[exprCtx.row+1][3];".
    const auto* ref = reinterpret_cast<const GVExprColumnRef*>(node);
    const std::wstring name = NewName(L"temp");
    std::wstring line = L"var " + name + L" = exprCtx.gv.rows[exprCtx.row";
    if (ref->rowOffset > 0) line += L"+" + std::to_wstring(ref->rowOffset);
    line += L"]";
    // The original value is reached through element 0 of the row, the current one through the row
    // itself; both use the same column index.
    line += ref->original ? L"[0].original[" : L"[";
    line += std::to_wstring(ref->column) + L"];";
    Line(line);
    return {name, name + L" == null"};
  }
  Piece Computed(const GVExprNode* node) {
    // The call is stored in a variable so that compute runs once although its result is both
    // tested and used. A reference without a name is always null.
    const auto* ref = reinterpret_cast<const GVExprNamedRef*>(node);
    if (!ref->name) return Null();
    const std::wstring name = NewName(L"temp");
    Line(L"var " + name + L" = exprCtx.gv.gobs." + ref->name + L".compute(exprCtx);");
    return {name, name + L" == null"};
  }
  Piece NumberText(double value) {
    // The text is copied out of the buffer before the buffer is freed; the same pattern serves
    // Quoted.
    GVTextBuffer out = {};
    gvAppendScriptNumber(&out, value, 20);
    std::wstring text = out.text ? std::wstring(out.text, static_cast<size_t>(out.length)) : L"null";
    KcTextBufFree(&out);
    return {text, L""};
  }
  static Piece Quoted(const wchar_t* text) {
    // A missing text is a null value, which differs from an empty text: that one becomes a quoted
    // literal without conditions.
    if (!text) return Null();
    GVTextBuffer out = {};
    gvAppendScriptString(&out, text);
    std::wstring quoted(out.text, static_cast<size_t>(out.length));
    KcTextBufFree(&out);
    return {quoted, L""};
  }
  Piece DateTimeConstant(uint16_t code, const KcDateTime& v) {
    // All three classes live in this section, so it is requested even when the expression holds
    // nothing but the constant.
    Need(L"DatetimeManagement");
    wchar_t text[128];
    // `code` is a literal's code: 31 date, 32 time, and anything else takes the datetime form.
    // Root maps its own codes 39, 40 and 41 onto these three.
    if (code == 31) swprintf(text, 128, L"(new GV_DateClass(%d, %d, %d))", v.year, v.month, v.day);
    else if (code == 32)
      swprintf(text, 128, L"(new GV_TimeClass(%d, %d, %d, %d))", v.hour, v.minute, v.second,
               static_cast<int>(v.microseconds));
    else
      swprintf(text, 128, L"(new GV_DatetimeClass(%d, %d, %d, %d, %d, %d, %d))", v.year, v.month, v.day, v.hour,
               v.minute, v.second, static_cast<int>(v.microseconds));
    return {text, L""};
  }
  // A root: its tree, else its constant.
  Piece Root(const GVExprNode* node, Piece (Impl::*step)(const GVExprNode*)) {
    const auto* value = reinterpret_cast<const GVExprValue*>(node);
    // The tree is translated by the step that was asked for, so a root found inside a number
    // expression is still handled as a number.
    if (value->tree) return (this->*step)(value->tree);
    switch (node->code) {
      case 34:
        return {value->value.boolean ? L"true" : L"false", L""};
      case 35:
        return NumberText(value->value.number.constant);
      case 36:
        return {std::to_wstring(value->value.integer.constant), L""};
      case 37:
      // Three root codes keep their constant in the same text member. In a number expression,
      // Number wraps the text of code 37 in a parse call.
      case 38:
      case 43:
        return Quoted(value->value.text.constant);
      case 39:
        return DateTimeConstant(31, value->value.datetime.constant);
      case 40:
        return DateTimeConstant(32, value->value.datetime.constant);
      case 41:
        return DateTimeConstant(33, value->value.datetime.constant);
      case 299: {
        // Decimals go through a double and so carry its precision, as decimal literals do in Leaf.
        double d = 0;
        KcDecToDouble(&d, &value->value.decimal.constant);
        return NumberText(d);
      }
      // Of the codes IsRoot accepts, this leaves 42, which gives null when it has no tree.
      default:
        return Null();
    }
  }
  // The leaves and roots every kind shares; true when the node was one of them.
  bool Leaf(const GVExprNode* node, Piece (Impl::*step)(const GVExprNode*), Piece* out) {
    // `out` is overwritten rather than appended to, and only when the answer is true. `step`
    // matters for roots alone, where it translates the tree in the caller's kind.
    const uint16_t c = node->code;
    if ((c >= 24 && c <= 28) || c == 285) *out = Column(node);
    else if ((c >= 204 && c <= 207) || c == 301) *out = Computed(node);
    else if (c == 29) *out = NumberText(reinterpret_cast<const GVExprNumberLiteral*>(node)->value);
    else if (c == 335) {
      double d = 0;
      KcDecToDouble(&d, &reinterpret_cast<const GVExprDecimalLiteral*>(node)->value);
      *out = NumberText(d);
    } else if (c == 30) {
      const KcLexToken* token = reinterpret_cast<const GVExprStringLiteral*>(node)->token;
      *out = Quoted(token ? token->text : nullptr);
    } else if (c >= 31 && c <= 33)
      *out = DateTimeConstant(c, reinterpret_cast<const GVExprDateTimeLiteral*>(node)->value);
    else if (IsRoot(c)) *out = Root(node, step);
    else return false;
    return true;
  }

  // --- the kinds ---

  // Applies a form: each operand guarded into the expression.
  Piece ApplyForm(const GVExprNode* node, const Form& form) {
    // Checked before sections are requested or operands translated, so a refused form adds no
    // statements.
    if (form.js40 && !javaScript40) return Fail();
    for (const wchar_t* s : form.sections) Need(s);
    Piece out;
    out.expr = form.prefix;
    for (int i = 0; form.operands[i]; ++i) {
      // Setting bit 0x20 lowers the letter, so 'N' and 'n' choose the same step. Where `kind`
      // differs from the letter in the table, the operand is optional.
      const char kind = static_cast<char>(form.operands[i] | 0x20);
      const GVExprNode* operand = Operand(node, i);
      // A missing optional operand is skipped together with its separator: code 101 with two
      // operands gives "GV_Pos(a, b)". A missing required one goes on to Join, which fails the
      // translation.
      if (!operand && kind != form.operands[i]) continue;
      if (i) out.expr += form.separator;
      Join(operand, kind == 'n' ? &Impl::Number : kind == 's' ? &Impl::Text : &Impl::DateTime, &out);
    }
    out.expr += form.suffix;
    return out;
  }
  Piece Conditional(const GVExprNode* node, Piece (Impl::*step)(const GVExprNode*)) {
    // The name is taken before the test is translated, so it has a lower number than the variables
    // of the test, although its declaration is written after them.
    const std::wstring name = NewName(L"cond_temp");
    Piece condition;
    const GVExprNode* test = Operand(node, 0);
    if (!test) return Fail();
    // Statements for the test are written here, ahead of the `if` that uses the result.
    Boolean(test, &condition);
    Line(L"var " + name + L";");
    Line(L"if (" + condition.expr + L")");
    bool nullable = false;
    // Each branch is translated while its braces are open, so the reads and calls it needs land
    // inside them and run only when that branch is taken. The indent goes up and down around
    // exactly one branch.
    for (int branch = 1; branch <= 2; ++branch) {
      if (branch == 2) Line(L"else");
      Line(L"{", 1);
      ++indent;
      Piece value;
      Guarded(Operand(node, branch), step, &value);
      // One branch that may be null makes the result nullable. When neither can be, the condition
      // stays empty and the enclosing expression needs no guard for it.
      nullable = nullable || !value.conds.empty();
      Line(name + L" = " + value.expr + L";");
      --indent;
      Line(L"}", 1);
    }
    return {name, nullable ? name + L" == null" : L""};
  }
  // Three number operands between four texts.
  Piece ThreeNumbers(const GVExprNode* node, const std::array<const wchar_t*, 4>& texts) {
    // The texts alternate with the operands, so the last one closes the expression. Code 269 with
    // 255, 1 and 0 gives "(255+(256*1)+(65536*0))", which is 511.
    Piece out;
    out.expr = texts[0];
    for (int i = 0; i < 3; ++i) {
      Join(Operand(node, i), &Impl::Number, &out);
      out.expr += texts[i + 1];
    }
    return out;
  }
  // STRING: without a format the value's own text, with one the client formatter.
  Piece Formatted(const GVExprNode* node) {
    // Code 180 formats text, 140 and 141 dates and times, and the remaining two, 139 and 332,
    // numbers.
    const uint16_t c = node->code;
    const bool date = c == 140 || c == 141;
    const auto step = c == 180 ? &Impl::Text : date ? &Impl::DateTime : &Impl::Number;
    const GVExprNode* format = Operand(node, 1);
    Piece out;
    if (!format) {
      if (date) Need(L"DatetimeManagement");
      // The parentheses, closed by ").toString()", are required for numbers: a plain literal as in
      // "5.toString()" is a script syntax error, because the dot is read as a decimal point.
      if (c == 139 || c == 332) out.expr = L"(";
      Join(Operand(node, 0), step, &out);
      out.expr += c == 180 ? L"" : date ? L".toString()" : L").toString()";
      return out;
    }
    if (date) Need(L"DatetimeManagement");
    Need(c == 180 ? L"GV_FormatString" : date ? L"GV_FormatDate" : L"GV_FormatNumber");
    out.expr = c == 180 ? L"GV_FormatString(" : date ? L"GV_FormatDate(" : L"GV_FormatNumber(";
    // The client formatters take the format first and the value second. Both are joined, so a null
    // format makes the result null just as a null value does.
    Join(format, &Impl::Text, &out);
    out.expr += L", ";
    Join(Operand(node, 0), step, &out);
    out.expr += L")";
    return out;
  }
  Piece Number(const GVExprNode* node) {
    if (failed) return Null();
    Piece out;
    if (Leaf(node, &Impl::Number, &out)) {
      // Only a text constant needs parsing. If the root has a tree, Leaf has already translated it
      // with Number.
      if (node->code == 37 && !reinterpret_cast<const GVExprValue*>(node)->tree)
        out.expr = L"GV_ParseFloatString(" + out.expr + L")";
      return out;
    }
    const uint16_t c = node->code;
    if (c == 143 || c == 318) return Conditional(node, &Impl::Number);
    // The table is tried after the leaves and conditionals, and before the codes that need their
    // own handling.
    if (const Form* form = FindForm(kNumberForms, std::size(kNumberForms), c)) return ApplyForm(node, *form);
    switch (c) {
      case 148:
        return {L"exprCtx.row + 1", L""};
      case 270:
        return {L"exprCtx.row", L""};
      case 190:
        return {L"exprCtx.gv.rowCount", L""};
      case 208:
        return {L"exprCtx.gv.rowHeight", L""};
      case 168:
        return {L"exprCtx.gv.currPage", L""};
      case 169:
        return {L"exprCtx.gv.pageCount", L""};
      case 243:
      case 244:
        return {L"1", L""};
      // The value is the fourth operand alone. The other three are not translated, so an
      // unsupported expression there does not fail the translation.
      case 158: {
        Piece out2;
        Join(Operand(node, 3), &Impl::Number, &out2);
        return out2;
      }
      case 111: {
        Need(L"GV_Fact");
        const std::wstring name = NewName(L"temp");
        Piece value;
        // The argument is guarded into a value, so a null reaches GV_Fact as an argument and only
        // the function's result is tested. This is why 111 is listed in Propagates.
        Guarded(Operand(node, 0), &Impl::Number, &value);
        Line(L"var " + name + L" = GV_Fact(" + value.expr + L");");
        return {name, name + L" == null"};
      }
      case 269:
        return ThreeNumbers(node, {L"(", L"+(256*", L")+(65536*", L"))"});
      // A number code without a translation refuses the whole expression, whereas the defaults of
      // Text and DateTime give null.
      default:
        return Fail();
    }
  }
  Piece Text(const GVExprNode* node) {
    if (failed) return Null();
    Piece out;
    if (Leaf(node, &Impl::Text, &out)) return out;
    const uint16_t c = node->code;
    if (c == 144) return Conditional(node, &Impl::Text);
    if (const Form* form = FindForm(kTextForms, std::size(kTextForms), c)) return ApplyForm(node, *form);
    switch (c) {
      case 94: {
        Piece cat;
        cat.expr = L"(";
        // Any picks the step by the operand's own result type, so a number or a date can be joined
        // to a text. Both operands' conditions are kept, because script would otherwise turn a
        // null into the word: "a" + null is "anull".
        Join(Operand(node, 0), &Impl::Any, &cat);
        cat.expr += L" + ";
        Join(Operand(node, 1), &Impl::Any, &cat);
        cat.expr += L")";
        return cat;
      }
      case 147:
        return {L"exprCtx.currentText", L""};
      case 139:
      case 140:
      case 141:
      case 180:
      case 332:
        return Formatted(node);
      // As with 158 in Number, only the fourth operand is translated.
      case 157: {
        Piece out2;
        Join(Operand(node, 3), &Impl::Text, &out2);
        return out2;
      }
      case 166:
        return Operand(node, 0) ? Text(Operand(node, 0)) : Null();
      // These codes must refuse the translation. A text code that is neither here nor handled
      // above becomes a null value without failing, so a new code that may not turn into null has
      // to be listed.
      case 91:
      case 181:
      case 183:
      case 189:
      case 240:
      case 259:
      case 336:
        return Fail();
      default:
        return Null();
    }
  }
  Piece DateTime(const GVExprNode* node) {
    if (failed) return Null();
    Piece out;
    if (Leaf(node, &Impl::DateTime, &out)) return out;
    const uint16_t c = node->code;
    if (c == 202 || c == 203) return Conditional(node, &Impl::DateTime);
    if (const Form* form = FindForm(kDateForms, std::size(kDateForms), c)) return ApplyForm(node, *form);
    // The one date form with operands of two kinds besides the table: a date or time first, then
    // the number to apply. A null in either makes the result null.
    if (c == 129 || c == 135) {
      Need(L"DatetimeManagement");
      Need(c == 129 ? L"GV_RelativeDate" : L"GV_RelativeTime");
      Piece out2;
      out2.expr = c == 129 ? L"GV_RelativeDate(" : L"GV_RelativeTime(";
      Join(Operand(node, 0), &Impl::DateTime, &out2);
      out2.expr += L", ";
      Join(Operand(node, 1), &Impl::Number, &out2);
      out2.expr += L")";
      return out2;
    }
    switch (c) {
      case 130:
        Need(L"DatetimeManagement");
        return {L"GV_Today()", L""};
      case 134:
        Need(L"DatetimeManagement");
        return {L"GV_Now()", L""};
      case 177:
        Need(L"DatetimeManagement");
        // The script date class counts years from 1900 and months from 0, as the "+ 1900" and "+
        // 1" in kNumberForms undo. For 2024, 3, 15 the script is "(new GV_DateClass(2024 - 1900, 3
        // - 1, 15))", that is 124, 2, 15.
        return ThreeNumbers(node, {L"(new GV_DateClass(", L" - 1900, ", L" - 1, ", L"))"});
      case 179: {
        Need(L"DatetimeManagement");
        Piece out2;
        out2.expr = L"(new GV_DatetimeClass(";
        Join(Operand(node, 0), &Impl::DateTime, &out2);
        out2.expr += L",";
        // A missing time is passed as the argument null and adds no condition, so the result is
        // not null on its account. A time that is present but null does make the result null.
        if (const GVExprNode* time = Operand(node, 1)) Join(time, &Impl::DateTime, &out2);
        else out2.expr += L"null";
        out2.expr += L"))";
        return out2;
      }
      // The same split as in Text: listed codes refuse, the others give a null value.
      case 91:
      case 184:
      case 187:
      case 241:
      case 242:
      case 260:
      case 261:
        return Fail();
      default:
        return Null();
    }
  }
  Piece Any(const GVExprNode* node) {
    // Used where the context does not fix a kind, as in text concatenation. The steps below need
    // the kind because the same node can be written differently in each.
    switch (gvExprResultType(node)) {
      case GV_CLASS_STRING:
        return Text(node);
      case GV_CLASS_NUMBER:
      case GV_CLASS_DECIMAL:
        return Number(node);
      case GV_CLASS_BOOLEAN: {
        Piece out;
        Boolean(node, &out);
        return out;
      }
      case GV_CLASS_TIME:
      case GV_CLASS_DATE:
        return DateTime(node);
      default:
        // Among nodes without a usable type, these two refuse the translation; the rest count as
        // null.
        if (node->code == 91 || node->code == 170) return Fail();
        return Null();
    }
  }
  // Boolean values never propagate null: a guarded comparison of a null is false.
  void Boolean(const GVExprNode* node, Piece* out) {
    // Nothing is appended after a failure, so the text in `out` may be incomplete; it is discarded
    // with the rest.
    if (failed) return;
    const uint16_t c = node->code;
    // Handled here instead of through Leaf because the tree has to be translated by Boolean, which
    // appends to `out` rather than returning a Piece.
    if (c == 34) {
      const auto* value = reinterpret_cast<const GVExprValue*>(node);
      if (value->tree) Boolean(value->tree, out);
      else out->expr += value->value.boolean ? L"true" : L"false";
      return;
    }
    // Comparisons arrive here already guarded to a plain true or false, so the sides can be
    // combined directly. The statements of both sides run before the combined expression; the
    // script's short circuit covers only the final values.
    if (c == 44 || c == 45) {
      out->expr += L"(";
      Boolean(Operand(node, 0), out);
      out->expr += c == 44 ? L" && " : L" || ";
      Boolean(Operand(node, 1), out);
      out->expr += L")";
      return;
    }
    // The negation applies to the guarded value: a comparison with a null is false, so its
    // negation is true.
    if (c == 46) {
      out->expr += L"(!";
      Boolean(Operand(node, 0), out);
      out->expr += L")";
      return;
    }
    if (c >= 151 && c <= 153) {
      const GVExprNode* operand = Operand(node, 0);
      if (!operand) return (void)Fail();
      const Piece p = c == 151 ? Number(operand) : c == 152 ? Text(operand) : DateTime(operand);
      // The operand's null conditions become the value itself and its expression is dropped. For
      // the sum of two columns this gives "(temp0 == null || temp1 == null)"; an operand that
      // cannot be null gives "false". Nothing is passed on as a condition, since the answer is
      // known either way.
      out->expr += HasTrue(p.conds) ? L"true" : p.conds.empty() ? L"false" : L"(" + p.conds + L")";
      return;
    }
    const bool in = c == 249 || c == 333 || (c >= 251 && c <= 253);
    const bool between = c == 254 || c == 334 || (c >= 255 && c <= 257);
    if (in || between) {
      // Dates and times are script objects, which the plain operators do not compare by content,
      // so these codes use the variants that take a comparing function.
      const bool byFunc = c == 252 || c == 253 || c == 256 || c == 257;
      const auto step = c == 251 || c == 255 ? &Impl::Text : byFunc ? &Impl::DateTime : &Impl::Number;
      const wchar_t* compare = c == 253 || c == 257 ? L", GV_TimeCompare" : L", GV_DatetimeCompare";
      if (byFunc) Need(L"DatetimeManagement");
      Piece local;
      if (in) {
        const GVExprNode* list = Operand(node, 1);
        // The right side has to be a list node, since the cast below reads its count and elements.
        if (!list || list->code != GV_EXPR_VALUE_LIST) return (void)Fail();
        const auto* values = reinterpret_cast<const GVExprValueList*>(list);
        local.expr = byFunc ? L"GV_InByFunc(" : L"GV_In(";
        Join(Operand(node, 0), step, &local);
        // The comparing function stands between the value and the items, because the number of
        // items varies; GV_BetweenByFunc takes it last.
        if (byFunc) local.expr += compare;
        // A null item makes the whole test null.
        for (int i = 0; i < values->count; ++i) {
          local.expr += L",";
          Guarded(values->elements[i], step, &local);
        }
        local.expr += L")";
        out->expr += local.expr;
        // The conditions go to the caller instead of being guarded to false as for BETWEEN. At the
        // root of an expression, Translate turns them into an assignment of null.
        JoinConds(&out->conds, local.conds);
        return;
      }
      // The three parts are named members of this node type and are not read through Operand.
      const auto* range = reinterpret_cast<const GVExprBetween*>(node);
      local.expr = byFunc ? L"GV_BetweenByFunc(" : L"GV_Between(";
      Join(range->value, step, &local);
      local.expr += L",";
      Join(range->low, step, &local);
      local.expr += L",";
      Join(range->high, step, &local);
      if (byFunc) local.expr += compare;
      local.expr += L")";
      // A null in the value or in either bound makes the test false.
      EmitGuarded(L"false", false, local, out, nullptr);
      return;
    }
    // The order is fixed by the expression codes, which the index below is computed from; moving
    // an entry changes the meaning of every comparison.
    static const wchar_t* kOps[] = {L" < ", L" <= ", L" != ", L" == ", L" > ", L" >= "};
    Piece local;
    if (c <= 11 || (c >= 286 && c <= 291)) {
      // Codes 0 to 5 compare numbers, 6 to 11 texts, and 286 to 291 numbers again, each group in
      // the order of kOps. Code 9 gives 9 % 6 = 3, " == " on texts; code 290 gives 4, " > ".
      const int op = c >= 286 ? c - 286 : c % 6;
      const auto step = c >= 6 && c <= 11 ? &Impl::Text : &Impl::Number;
      local.expr = L"(";
      Join(Operand(node, 0), step, &local);
      local.expr += kOps[op];
      Join(Operand(node, 1), step, &local);
      local.expr += L")";
    } else if (c >= 12 && c <= 23) {
      // 12 to 17 compare times, 18 to 23 dates and datetimes.
      const bool time = c <= 17;
      Need(L"DatetimeManagement");
      Need(time ? L"GV_TimeCompare" : L"GV_DatetimeCompare");
      local.expr = time ? L"(GV_TimeCompare(" : L"(GV_DatetimeCompare(";
      Join(Operand(node, 0), &Impl::DateTime, &local);
      local.expr += L",";
      Join(Operand(node, 1), &Impl::DateTime, &local);
      local.expr += L")";
      // The compare function's result is set against 0 with the same operator. The operator's
      // trailing space is cut because " 0)" brings its own: code 12 gives "(GV_TimeCompare(a,b) <
      // 0)".
      std::wstring op = kOps[(c - 12) % 6];
      local.expr += op.substr(0, op.size() - 1) + L" 0)";
    } else if (c == 146) {
      if (!javaScript40) return (void)Fail();
      local.expr = L"(new RegExp(";
      // The pattern is the second operand but is translated first, as it comes first in the
      // script. A null in either operand makes the match false.
      Join(Operand(node, 1), &Impl::Text, &local);
      local.expr += L")).test(";
      Join(Operand(node, 0), &Impl::Text, &local);
      local.expr += L")";
    } else if (c == 248) {
      if (!javaScript40) return (void)Fail();
      Need(L"GV_ConvertLike");
      const auto* like = reinterpret_cast<const GVExprLike*>(node);
      local.expr = L"GV_ConvertLike(";
      Join(like->pattern, &Impl::Text, &local);
      // The escape is optional and is tested here, because Join would fail the translation on a
      // null node.
      if (like->escape) {
        local.expr += L",";
        Join(like->escape, &Impl::Text, &local);
      }
      local.expr += L").test(";
      Join(like->text, &Impl::Text, &local);
      local.expr += L")";
    } else if (c == 149) {
      local.expr = L"GV_IsNumber(";
      Join(Operand(node, 0), &Impl::Text, &local);
      local.expr += L")";
    } else if (c == 150 || c == 154 || c == 155) {
      Need(L"DatetimeManagement");
      local.expr = c == 150 ? L"GV_IsTime(" : c == 154 ? L"GV_IsDate(" : L"GV_IsDatetime(";
      Join(Operand(node, 0), &Impl::Text, &local);
      local.expr += L")";
    } else if (c == 156) {
      local.expr = L"false";
    } else if (c == 245) {
      local.expr = L"(exprCtx.gv.rows[exprCtx.row][0].state != 4)";
    } else if (c == 246) {
      local.expr = L"(exprCtx.gv.rows[exprCtx.row][0].state >= 2)";
    } else if (c == 186) {
      return (void)Fail();
    } else {
      // An unknown boolean code counts as false without failing. Codes that must refuse need a
      // branch of their own, as 186 has.
      out->expr += L"false";
      return;
    }
    // The common end of the comparisons above: with conditions, the result moves into a
    // "bool_temp" variable that is false when an operand is null, so callers receive a plain
    // boolean.
    EmitGuarded(L"false", false, local, out, nullptr);
  }
};

// The braces fill the first two members in their declared order; the others keep their defaults.
GVExprScriptTranslator::GVExprScriptTranslator(GVInstance* instance, bool javaScript40)
    : impl_(new Impl{instance, javaScript40}) {}
GVExprScriptTranslator::~GVExprScriptTranslator() { delete impl_; }

// Writes the source comment, the statements the expression needs and a last assignment to
// `target`. Null when the root or target is missing or the expression cannot be translated. The
// returned text belongs to the translator.
const wchar_t* GVExprScriptTranslator::Translate(int kind, const GVExprNode* root, const wchar_t* target,
                                                 std::vector<std::wstring>* sections) {
  Impl& t = *impl_;
  t.statements.clear();
  // Set before any step runs, since Need appends to it during the walk. Names are added to what
  // the list already holds, and those of a failed translation stay in it.
  t.sections = sections;
  if (!root || !target) return nullptr;
  GVTextBuffer comment = {};
  WriteSourceComment(&comment, root);
  // WriteSourceComment does not indent but ends the line itself, so the indent is added here and
  // the first statement starts on a new line.
  t.statements.append(static_cast<size_t>(4 * t.indent), L' ');
  if (comment.text) t.statements.append(comment.text, static_cast<size_t>(comment.length));
  KcTextBufFree(&comment);
  Piece value;
  switch (kind) {
    case GV_XLATE_BOOLEAN:
      t.Boolean(root, &value);
      break;
    case GV_XLATE_NUMBER:
      value = t.Number(root);
      break;
    case GV_XLATE_WHOLE:
      value = t.Number(root);
      // Only the expression is wrapped and the conditions stay, so a null is assigned as null;
      // Math.trunc(null) would give 0.
      value.expr = L"Math.trunc(" + value.expr + L")";
      break;
    case GV_XLATE_DATETIME:
      value = t.DateTime(root);
      break;
    default:
      value = t.Text(root);
      break;
  }
  // The three states of the conditions end in one assignment each way: direct, constant null, or
  // an if/else on the target. The target is assigned without being declared, so the surrounding
  // function has to declare it.
  if (value.conds.empty()) t.Line(std::wstring(target) + L" = " + value.expr + L";");
  else if (HasTrue(value.conds)) t.Line(std::wstring(target) + L" = null;");
  else t.EmitGuarded(L"null", false, value, nullptr, target);
  return t.failed ? nullptr : t.statements.c_str();
}

int GVExprScriptTranslator::WriteSourceComment(GVTextBuffer* out, const GVExprNode* root) {
  // Only roots carry their source text. A root without one gives an empty comment, while any other
  // node gives the fixed warning text.
  const wchar_t* source = root && IsRoot(root->code) ? reinterpret_cast<const GVExprValue*>(root)->text : nullptr;
  int rc = KcTextBufAppend(out, L"/* ", 3);
  // The comment must not end early: "*/" in the source is broken up.
  std::wstring text =
      source ? source : (root && IsRoot(root->code) ? L"" : L"BAD EXPR SOURCE, SHOULD BE A STATEMENT!!!");
  for (size_t at; (at = text.find(L"*/")) != std::wstring::npos;) text.replace(at, 2, L"* /");
  // The first append that fails stops the rest, and its code is returned.
  if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppend(out, text.c_str(), static_cast<int>(text.size()));
  if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppend(out, L" */\r\n", 5);
  return rc;
}

void GVExprScriptTranslator::WriteFailureComment(GVTextBuffer* out, const wchar_t* kindWord, const wchar_t* controlName,
                                                 const GVExprNode* root) {
  // Leaves a trace in the page in place of the function: a line comment naming the kind and the
  // control, then the expression's source. Null words are written as empty text.
  KcTextBufAppend(out, L"// could not generate ", -1);
  KcTextBufAppend(out, kindWord ? kindWord : L"", -1);
  KcTextBufAppend(out, L" expression function for ", -1);
  KcTextBufAppend(out, controlName ? controlName : L"", -1);
  KcTextBufAppend(out, L"\r\n", 2);
  WriteSourceComment(out, root);
}

bool GVExprScriptTranslator::TranslateFunction(int kind, const GVExprNode* root, GVTextBuffer* page,
                                               const wchar_t* kindWord, const wchar_t* controlName,
                                               Function* function) {
  // Translate adds to the list it is given, so names from an earlier use of the same record have
  // to go first.
  function->sectionTexts.clear();
  function->sections.clear();
  // The statements stay the translator's until its next call, so they are copied.
  const wchar_t* statements = Translate(kind, root, L"result", &function->sectionTexts);
  // On failure the page has the comment, `body` is not assigned and `sections` stays empty without
  // its closing null, so the record may be used only when the answer is true.
  if (!statements) {
    WriteFailureComment(page, kindWord, controlName, root);
    return false;
  }
  function->body = statements;
  // The pointers refer into `sectionTexts`, so they are taken only after the list is complete, and
  // it must stay unchanged while `sections` is in use. The closing null marks the end for readers.
  for (const std::wstring& section : function->sectionTexts) function->sections.push_back(section.c_str());
  function->sections.push_back(nullptr);
  return true;
}

void GVExprScriptTranslator::AppendFunctionName(GVTextBuffer* out, const wchar_t* objectName,
                                                const wchar_t* controlName, const wchar_t* kindWord) {
  // Gives object_control_kind, or object_kind when the control name is null or empty: "gv1",
  // "total" and "color" give "gv1_total_color", and without the control "gv1_color".
  KcTextBufAppend(out, objectName ? objectName : L"", -1);
  KcTextBufAppendChar(out, L'_');
  if (controlName && *controlName) {
    KcTextBufAppend(out, controlName, -1);
    KcTextBufAppendChar(out, L'_');
  }
  KcTextBufAppend(out, kindWord ? kindWord : L"", -1);
}
