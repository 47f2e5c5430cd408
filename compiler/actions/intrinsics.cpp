// The intrinsic functions: calls of these 29 global functions compile inline to the
// conversions that bring the argument to the type the operation works on and the
// operation itself; LowerBound and UpperBound fold to constants when the bounds are
// known at compile time.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "actions/cm_intrinsics.h"
#include "actions/cm_operators.h"
#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "context/cm_exprstack.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"

namespace {

constexpr int kMsgBadArguments = 657;

RtCodeBlock* Block(cm_context* c) { return static_cast<RtCodeBlock*>(c->current_code_block); }

bool Emit(cm_context* context, uint32_t op, uint32_t a = 0, uint32_t b = 0) {
  return cm_emit_op(context, Block(context), op, a, b) != CM_NO_POSITION;
}

int Push(cm_context* context, uint32_t type) {
  return cm_expr_push(context, type, RT_NO_GROUP, 0, 0, 0, nullptr, 0, 0, 0, 0);
}

// A fault of the compiler's own tables: traced and counted, the compile goes on.
void InternalError(cm_context* context, const wchar_t* handler) {
  const std::wstring text = std::wstring(L"Invalid type in ") + handler;
  if (cm_tracing(context) && KcTraceCategoryEnabled(0)) KcTracePrint(0, L"Internal Error: %s\n", text.c_str());
  KcInternalError(text.c_str(), L"cmintrin", __LINE__);
}

bool Temporary(const cm_expr_entry& e) { return !e.is_lvalue && !e.is_readonly; }
uint32_t TypeOf(const cm_expr_entry& e) { return e.type & 0xFFFF; }

// Appends the argument blocks with their entries: 1, or 0 after C0111.
int AppendArguments(cm_context* context, std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes) {
  int result = 1;
  for (size_t i = 0; i < blocks.size() && result == 1; ++i) {
    result = cm_append_code_block(context, Block(context), blocks[i], &nodes[i], 1);
    if (result == 1) cm_expr_pop(context);
  }
  return result;
}

struct Conversion {
  uint16_t type;
  uint16_t op;  // 0 none
};

// The conversion of an argument type by a table; false when the type is not listed.
bool Convert(cm_context* context, uint32_t type, std::initializer_list<Conversion> table, bool* failed) {
  for (const Conversion& c : table)
    if (c.type == type) {
      if (c.op && !Emit(context, c.op, 1, 0)) *failed = true;
      return true;
    }
  return false;
}

// The double functions: the argument converted to double, then the operation.
int DoubleFunction(cm_context* context, const cm_expr_entry& arg, uint32_t op, const wchar_t* name) {
  bool failed = false;
  if (!Convert(context, TypeOf(arg),
               {{1, 67}, {2, 76}, {3, 82}, {4, 0}, {5, 81}, {8, 352}, {9, 72}, {10, 79}, {20, 504}, {21, 563}},
               &failed))
    InternalError(context, name);
  if (failed || !Emit(context, op)) return 0;
  return Push(context, RT_T_DOUBLE);
}

// A string argument's conversions and its temporary flag.
int TextArgument(cm_context* context, const cm_expr_entry& arg, const wchar_t* name, uint32_t* flag) {
  const uint32_t t = TypeOf(arg);
  *flag = 0;
  if (t == RT_T_STRING) {
    *flag = Temporary(arg) ? 1 : 0;
  } else if (t == RT_T_ANY) {
    if (!Emit(context, 353, 1, 0)) return 0;
    *flag = 1;
  } else if (t == RT_T_CHAR) {
    if (!Emit(context, arg.is_array ? 165 : 163, 1, 0)) return 0;
    *flag = 1;
  } else if (t != RT_T_NONE) {
    InternalError(context, name);
  }
  return 1;
}

// The bound of dimension `dim` (from 1) of a bounds descriptor.
bool Bound(const void* bounds, uint32_t dim, bool upper, int32_t* value) {
  int32_t lower = 0, up = 0;
  if (!RtBoundsPair(bounds, dim - 1, &lower, &up)) return false;
  *value = upper ? up : lower;
  return true;
}

uint16_t FirstOperand(const RtCodeBlock* block) {
  uint16_t w = 0;
  if (block && block->code && block->length >= 4) std::memcpy(&w, block->code + 2, 2);
  return w;
}

int Bounds(cm_context* context, std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes, bool upper) {
  if (!context->generate_code || nodes.empty()) return Push(context, RT_T_LONG);
  const cm_expr_entry& array = nodes[0];
  const uint16_t w = array.bounds ? *static_cast<const uint16_t*>(array.bounds) : 0;
  const uint32_t kind = w >> 14, dims = w & 0x3FFF;
  bool folded = false;
  int32_t value = 0;
  if (array.is_array) {
    if (nodes.size() == 1) {
      if (!upper && kind <= 1) {
        folded = true, value = 1;
      } else if (!upper && kind == 2) {
        folded = Bound(array.bounds, 1, false, &value);
      } else if (upper && kind != 0 && dims == 1) {
        folded = Bound(array.bounds, 1, true, &value);
      }
    } else if (nodes[1].has_push && nodes[1].is_readonly) {
      const int32_t f = static_cast<int16_t>(FirstOperand(blocks[1]));
      if (!upper) {
        folded = true;
        if (kind == 0 || kind == 1) value = f == 1 ? 1 : -1;
        else if (kind == 2)
          value = f >= 1 && static_cast<uint32_t>(f) <= dims && Bound(array.bounds, f, false, &value) ? value : -1;
        else value = f == 1 && Bound(array.bounds, 1, false, &value) ? value : -1;
      } else if (kind != 0) {
        folded = true;
        value = f >= 1 && static_cast<uint32_t>(f) <= dims && Bound(array.bounds, f, true, &value) ? value : -1;
      }
    }
  }
  if (folded) {
    const uint32_t at = Block(context)->length;
    const auto v = static_cast<uint32_t>(value);
    if (!Emit(context, 52, v & 0xFFFF, v >> 16)) return 0;
    return cm_expr_push(context, RT_T_LONG, RT_NO_GROUP, 0, 0, 0, nullptr, 1, 0, 1, at);
  }
  if (AppendArguments(context, blocks, nodes) != 1) return 0;
  if (nodes.size() > 1) {
    bool failed = false;
    if (!Convert(context, TypeOf(nodes[1]),
                 {{1, 0}, {2, 142}, {3, 145}, {4, 146}, {5, 144}, {8, 346}, {9, 141}, {10, 143}, {20, 498}, {21, 557}},
                 &failed))
      InternalError(context, upper ? L"cm_intrinsic_upperbound" : L"cm_intrinsic_lowerbound");
    if (failed) return 0;
  }
  const uint32_t anyFlag = TypeOf(array) == RT_T_ANY && !array.bounds ? 1 : 0;
  if (!Emit(context, upper ? 441 : 440, static_cast<uint32_t>(nodes.size()), anyFlag)) return 0;
  return Push(context, RT_T_LONG);
}

int Handle(cm_context* context, int index, std::vector<RtCodeBlock*>& blocks, std::vector<cm_expr_entry>& nodes) {
  if (index == 27 || index == 28) return Bounds(context, blocks, nodes, index == 28);
  if (context->generate_code && AppendArguments(context, blocks, nodes) != 1) return 0;
  if (nodes.empty()) return _cm_compiler_error(context, kMsgBadArguments, L"intrinsic");
  const cm_expr_entry& arg = nodes[0];
  const uint32_t t = TypeOf(arg);
  bool failed = false;
  switch (index) {
    case 4:
      return DoubleFunction(context, arg, 399, L"cm_intrinsic_cos");
    case 5:
      return DoubleFunction(context, arg, 400, L"cm_intrinsic_exp");
    case 15:
      return DoubleFunction(context, arg, 411, L"cm_intrinsic_log");
    case 16:
      return DoubleFunction(context, arg, 412, L"cm_intrinsic_logten");
    case 21:
      return DoubleFunction(context, arg, 414, L"cm_intrinsic_pi");
    case 23:
      return DoubleFunction(context, arg, 417, L"cm_intrinsic_sin");
    case 24:
      return DoubleFunction(context, arg, 418, L"cm_intrinsic_sqrt");
    case 25:
      return DoubleFunction(context, arg, 419, L"cm_intrinsic_tan");
    case 0: {  // int
      const bool truncate = t == 3 || t == 4 || t == 5;
      if (t == 3 && !Emit(context, 82, 1, 0)) return 0;
      if (t == 5 && !Emit(context, 81, 1, 0)) return 0;
      if (truncate) {
        if (!Emit(context, 393)) return 0;
      } else if (!Convert(context, t,
                          {{1, 0}, {2, 142}, {8, 346}, {9, 141}, {10, 143}, {19, 593}, {20, 498}, {21, 557}},
                          &failed)) {
        InternalError(context, L"cm_intrinsic_int");
      }
      return failed ? 0 : Push(context, RT_T_INT);
    }
    case 6:  // fact
      if (!Convert(
              context, t,
              {{1, 0}, {2, 142}, {3, 145}, {4, 146}, {5, 144}, {8, 346}, {9, 141}, {10, 143}, {20, 498}, {21, 557}},
              &failed))
        InternalError(context, L"cm_intrinsic_fact");
      return failed || !Emit(context, 401) ? 0 : Push(context, RT_T_DOUBLE);
    case 7:
    case 8:
    case 22: {  // inthigh, intlow, rand
      const bool rand = index == 22;
      const std::initializer_list<Conversion> table = {{1, 63}, {2, 0},    {3, 154},  {4, 155},  {5, 153}, {8, 348},
                                                       {9, 68}, {10, 152}, {19, 595}, {20, 500}, {21, 559}};
      if ((rand && t == 19) || !Convert(context, t, table, &failed))
        InternalError(context, rand         ? L"cm_intrinsic_rand"
                               : index == 7 ? L"cm_intrinsic_inthigh"
                                            : L"cm_intrinsic_intlow");
      if (failed || !Emit(context, rand ? 415 : index == 7 ? 402 : 403)) return 0;
      return Push(context, rand ? RT_T_LONG : RT_T_INT);
    }
    case 1:
    case 3: {  // abs, ceiling
      const bool abs = index == 1;
      bool ok = true;
      switch (t) {
        case 1:
          ok = !abs || (Emit(context, 63, 1, 0) && Emit(context, 394) && Emit(context, 142, 1, 0));
          break;
        case 2:
          ok = !abs || Emit(context, 394);
          break;
        case 19:
          if (abs) ok = Emit(context, 394);
          else InternalError(context, L"cm_intrinsic_ceiling");
          break;
        case 3:
          ok = Emit(context, 82, 1, 0) && Emit(context, abs ? 395 : 398) && Emit(context, 161, 1, 0);
          break;
        case 4:
          ok = Emit(context, abs ? 395 : 398);
          break;
        case 5:
          ok = Emit(context, abs ? 472 : 398);
          break;
        case 8:
          ok = Emit(context, abs ? 473 : 474);
          break;
        case 9:
        case 10:
        case 21:
          break;
        case 20:
          ok = !abs || Emit(context, 525);
          break;
        default:
          InternalError(context, abs ? L"cm_intrinsic_abs" : L"cm_intrinsic_ceiling");
          break;
      }
      return ok ? Push(context, t) : 0;
    }
    case 18:
    case 19:
    case 20: {  // max, min, mod
      if (nodes.size() < 2)
        return _cm_compiler_error(context, kMsgBadArguments, index == 18 ? L"max" : index == 19 ? L"min" : L"mod");
      const uint32_t type = cm_promote_operands(context, cm_promotion::min_max, nodes[1], nodes[0]);
      if (!type) return 0;
      static const struct {
        uint16_t type, ops[3];
      } kOps[] = {{2, {480, 475, 467}}, {19, {480, 475, 467}}, {10, {481, 476, 468}}, {4, {482, 477, 469}},
                  {5, {483, 478, 470}}, {8, {484, 479, 471}},  {20, {535, 534, 533}}};
      for (const auto& row : kOps)
        if (row.type == type) return Emit(context, row.ops[index - 18]) ? Push(context, type) : 0;
      InternalError(context, L"cm_intrinsic_max");
      return Push(context, type);
    }
    case 9:
    case 11:
    case 12:
    case 17:
    case 26: {  // isdate, isnumber, istime, lower, upper
      uint32_t flag = 0;
      if (!TextArgument(context, arg, L"cm_intrinsic_string", &flag)) return 0;
      const uint32_t op = index == 9 ? 404 : index == 11 ? 406 : index == 12 ? 407 : index == 17 ? 413 : 420;
      if (!Emit(context, op, flag, 0)) return 0;
      return Push(context, index == 17 || index == 26 ? RT_T_STRING : RT_T_BOOLEAN);
    }
    case 10: {  // isnull
      const uint32_t flag = Temporary(arg) || (t == RT_T_ANY && !arg.bounds) ? 1 : 0;
      return Emit(context, 405, flag, 0) ? Push(context, RT_T_BOOLEAN) : 0;
    }
    case 13:
      return Emit(context, 408) ? Push(context, RT_T_BOOLEAN) : 0;  // isvalid
    case 14: {                                                      // len
      if (t == RT_T_ANY) return _cm_compiler_error(context, kMsgBadArguments, L"len");
      bool ok = true;
      if (t == RT_T_STRING) ok = Emit(context, 409, Temporary(arg) ? 1 : 0, 0);
      else if (t == RT_T_BLOB) ok = Emit(context, 410, Temporary(arg) ? 1 : 0, 0);
      else if (t == RT_T_CHAR) ok = Emit(context, arg.is_array ? 165 : 163, 1, 0) && Emit(context, 409, 1, 0);
      else InternalError(context, L"cm_intrinsic_len");
      return ok ? Push(context, RT_T_LONG) : 0;
    }
    case 2: {  // blob
      const auto n = static_cast<uint32_t>(nodes.size());
      bool ok = true;
      if (t == RT_T_ANY) ok = Emit(context, 355, 1, 0);
      else if (t == RT_T_STRING) ok = Emit(context, 397, Temporary(arg) ? 1 : 0, n);
      else if (t == RT_T_CHAR) ok = Emit(context, arg.is_array ? 165 : 163, 1, 0) && Emit(context, 397, 1, n);
      else if (t == RT_T_BYTE && arg.is_array) ok = Emit(context, 397, 0, n);
      else {
        InternalError(context, L"cm_intrinsic_blob");
        ok = Emit(context, 397, 0, n);
      }
      return ok ? Push(context, RT_T_BLOB) : 0;
    }
    default:
      return 1;
  }
}

struct Intrinsic {
  const wchar_t* name;
  int index;
};

// Sorted by name.
constexpr Intrinsic kIntrinsics[] = {
    {L"abs", 1},         {L"blob", 2},     {L"ceiling", 3}, {L"cos", 4},    {L"exp", 5},         {L"fact", 6},
    {L"int", 0},         {L"inthigh", 7},  {L"intlow", 8},  {L"isdate", 9}, {L"isnull", 10},     {L"isnumber", 11},
    {L"istime", 12},     {L"isvalid", 13}, {L"len", 14},    {L"log", 15},   {L"logten", 16},     {L"lower", 17},
    {L"lowerbound", 27}, {L"max", 18},     {L"min", 19},    {L"mod", 20},   {L"pi", 21},         {L"rand", 22},
    {L"sin", 23},        {L"sqrt", 24},    {L"tan", 25},    {L"upper", 26}, {L"upperbound", 28},
};
static_assert(sizeof kIntrinsics / sizeof kIntrinsics[0] == 29, "the 29 intrinsics");

}  // namespace

int cm_intrinsic_index(const wchar_t* name) {
  if (!name) return -1;
  const auto* end = std::end(kIntrinsics);
  const auto* found = std::lower_bound(std::begin(kIntrinsics), end, name,
                                       [](const Intrinsic& i, const wchar_t* n) { return _wcsicmp(i.name, n) < 0; });
  return found != end && _wcsicmp(found->name, name) == 0 ? found->index : -1;
}

int cm_compile_intrinsic(cm_context* context, int index, std::vector<RtCodeBlock*>& blocks,
                         std::vector<cm_expr_entry>& nodes) {
  for (const cm_expr_entry& e : nodes)
    if (TypeOf(e) == RT_T_NONE && !e.is_array) {
      if (context->error_flag) return 1;
      return _cm_compiler_error(context, 706, L"");
    }
  return Handle(context, index, blocks, nodes);
}
