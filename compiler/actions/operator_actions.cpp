// The operators of expressions: comparisons, and / or / not, arithmetic, concatenation
// and unary minus. Each pops its operands (the right one on top), decides the result
// type, converts the operands whose type differs from it (a constant operand's push is
// rewritten to push the converted value instead) and emits the typed instruction.
#include <cmath>
#include <cstring>
#include <string>

#include "actions/cm_decl.h"
#include "actions/cm_model.h"
#include "actions/cm_operators.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "context/cm_names.h"
#include "gr_actions.h"
#include "kxcommon/kc_decimal.h"
#include "kxruntime/rt_model.h"
#include "messages/cm_errors.h"

namespace {

// Turns each reduced operator into typed instructions for a stack machine. By the time an action
// runs, the code pushing both operands is already in the current block, so a conversion names its
// operand by depth: 1 for the right one on top, 2 for the left. An action pops the compile-time
// entries, settles a common type, converts or rewrites pushes, pushes one result entry and emits
// the instruction. The expression stack and the code block must stay in step, so the order of
// these steps matters. Numeric pairs go through cm_promote_operands; text, blobs, objects and
// arrays have their own branches.
constexpr int kMsgIncompatible = 616, kMsgBooleanTypes = 618, kMsgNegateType = 621, kMsgNotType = 622, kMsgArray = 673,
              kMsgArrayList = 792;

// Columns of the numeric tables (map B): int, uint, long, ulong, decimal, real, double,
// any, longlong, byte, longptr.
enum Col { cInt, cUint, cLong, cUlong, cDec, cReal, cDouble, cAny, cLL, cByte, cLP, kCols };

int ColumnOf(uint32_t type) { return cm_numeric_column(type); }

}  // namespace

// Maps a type to its index in the numeric tables, or -1 for a type that takes no part in numeric
// promotion. The switch compares the whole value, so callers strip everything above the low 16
// bits first. ResultColumn and ConversionOp both accept the -1, and it must not be used as an
// index.
int cm_numeric_column(uint32_t type) {
  switch (type) {
    case RT_T_INT:
      return cInt;
    case RT_T_UINT:
      return cUint;
    case RT_T_LONG:
      return cLong;
    case RT_T_ULONG:
      return cUlong;
    case RT_T_DECIMAL:
      return cDec;
    case RT_T_REAL:
      return cReal;
    case RT_T_DOUBLE:
      return cDouble;
    case RT_T_ANY:
      return cAny;
    case RT_T_LONGLONG:
      return cLL;
    case RT_T_BYTE:
      return cByte;
    case RT_T_LONGPTR:
      return cLP;
    default:
      return -1;
  }
}

namespace {

// The inverse of cm_numeric_column: cm_promote_operands uses it to turn a result column back into
// a type. Its order must follow Col exactly, as must the rows and columns of the tables below.
constexpr uint32_t kColType[kCols] = {RT_T_INT,    RT_T_UINT, RT_T_LONG,     RT_T_ULONG, RT_T_DECIMAL, RT_T_REAL,
                                      RT_T_DOUBLE, RT_T_ANY,  RT_T_LONGLONG, RT_T_BYTE,  RT_T_LONGPTR};

// The common type of two numeric columns for comparisons (symmetric).
constexpr Col kCompare[kCols][kCols] = {
    //          int     uint    long    ulong   dec     real     double   any   ll      byte    lp
    /* int */ {cInt, cUint, cLong, cUlong, cDec, cReal, cDouble, cAny, cLL, cUlong, cLP},
    /* uint */ {cUint, cUint, cUlong, cUlong, cDec, cReal, cDouble, cAny, cLL, cUlong, cLP},
    /* long */ {cLong, cUlong, cLong, cUlong, cDec, cReal, cDouble, cAny, cLL, cUlong, cLP},
    /* ulong */ {cUlong, cUlong, cUlong, cUlong, cDec, cReal, cDouble, cAny, cLL, cUlong, cLP},
    /* dec */ {cDec, cDec, cDec, cDec, cDec, cReal, cDouble, cAny, cDec, cDec, cDec},
    /* real */ {cReal, cReal, cReal, cReal, cReal, cReal, cDouble, cAny, cReal, cReal, cReal},
    /* double */ {cDouble, cDouble, cDouble, cDouble, cDouble, cDouble, cDouble, cAny, cDouble, cDouble, cDouble},
    /* any */ {cAny, cAny, cAny, cAny, cAny, cAny, cAny, cAny, cAny, cAny, cAny},
    /* ll */ {cLL, cLL, cLL, cLL, cDec, cReal, cDouble, cAny, cLL, cLL, cLL},
    /* byte */ {cUlong, cUlong, cUlong, cUlong, cDec, cReal, cDouble, cAny, cLL, cUlong, cLP},
    /* lp */ {cLP, cLP, cLP, cLP, cDec, cReal, cDouble, cAny, cLL, cLP, cLP},
};

// The conversion of a numeric column to another; 0 none.
uint32_t ConversionOp(int from, int to) {
  // Rows are the source and columns the target, so int to longlong is table[cInt][cLL], 491. A 0
  // makes cm_convert_operand succeed without emitting anything, so a new pairing in kCompare also
  // needs its conversion entered here, or the operand would keep its old form.
  static const uint16_t table[kCols][kCols] = {
      //          int  uint long ulong dec real double any  ll   byte lp
      /* int */ {0, 62, 63, 64, 65, 66, 67, 0, 491, 0, 583},
      /* uint */ {0, 0, 68, 69, 70, 71, 72, 0, 492, 0, 584},
      /* long */ {0, 0, 0, 73, 74, 75, 76, 0, 493, 0, 585},
      /* ulong */ {0, 0, 0, 0, 77, 78, 79, 0, 494, 0, 586},
      /* dec */ {0, 0, 0, 0, 0, 80, 81, 0, 0, 0, 0},
      /* real */ {0, 0, 0, 0, 0, 0, 82, 0, 0, 0, 0},
      /* double */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      /* any */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      /* ll */ {0, 0, 0, 0, 502, 503, 504, 0, 0, 0, 0},
      /* byte */ {0, 0, 0, 560, 561, 562, 563, 0, 564, 0, 587},
      /* lp */ {0, 0, 0, 0, 598, 599, 600, 0, 601, 0, 0},
  };
  return from >= 0 && to >= 0 ? table[from][to] : 0;
}

// Longptr, decimal, real and double are left out, so a division involving one of them takes its
// type from kCompare.
bool IntegerLike(int c) { return c == cInt || c == cUint || c == cLong || c == cUlong || c == cLL || c == cByte; }

// The result column of two numeric columns in a table; -1 none.
int ResultColumn(cm_promotion table, int right, int left) {
  if (right < 0 || left < 0) return -1;
  // Dividing two whole numbers gives a double, so 7 / 2 is computed as 3.5 and not cut to 3.
  if (table == cm_promotion::division && IntegerLike(right) && IntegerLike(left)) return cDouble;
  // Small operands widen before the operation: int with int becomes long, and int with uint or
  // uint with uint becomes ulong. Other pairs, such as byte with byte (ulong), fall through to
  // kCompare.
  if (table == cm_promotion::arithmetic) {
    const bool ri = right == cInt || right == cUint, li = left == cInt || left == cUint;
    if (right == cInt && left == cInt) return cLong;
    if (ri && li) return cUlong;
  }
  // Two exceptions to kCompare: a real always widens to double here, even against an int, and
  // decimal paired with longlong gives double where a comparison would give decimal.
  if (table == cm_promotion::min_max) {
    if (right == cReal || left == cReal) return cDouble;
    if ((right == cDec && left == cLL) || (right == cLL && left == cDec)) return cDouble;
  }
  return kCompare[right][left];
}

RtCodeBlock* Block(cm_context* context) { return static_cast<RtCodeBlock*>(context->current_code_block); }

// True when the instruction was appended. The meaning of `a` and `b` depends on the opcode:
// conversions and copies take the operand's depth in `a`, while typed comparisons take the right
// and left temporary flags.
bool Emit(cm_context* context, uint32_t op, uint32_t a = 0, uint32_t b = 0) {
  return cm_emit_op(context, Block(context), op, a, b) != CM_NO_POSITION;
}

// A value that is neither an lvalue nor a constant. Comparisons receive this as a flag for each
// operand, and concatenations use it to choose the release instruction.
bool Temporary(const cm_expr_entry& e) { return !e.is_lvalue && !e.is_readonly; }
// Also true for the result of an operation on two constants, not just for a literal. Code that
// wants to rewrite a push therefore tests has_push as well.
bool Constant(const cm_expr_entry& e) { return e.is_readonly != 0; }
// How the categories are used here: 0 holds any and the untyped values, which pair with nearly
// everything; 1 goes through numeric promotion; 2 is compared by SimpleComparison; the rest,
// handled by the default branch of Equality, includes the types with object bits.
int Category(uint32_t type) { return RtTypeCategory(type & 0xFFFF); }
bool ObjectBits(uint32_t type) { return (type & RT_TYPE_PLACE_MASK) != 0; }

// Reads 16-bit word `k` of the instruction at byte offset `position`: word 0 is the opcode, the
// next ones its operands. With position 10 and k 2 it reads bytes 14 and 15 and needs a length of
// at least 16. Outside the block it returns 0, which the folding switches treat as an opcode they
// don't handle.
uint16_t PushWord(RtCodeBlock* block, uint32_t position, int k) {
  uint16_t w = 0;
  if (block && block->code && position + 2 * k + 2 <= block->length) std::memcpy(&w, block->code + position + 2 * k, 2);
  return w;
}

// Pools `bytes` of data in the routine's group and rewrites the push at `position` to
// `op` with the pool index: 1, or the pool's failure.
int RewritePooled(cm_context* context, uint32_t position, uint32_t op, int kind, const void* data, uint32_t bytes) {
  int status = 1;
  const uint32_t index = cm_pool_constant(context, context->current_group, data, kind, 1, bytes, &status);
  if (status != 1) return status;
  // 0xFFFF is reported as an overflow even though the pool's status was good. Any other index is
  // split into a low and a high word, the layout in which PushWord reads it back.
  if (index == 0xFFFF) return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW);
  return cm_replace_pcode_op(context, Block(context), position, op, index & 0xFFFF, index >> 16, 0);
}

// Stores a 32-bit operand low word first: 0x00012345 becomes the words 0x2345 and 0x0001. Readers
// rebuild it as lo | (hi << 16).
int Rewrite32(cm_context* context, uint32_t position, uint32_t op, uint32_t value) {
  return cm_replace_pcode_op(context, Block(context), position, op, value & 0xFFFF, value >> 16, 0);
}

// Rewrites a constant's push to push it converted to `target`; 1 when handled (or no
// folding applies), else the failure.
int FoldConstant(cm_context* context, const cm_expr_entry& node, uint32_t target) {
  RtCodeBlock* block = Block(context);
  const uint32_t at = node.push_pos;
  // The opcode found in the block, not the entry's type, decides how the operand words are read.
  const uint32_t op = PushWord(block, at, 0);
  const uint32_t lo = PushWord(block, at, 1), hi = PushWord(block, at, 2);
  // The source value as the widest forms.
  int64_t whole = 0;
  bool unsignedSource = false;
  double real = 0;
  switch (op) {
    // The same 16 bits mean different numbers by opcode: 0xFFFF is -1 under 50, which
    // sign-extends, and 65535 under 51. Widening through the right signedness here is what keeps
    // the later conversions correct.
    case 50:
      whole = static_cast<int16_t>(lo);
      break;
    case 51:
      whole = lo;
      unsignedSource = true;
      break;
    case 547:
      whole = lo & 0xFF;
      unsignedSource = true;
      break;
    case 52:
      whole = static_cast<int32_t>(lo | (hi << 16));
      break;
    case 53:
      whole = static_cast<uint32_t>(lo | (hi << 16));
      unsignedSource = true;
      break;
    case 55: {
      const uint32_t bits = lo | (hi << 16);
      float f;
      std::memcpy(&f, &bits, 4);
      if (target != RT_T_DOUBLE) return 1;
      const double d = f;
      return RewritePooled(context, at, 56, 4, &d, 8);
    }
    // The operand of 511 is an index into the group's constant pool, so the value itself has to be
    // fetched. Data that is missing or not 8 bytes long leaves the push as it is.
    case 511: {
      uint32_t bytes = 0;
      const void* data = RtGetConstant(context->session, context->current_group, lo | (hi << 16), &bytes);
      if (!data || bytes != 8) return 1;
      std::memcpy(&whole, data, 8);
      break;
    }
    default:
      return 1;  // double, decimal and others are converted by instruction
  }
  real = static_cast<double>(whole);
  switch (target) {
    case RT_T_LONG:
    case RT_T_ULONG:
      if (op == 511 || op == 52 || op == 53) {
        // A 32-bit signed push already has the right bits for ulong, so only the opcode changes.
        // Shorter pushes are rewritten below with the widened value: an int -1 turned into ulong
        // becomes 0xFFFFFFFF.
        if (op == 52 && target == RT_T_ULONG) return Rewrite32(context, at, 53, static_cast<uint32_t>(whole));
        return 1;
      }
      return Rewrite32(context, at, target == RT_T_LONG ? 52 : 53, static_cast<uint32_t>(whole));
    case RT_T_UINT:
      // Int to uint keeps the 16-bit word and swaps the opcode, so -1 becomes 65535.
      return op == 50 ? Rewrite32(context, at, 51, lo) : 1;
    case RT_T_REAL: {
      // The float's bit pattern is copied into the operand words, since a real constant is held in
      // the instruction and not in the pool. Large whole numbers are rounded to float precision
      // here.
      const float f = static_cast<float>(real);
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      return Rewrite32(context, at, 55, bits);
    }
    case RT_T_DOUBLE:
      return RewritePooled(context, at, 56, 4, &real, 8);
    case RT_T_DECIMAL: {
      KcDecimal d{};
      KcDecFromInt(&d, whole);
      return RewritePooled(context, at, 54, 5, &d, sizeof d);
    }
    case RT_T_LONGLONG: {
      if (op == 511) return 1;
      const int64_t v = unsignedSource ? static_cast<int64_t>(static_cast<uint64_t>(whole)) : whole;
      return RewritePooled(context, at, 511, 23, &v, 8);
    }
    default:
      return 1;
  }
}

// Pops the right and left operands (copies; null when the stack is short).
bool PopPair(cm_context* context, cm_expr_entry& right, cm_expr_entry& left) {
  const cm_expr_entry* r = cm_expr_pop(context);
  if (!r) return false;
  right = *r;
  const cm_expr_entry* l = cm_expr_pop(context);
  if (!l) return false;
  left = *l;
  return true;
}

// The entry for a computed value: no group, and marked constant only on request. Logical and
// Numeric ask for that when both operands are constant; comparisons and concatenations never do.
int PushResult(cm_context* context, uint32_t type, bool constant) {
  return cm_expr_push(context, type, RT_NO_GROUP, 0, 0, 0, nullptr, constant ? 1 : 0, 0, 0, 0);
}

// Names the left type first, in source order, although the right operand was popped first. Returns
// whatever the error reporter returns, so callers can pass it straight on.
int Mismatch(cm_context* context, int message, const cm_expr_entry& left, const cm_expr_entry& right) {
  const std::wstring l = cm_type_display_name(context, static_cast<uint16_t>(left.type));
  const std::wstring r = cm_type_display_name(context, static_cast<uint16_t>(right.type));
  return _cm_compiler_error(context, message, l.c_str(), r.c_str());
}

// The opcode columns of the comparison tables for a type; -1 none.
int CompareColumn(uint32_t type) {
  // The row order of kCompareOps. Rows 0 to 9 coincide with Col, but longptr is 17 here and 10
  // there, so the two kinds of index must not be interchanged.
  switch (type) {
    case RT_T_INT:
      return 0;
    case RT_T_UINT:
      return 1;
    case RT_T_LONG:
      return 2;
    case RT_T_ULONG:
      return 3;
    case RT_T_DECIMAL:
      return 4;
    case RT_T_REAL:
      return 5;
    case RT_T_DOUBLE:
      return 6;
    case RT_T_ANY:
      return 7;
    case RT_T_LONGLONG:
      return 8;
    case RT_T_BYTE:
      return 9;
    case RT_T_TIME:
      return 10;
    case RT_T_DATETIME:
      return 11;
    case RT_T_STRING:
      return 12;
    case RT_T_BOOLEAN:
      return 13;
    case RT_T_BLOB:
      return 14;
    case RT_T_CHAR:
      return 15;
    case RT_T_DATE:
      return 16;
    case RT_T_LONGPTR:
      return 17;
    default:
      return -1;
  }
}

// The values index the columns of kCompareOps, so their order is fixed: int with kGt reads row 0,
// column 2, which is 198.
enum Relation { kEq, kNe, kGt, kLt, kGe, kLe };

// A 0 marks a comparison that does not exist. Boolean (row 13) and blob (row 14) have only
// equality and inequality, so ordering them ends in a mismatch error.
constexpr uint16_t kCompareOps[18][6] = {
    {166, 182, 198, 210, 222, 234}, {167, 183, 199, 211, 223, 235}, {168, 184, 200, 212, 224, 236},
    {169, 185, 201, 213, 225, 237}, {170, 186, 202, 214, 226, 238}, {171, 187, 203, 215, 227, 239},
    {172, 188, 204, 216, 228, 240}, {381, 382, 383, 384, 385, 386}, {527, 528, 529, 530, 531, 532},
    {577, 578, 579, 580, 581, 582}, {176, 192, 206, 218, 230, 242}, {178, 194, 208, 220, 232, 244},
    {173, 189, 205, 217, 229, 241}, {174, 190, 0, 0, 0, 0},         {175, 191, 0, 0, 0, 0},
    {179, 195, 209, 221, 233, 245}, {177, 193, 207, 219, 231, 243}, {609, 610, 611, 612, 613, 614},
};

// Arithmetic opcodes by numeric column: + - * / ^ and unary minus.
constexpr uint16_t kArithmeticOps[kCols][6] = {
    {83, 90, 97, 104, 111, 118},    {84, 91, 98, 105, 112, 119},    {85, 92, 99, 106, 113, 120},
    {86, 93, 100, 107, 114, 121},   {87, 94, 101, 108, 115, 122},   {88, 95, 102, 109, 116, 123},
    {89, 96, 103, 110, 117, 124},   {375, 376, 377, 378, 379, 380}, {505, 506, 507, 508, 509, 510},
    {565, 566, 567, 568, 569, 570}, {602, 603, 0, 0, 0, 0},
};

// The values index the columns of kArithmeticOps. Numeric reads a 0 there as a type mismatch,
// while Negate reads it as nothing to emit.
enum Arithmetic { kAdd, kSub, kMul, kDiv, kPow, kNeg };

// Comparisons of strings and chars: a char operand converted (163) at its depth.
struct TextOperands {
  // Each flag is 1 when that operand is a temporary. A char converted to a string counts as one
  // even if it came from a variable, because the instruction now sees the converted value.
  uint32_t rightFlag = 0, leftFlag = 0;
};

// The ordered or equality comparison of two operands of category 2, or with a category
// 0 left; false for a mismatch. Sets `type` and the temporary flags.
bool SimpleComparison(cm_context* context, const cm_expr_entry& right, const cm_expr_entry& left, uint32_t& type,
                      TextOperands& flags, bool& ok) {
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  // `ok` is kept apart from the return value: a false return means the types don't fit and leads
  // to a mismatch message, while a false `ok` means they fit but emitting a conversion or copy
  // failed.
  ok = true;
  if (l == r) {
    type = r;
    flags = {Temporary(right) ? 1u : 0u, Temporary(left) ? 1u : 0u};
    return true;
  }
  // An untyped left operand takes the right one's type. If it is any, the right value is copied
  // for any at depth 1 and the comparison runs on any.
  if (Category(l) == 0) {
    if (l == RT_T_ANY) {
      ok = cm_copy_for_any(context, right, 1) == 1;
      type = RT_T_ANY;
    } else {
      type = r;
      flags = {Temporary(right) ? 1u : 0u, Temporary(left) ? 1u : 0u};
    }
    return true;
  }
  // The char side is converted in place on the stack, at depth 1 when it is on the right and 2
  // when on the left. The comparison is then one of two strings.
  if (r == RT_T_CHAR && l == RT_T_STRING) {
    ok = Emit(context, 163, 1, 0);
    type = RT_T_STRING;
    flags = {1, Temporary(left) ? 1u : 0u};
    return true;
  }
  if (r == RT_T_STRING && l == RT_T_CHAR) {
    ok = Emit(context, 163, 2, 0);
    type = RT_T_STRING;
    flags = {Temporary(right) ? 1u : 0u, 1};
    return true;
  }
  return false;
}

// A char array joined to a string in a comparison: 1 handled, 0 not that case.
int CharArrayComparison(cm_context* context, const cm_expr_entry& right, const cm_expr_entry& left, uint32_t& type,
                        TextOperands& flags, bool& ok) {
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  // Uses 165, the char array counterpart of 163. The other side must be a plain string, so two
  // char arrays return 0 and are left to the caller.
  if (right.is_array && r == RT_T_CHAR && !left.is_array && l == RT_T_STRING) {
    ok = Emit(context, 165, 1, 0);
    type = RT_T_STRING;
    flags = {1, Temporary(left) ? 1u : 0u};
    return 1;
  }
  if (left.is_array && l == RT_T_CHAR && !right.is_array && r == RT_T_STRING) {
    ok = Emit(context, 165, 2, 0);
    type = RT_T_STRING;
    flags = {Temporary(right) ? 1u : 0u, 1};
    return 1;
  }
  return 0;
}

int Equality(cm_context* context, Relation relation) {
  cm_expr_entry right, left;
  if (!PopPair(context, right, left)) return 0;
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  uint32_t type = 0;
  TextOperands flags;
  // Selects the instruction at the end: 1 a typed opcode from kCompareOps, 2 related classes, 3
  // enumerated values or an object against an untyped value, 4 two arrays of the same type. 0 is a
  // mismatch, and -1 means promotion gave no type, which ends the action with 0.
  int code = 0;
  bool ok = true;
  if (right.is_array || left.is_array) {
    if ((right.is_array && right.last_op == 46) || (left.is_array && left.last_op == 46))
      _cm_compiler_error(context, kMsgArrayList);
    if (CharArrayComparison(context, right, left, type, flags, ok)) {
      code = 1;
    } else if (right.is_array && left.is_array) {
      code = r == l ? 4 : 0;
    } else {
      _cm_compiler_error(context, kMsgArray);
    }
  } else {
    switch (Category(r)) {
      case 0:
        if (r == RT_T_ANY) {
          // When just one side is any, the other is copied for any first. Here that is the left
          // operand, hence depth 2.
          if (l != RT_T_ANY) ok = cm_copy_for_any(context, left, 2) == 1;
          type = RT_T_ANY;
          code = 1;
        } else {
          type = l;
          // An untyped right operand takes the left one's type, except against an object type,
          // which has its own instruction and no row in the comparison table.
          code = Category(l) == 3 && ObjectBits(l) ? 3 : 1;
        }
        break;
      case 1:
        if (Category(l) == 0 || Category(l) == 1) {
          type = cm_promote_operands(context, cm_promotion::comparison, right, left);
          code = type ? 1 : -1;
        }
        break;
      case 2:
        if (SimpleComparison(context, right, left, type, flags, ok)) code = 1;
        break;
      default:
        if (Category(l) == 0) {
          if (l == RT_T_ANY) {
            ok = cm_copy_for_any(context, right, 1) == 1;
            type = RT_T_ANY;
            code = 1;
          } else if (ObjectBits(r)) {
            code = 3;
          } else {
            type = r;
            flags = {Temporary(right) ? 1u : 0u, Temporary(left) ? 1u : 0u};
            code = 1;
          }
        } else if (ObjectBits(r)) {
          if (ObjectBits(l)) {
            // Type numbers are looked up together with the class group they belong to; an entry
            // whose group can't be found is taken to belong to the group being compiled.
            RtClassGroup* rg = cm_group_of_id(context, right.group);
            if (!rg) rg = context->current_group;
            RtClassGroup* lg = cm_group_of_id(context, left.group);
            if (!lg) lg = context->current_group;
            // Enumerated values compare only with the same enumerated type. Class references
            // compare when either class is the other or an ancestor of it, so a base and a derived
            // reference fit in both orders, but two siblings don't.
            if (RtIsEnumeratedType(context->session, rg, r))
              code = RtIsEnumeratedType(context->session, lg, l) && l == r ? 3 : 0;
            else
              code = RtIsSameOrAncestor(context->session, rg, r, lg, l) ||
                             RtIsSameOrAncestor(context->session, lg, l, rg, r)
                         ? 2
                         : 0;
          }
        } else if (!ObjectBits(l) && l == r) {
          type = r;
          flags = {Temporary(right) ? 1u : 0u, Temporary(left) ? 1u : 0u};
          code = 1;
        }
        break;
    }
  }
  if (code < 0) return 0;
  if (code == 0) return Mismatch(context, kMsgIncompatible, left, right);
  if (!PushResult(context, RT_T_BOOLEAN, false)) return 0;
  // Checked only after the push, so the boolean entry is on the stack even when an earlier
  // conversion failed.
  if (!ok) return 0;
  uint32_t op = 0;
  switch (code) {
    case 1: {
      const int column = CompareColumn(type);
      op = column >= 0 ? kCompareOps[column][relation] : 0;
      if (!op) return Mismatch(context, kMsgIncompatible, left, right);
      return Emit(context, op, flags.rightFlag, flags.leftFlag) ? 1 : 0;
    }
    case 2:
      op = relation == kEq ? 180 : 196;
      break;
    case 3:
      op = relation == kEq ? 181 : 197;
      break;
    default:
      op = relation == kEq ? 282 : 283;
      break;
  }
  return Emit(context, op, 0, 0) ? 1 : 0;
}

// Like Equality but narrower: objects, enumerated values and whole arrays have no order, so an
// array is accepted only as a char array against a string, and a right operand outside categories
// 0 to 2 is never matched.
int Ordering(cm_context* context, Relation relation) {
  cm_expr_entry right, left;
  if (!PopPair(context, right, left)) return 0;
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  uint32_t type = 0;
  TextOperands flags;
  bool ok = true, matched = false;
  if (right.is_array || left.is_array) {
    if (!CharArrayComparison(context, right, left, type, flags, ok)) return _cm_compiler_error(context, kMsgArray);
    matched = true;
  } else {
    switch (Category(r)) {
      case 0:
        if (r == RT_T_ANY) {
          if (l != RT_T_ANY && cm_copy_for_any(context, left, 2) != 1)
            return Mismatch(context, kMsgIncompatible, left, right);
          type = RT_T_ANY;
          matched = true;
        } else if (Category(l) != 3) {
          type = l;
          matched = true;
        }
        break;
      case 1:
        if (Category(l) == 0 || Category(l) == 1) {
          type = cm_promote_operands(context, cm_promotion::comparison, right, left);
          if (!type) return 0;
          matched = true;
        }
        break;
      case 2:
        matched = SimpleComparison(context, right, left, type, flags, ok);
        break;
      default:
        break;
    }
  }
  // An unmatched pair, a type without a row and a row without this relation all end in the same
  // mismatch error, before any result is pushed. Boolean > boolean gets here matched, with column
  // 13, and fails on the 0 opcode.
  const int column = CompareColumn(type);
  if (!matched || column < 0 || kCompareOps[column][relation] == 0)
    return Mismatch(context, kMsgIncompatible, left, right);
  if (!PushResult(context, RT_T_BOOLEAN, false)) return 0;
  if (!ok) return 0;
  return Emit(context, kCompareOps[column][relation], flags.rightFlag, flags.leftFlag) ? 1 : 0;
}

int Logical(cm_context* context, bool isAnd) {
  cm_expr_entry right, left;
  if (!PopPair(context, right, left)) return 0;
  if (right.is_array || left.is_array) return _cm_compiler_error(context, kMsgArray);
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  // Boolean, any and untyped values are accepted; a number is not taken as a truth value.
  const auto fits = [](uint32_t t) { return t == RT_T_BOOLEAN || RtTypeCategory(t) == 0; };
  if (!fits(r) || !fits(l)) return Mismatch(context, kMsgBooleanTypes, left, right);
  if (!PushResult(context, RT_T_BOOLEAN, Constant(right) && Constant(left))) return 0;
  // A single any operand is enough to select the any form of the instruction. The result is
  // boolean either way.
  const bool any = r == RT_T_ANY || l == RT_T_ANY;
  return Emit(context, isAnd ? (any ? 387 : 36) : (any ? 388 : 37)) ? 1 : 0;
}

// The release after a concatenation by the operands' temporary flags.
uint32_t ReleaseOp(uint32_t rightFlag, uint32_t leftFlag) {
  // Picks the instruction that follows a concatenation: 299 both operands temporary, 298 only the
  // right, 297 only the left, 296 neither. One of them is emitted in every case.
  if (rightFlag && leftFlag) return 299;
  if (rightFlag) return 298;
  if (leftFlag) return 297;
  return 296;
}

// Promotion comes first because it may emit conversions, which have to precede the operation. For
// two int variables it emits 63 at depths 1 and 2, then the long addition 85. With two constants
// the pushes are rewritten, but the sum itself is still calculated by the instruction; the entry
// is only marked constant.
int Numeric(cm_context* context, Arithmetic op, cm_expr_entry right, cm_expr_entry left) {
  const cm_promotion table = op == kDiv ? cm_promotion::division : cm_promotion::arithmetic;
  const uint32_t type = cm_promote_operands(context, table, right, left);
  if (!type) return 0;
  const int column = ColumnOf(type);
  const uint32_t code = column >= 0 ? kArithmeticOps[column][op] : 0;
  if (!code) return Mismatch(context, kMsgIncompatible, left, right);
  if (!PushResult(context, type, Constant(right) && Constant(left))) return 0;
  return Emit(context, code) ? 1 : 0;
}

int Add(cm_context* context) {
  cm_expr_entry right, left;
  if (!PopPair(context, right, left)) return 0;
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  const auto textual = [](uint32_t t) { return t == RT_T_STRING || t == RT_T_CHAR; };
  if (right.is_array || left.is_array) {
    // The one use of arrays in an addition is a char array joined to a string, a char or another
    // char array.
    const bool joined = (right.is_array && r == RT_T_CHAR && textual(l)) ||
                        (left.is_array && l == RT_T_CHAR && !right.is_array && textual(r));
    if (!joined) return _cm_compiler_error(context, kMsgArray);
  }
  if (r == RT_NO_ENTRY || l == RT_NO_ENTRY)
    return _cm_compiler_error(context, kMsgIncompatible, L"undeclared", L"undeclared");
  if (r == RT_T_ANY || l == RT_T_ANY) {
    // The operand that is not any; if both are, it is the left one and needs no copy. A string or
    // blob is copied for any at its own depth, while numbers are passed on as they are.
    const cm_expr_entry& other = r == RT_T_ANY ? left : right;
    const uint32_t o = other.type & 0xFFFF;
    if (o == RT_T_STRING || o == RT_T_BLOB) {
      if (cm_copy_for_any(context, other, r == RT_T_ANY ? 2 : 1) != 1) return 0;
    } else if (Category(o) > 1) {
      return 0;
    }
    if (!PushResult(context, RT_T_ANY, false)) return 0;
    return Emit(context, 375) ? 1 : 0;
  }
  const int rc = Category(r), lc = Category(l);
  // Tested before the text branch, because stringLike also accepts category 0: a number with an
  // untyped value must be added, not concatenated.
  if ((rc == 0 || rc == 1) && (lc == 0 || lc == 1) && !right.is_array && !left.is_array)
    return Numeric(context, kAdd, right, left);
  const auto stringLike = [&](uint32_t t) { return t == RT_T_STRING || t == RT_T_CHAR || RtTypeCategory(t) == 0; };
  if (stringLike(r) && stringLike(l)) {
    uint32_t rightFlag = Temporary(right) ? 1 : 0, leftFlag = Temporary(left) ? 1 : 0;
    // Chars become strings before the concatenation, arrays through 165 and single chars through
    // 163. The flag is then forced to 1 so that the release instruction covers the converted
    // string.
    if (r == RT_T_CHAR) {
      if (!Emit(context, right.is_array ? 165 : 163, 1, 0)) return 0;
      rightFlag = 1;
    }
    if (l == RT_T_CHAR) {
      if (!Emit(context, left.is_array ? 165 : 163, 2, 0)) return 0;
      leftFlag = 1;
    }
    if (!PushResult(context, RT_T_STRING, false)) return 0;
    return Emit(context, 125) && Emit(context, ReleaseOp(rightFlag, leftFlag)) ? 1 : 0;
  }
  // Reached only when the pair is not textual, so an untyped value joins whichever type the other
  // operand has: string with untyped gives a string, blob with untyped a blob.
  const auto blobLike = [](uint32_t t) { return t == RT_T_BLOB || RtTypeCategory(t) == 0; };
  if (blobLike(r) && blobLike(l)) {
    if (!PushResult(context, RT_T_BLOB, false)) return 0;
    return Emit(context, 126) && Emit(context, ReleaseOp(Temporary(right), Temporary(left))) ? 1 : 0;
  }
  return Mismatch(context, kMsgIncompatible, left, right);
}

int Arith(cm_context* context, Arithmetic op) {
  cm_expr_entry right, left;
  if (!PopPair(context, right, left)) return 0;
  if ((right.type & 0xFFFF) == RT_T_LONGPTR) right.type = RT_T_LONG;
  if ((left.type & 0xFFFF) == RT_T_LONGPTR) left.type = RT_T_LONG;
  if (right.is_array || left.is_array) return _cm_compiler_error(context, kMsgArray);
  const int rc = Category(right.type), lc = Category(left.type);
  // Text and blobs are refused here; of the binary arithmetic operators only + accepts them.
  if ((rc != 0 && rc != 1) || (lc != 0 && lc != 1)) return Mismatch(context, kMsgIncompatible, left, right);
  return Numeric(context, op, right, left);
}

// Negates the constant pushed at the node's position in place: 1 done, 0 not foldable,
// -1 failed.
int NegateConstant(cm_context* context, const cm_expr_entry& node) {
  RtCodeBlock* block = Block(context);
  const uint32_t at = node.push_pos;
  const uint32_t op = PushWord(block, at, 0), lo = PushWord(block, at, 1), hi = PushWord(block, at, 2);
  const uint32_t value = lo | (hi << 16);
  int result = 1;
  switch (op) {
    case 50:
    // Two's complement within the operand's own width, with the opcode kept: 5 becomes 0xFFFB,
    // which is -5 as an int and 65531 as a uint. The int -32768 wraps to itself.
    case 51:
      cm_fix_pcode_op(context, block, at, 1, (0u - lo) & 0xFFFF);
      break;
    case 547:
      cm_fix_pcode_op(context, block, at, 1, (0u - lo) & 0xFF);
      break;
    case 52:
    case 53:
      result = Rewrite32(context, at, op, 0u - value);
      break;
    case 55:
      // Flips the sign bit of the float, so the magnitude is untouched and no rounding can occur.
      result = Rewrite32(context, at, 55, value ^ 0x80000000u);
      break;
    case 56:
    case 511:
    case 54: {
      uint32_t bytes = 0;
      const void* data = RtGetConstant(context->session, context->current_group, value, &bytes);
      // `value` is a pool index for these opcodes. The negated number is pooled as well and the
      // push redirected to it; the entry that was read is not modified.
      if (!data || bytes != (op == 54 ? sizeof(KcDecimal) : 8u)) return 0;
      if (op == 56) {
        double d;
        std::memcpy(&d, data, 8);
        d = -d;
        result = RewritePooled(context, at, 56, 4, &d, 8);
      } else if (op == 511) {
        uint64_t v;
        std::memcpy(&v, data, 8);
        // Unsigned arithmetic, so that negating the smallest longlong wraps to itself instead of
        // overflowing, which is undefined for signed types.
        v = 0 - v;
        result = RewritePooled(context, at, 511, 23, &v, 8);
      } else {
        KcDecimal d{}, negated{};
        std::memcpy(&d, data, sizeof d);
        KcDecNegate(&negated, &d);
        result = RewritePooled(context, at, 54, 5, &negated, sizeof negated);
      }
      break;
    }
    default:
      return 0;
  }
  // Any failure status becomes -1, as 0 would tell Negate that the constant can't be folded and
  // make it emit an instruction after the error.
  return result == 1 ? 1 : -1;
}

int Negate(cm_context* context) {
  const cm_expr_entry* popped = cm_expr_pop(context);
  if (!popped) return 0;
  const cm_expr_entry node = *popped;
  if (node.is_array) return _cm_compiler_error(context, kMsgArray);
  const uint32_t type = node.type & 0xFFFF;
  const int category = Category(type);
  if (category != 0 && category != 1) {
    const std::wstring name = cm_type_display_name(context, static_cast<uint16_t>(type));
    return _cm_compiler_error(context, kMsgNegateType, name.c_str());
  }
  // The same entry goes back, so type and constant flag survive: unlike addition, negation doesn't
  // widen an int to long.
  if (!cm_expr_push_entry(context, &node)) return 0;
  // Rewriting needs a push that is really in the block, so it is tried only for a constant with a
  // recorded push while code is being generated.
  if (Constant(node) && node.has_push && context->generate_code) {
    const int folded = NegateConstant(context, node);
    if (folded != 0) return folded == 1 ? 1 : 0;
  }
  const int column = ColumnOf(type);
  const uint32_t code = column >= 0 ? kArithmeticOps[column][kNeg] : 0;
  if (!code) return 1;  // longptr and untyped values have no negation instruction
  return Emit(context, code) ? 1 : 0;
}

}  // namespace

uint32_t cm_promote_operands(cm_context* context, cm_promotion table, const cm_expr_entry& right,
                             const cm_expr_entry& left) {
  const uint32_t r = right.type & 0xFFFF, l = left.type & 0xFFFF;
  // Any wins over every other type, and no conversion is made here; callers that need the other
  // operand copied do that themselves.
  if (r == RT_T_ANY || l == RT_T_ANY) return RT_T_ANY;
  // An untyped operand takes the other's type without a conversion. If both are untyped the result
  // is untyped too, and callers find no opcode for it.
  if (RtTypeCategory(l) == 0) return r;
  if (RtTypeCategory(r) == 0) return l;
  const int result = ResultColumn(table, ColumnOf(r), ColumnOf(l));
  if (result < 0) return 0;
  const uint32_t type = kColType[result];
  // Without code generation only the type is worked out; there are no pushes to rewrite.
  if (!context->generate_code) return type;
  // Each operand is converted only if it differs from the common type. Comparing an int on the
  // left with a double on the right leaves the right alone and emits 67 at depth 2 for the left.
  if (r != type && cm_convert_operand(context, ConversionOp(ColumnOf(r), result), 1, right, type) != 1) return 0;
  if (l != type && cm_convert_operand(context, ConversionOp(ColumnOf(l), result), 2, left, type) != 1) return 0;
  return type;
}

// A constant with a recorded push is handled at that push, which may lie well before the end of
// the block, so `depth` matters only for values converted by an instruction. Returns 1 on success,
// also when `op` is 0.
int cm_convert_operand(cm_context* context, uint32_t op, int depth, const cm_expr_entry& node, uint32_t target) {
  if (!op) return 1;
  if (Constant(node) && node.has_push) return FoldConstant(context, node, target);
  return Emit(context, op, static_cast<uint32_t>(depth), 0) ? 1 : 0;
}

int cm_copy_for_any(cm_context* context, const cm_expr_entry& node, int depth) {
  // The copy instruction depends on the type and on whether the operand is an lvalue. When there
  // is none, or the operand is an array, nothing is emitted and that counts as success.
  const uint32_t op = cm_model_copy_op(node.type, node.is_lvalue != 0);
  if (!op || node.is_array) return 1;
  return Emit(context, op, static_cast<uint32_t>(depth), 0) ? 1 : 0;
}

int cm_expr_or(cm_context* context) { return Logical(context, false); }
int cm_expr_and(cm_context* context) { return Logical(context, true); }

int cm_expr_not(cm_context* context) {
  const cm_expr_entry* popped = cm_expr_pop(context);
  if (!popped) return 0;
  const cm_expr_entry node = *popped;
  if (node.is_array) return _cm_compiler_error(context, kMsgArray);
  const uint32_t type = node.type & 0xFFFF;
  if (type != RT_T_BOOLEAN && RtTypeCategory(type) != 0) {
    const std::wstring name = cm_type_display_name(context, static_cast<uint16_t>(type));
    return _cm_compiler_error(context, kMsgNotType, name.c_str());
  }
  // The operand's entry is pushed back unchanged, so not on an any value stays any, whereas and /
  // or always give boolean.
  if (!cm_expr_push_entry(context, &node)) return 0;
  return Emit(context, type == RT_T_ANY ? 389 : 38) ? 1 : 0;
}

int cm_expr_eq(cm_context* context) { return Equality(context, kEq); }
int cm_expr_neq(cm_context* context) { return Equality(context, kNe); }
int cm_expr_gt(cm_context* context) { return Ordering(context, kGt); }
int cm_expr_lt(cm_context* context) { return Ordering(context, kLt); }
int cm_expr_ge(cm_context* context) { return Ordering(context, kGe); }
int cm_expr_le(cm_context* context) { return Ordering(context, kLe); }
int cm_expr_add(cm_context* context) { return Add(context); }
int cm_expr_sub(cm_context* context) { return Arith(context, kSub); }
int cm_expr_mult(cm_context* context) { return Arith(context, kMul); }
int cm_expr_div(cm_context* context) { return Arith(context, kDiv); }
int cm_expr_power(cm_context* context) { return Arith(context, kPow); }

int cm_expr_negate(cm_context* context) {
  const int result = Negate(context);
  // Runs whether or not the negation succeeded, which is why the result is held first.
  cm_reset_primary_expr(context);
  return result;
}
