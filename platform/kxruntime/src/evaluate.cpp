// Compile-time evaluation of the constant instructions an initial value compiles to:
// a small stack machine over pushes of literals and pooled constants, the numeric
// conversions, arithmetic, concatenation and negation. Anything else makes the block
// not constant.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"
#include "rt_internal.h"

namespace {

struct Value {
  uint32_t type = RT_T_NONE;
  int64_t integer = 0;
  double real = 0;
  KcDecimal decimal{};
  KcDateTime datetime{};
  std::wstring text;
  std::vector<Value> items;  // an array list's elements
};

bool IsInteger(uint32_t t) {
  return t == RT_T_INT || t == RT_T_UINT || t == RT_T_LONG || t == RT_T_ULONG || t == RT_T_LONGLONG || t == RT_T_BYTE ||
         t == RT_T_LONGPTR || t == RT_T_BOOLEAN;
}
bool IsReal(uint32_t t) { return t == RT_T_REAL || t == RT_T_DOUBLE; }

// Keeps an integer inside its type's range (the machine's wrap-around).
int64_t Wrap(uint32_t type, int64_t v) {
  switch (type) {
    case RT_T_INT:
      return static_cast<int16_t>(v);
    case RT_T_UINT:
      return static_cast<uint16_t>(v);
    case RT_T_LONG:
    case RT_T_LONGPTR:
      return static_cast<int32_t>(v);
    case RT_T_ULONG:
      return static_cast<uint32_t>(v);
    case RT_T_BYTE:
      return static_cast<uint8_t>(v);
    default:
      return v;
  }
}

// Converts a value to a numeric type: false when it cannot be.
bool Convert(Value& v, uint32_t to) {
  if (v.type == to) return true;
  if (IsInteger(v.type)) {
    if (IsInteger(to)) {
      v.integer = Wrap(to, v.integer);
    } else if (IsReal(to)) {
      v.real = to == RT_T_REAL ? static_cast<float>(v.integer) : static_cast<double>(v.integer);
    } else if (to == RT_T_DECIMAL) {
      if (KcDecFromInt(&v.decimal, v.integer) != KC_DEC_OK) return false;
    } else {
      return false;
    }
  } else if (IsReal(v.type)) {
    if (IsInteger(to)) {
      if (!std::isfinite(v.real) || std::fabs(v.real) > 9.2e18) return false;
      v.integer = Wrap(to, static_cast<int64_t>(std::llround(v.real)));
    } else if (IsReal(to)) {
      if (to == RT_T_REAL) v.real = static_cast<float>(v.real);
    } else if (to == RT_T_DECIMAL) {
      if (KcDecFromDouble(&v.decimal, v.real) != KC_DEC_OK) return false;
    } else {
      return false;
    }
  } else if (v.type == RT_T_DECIMAL) {
    if (IsInteger(to)) {
      int64_t n = 0;
      if (KcDecToInt(&n, &v.decimal) != KC_DEC_OK) return false;
      v.integer = Wrap(to, n);
    } else if (IsReal(to)) {
      if (KcDecToDouble(&v.real, &v.decimal) != KC_DEC_OK) return false;
      if (to == RT_T_REAL) v.real = static_cast<float>(v.real);
    } else {
      return false;
    }
  } else {
    return false;
  }
  v.type = to;
  return true;
}

// The target type of a numeric conversion opcode; RT_T_NONE for none.
uint32_t ConversionTarget(uint32_t op) {
  struct Range {
    uint16_t op;
    uint16_t type;
  };
  static const Range targets[] = {
      {62, RT_T_UINT},      {63, RT_T_LONG},      {64, RT_T_ULONG},     {65, RT_T_DECIMAL},   {66, RT_T_REAL},
      {67, RT_T_DOUBLE},    {68, RT_T_LONG},      {69, RT_T_ULONG},     {70, RT_T_DECIMAL},   {71, RT_T_REAL},
      {72, RT_T_DOUBLE},    {73, RT_T_ULONG},     {74, RT_T_DECIMAL},   {75, RT_T_REAL},      {76, RT_T_DOUBLE},
      {77, RT_T_DECIMAL},   {78, RT_T_REAL},      {79, RT_T_DOUBLE},    {80, RT_T_REAL},      {81, RT_T_DOUBLE},
      {82, RT_T_DOUBLE},    {141, RT_T_INT},      {142, RT_T_INT},      {143, RT_T_INT},      {144, RT_T_INT},
      {145, RT_T_INT},      {146, RT_T_INT},      {147, RT_T_UINT},     {148, RT_T_UINT},     {149, RT_T_UINT},
      {150, RT_T_UINT},     {151, RT_T_UINT},     {152, RT_T_LONG},     {153, RT_T_LONG},     {154, RT_T_LONG},
      {155, RT_T_LONG},     {156, RT_T_ULONG},    {157, RT_T_ULONG},    {158, RT_T_ULONG},    {159, RT_T_DECIMAL},
      {160, RT_T_DECIMAL},  {161, RT_T_REAL},     {491, RT_T_LONGLONG}, {492, RT_T_LONGLONG}, {493, RT_T_LONGLONG},
      {494, RT_T_LONGLONG}, {495, RT_T_LONGLONG}, {496, RT_T_LONGLONG}, {497, RT_T_LONGLONG}, {498, RT_T_INT},
      {499, RT_T_UINT},     {500, RT_T_LONG},     {501, RT_T_ULONG},    {502, RT_T_DECIMAL},  {503, RT_T_REAL},
      {504, RT_T_DOUBLE},   {548, RT_T_BYTE},     {549, RT_T_BYTE},     {550, RT_T_BYTE},     {551, RT_T_BYTE},
      {552, RT_T_BYTE},     {553, RT_T_BYTE},     {554, RT_T_BYTE},     {556, RT_T_BYTE},     {557, RT_T_INT},
      {558, RT_T_UINT},     {559, RT_T_LONG},     {560, RT_T_ULONG},    {561, RT_T_DECIMAL},  {562, RT_T_REAL},
      {563, RT_T_DOUBLE},   {564, RT_T_LONGLONG}, {583, RT_T_LONGPTR},  {584, RT_T_LONGPTR},  {585, RT_T_LONGPTR},
      {586, RT_T_LONGPTR},  {587, RT_T_LONGPTR},  {588, RT_T_LONGPTR},  {590, RT_T_LONGPTR},  {592, RT_T_LONGPTR},
      {593, RT_T_INT},      {594, RT_T_UINT},     {595, RT_T_LONG},     {596, RT_T_ULONG},    {597, RT_T_BYTE},
      {598, RT_T_DECIMAL},  {599, RT_T_REAL},     {600, RT_T_DOUBLE},   {601, RT_T_LONGLONG},
  };
  for (const Range& r : targets)
    if (r.op == op) return r.type;
  return RT_T_NONE;
}

// The operation (0 + 1 - 2 * 3 / 4 ^ 5 unary -) and type of an arithmetic opcode.
bool Arithmetic(uint32_t op, int& operation, uint32_t& type) {
  static const uint32_t kTypes[] = {RT_T_INT, RT_T_UINT, RT_T_LONG, RT_T_ULONG, RT_T_DECIMAL, RT_T_REAL, RT_T_DOUBLE};
  if (op >= 83 && op <= 124) {
    operation = static_cast<int>((op - 83) / 7);
    type = kTypes[(op - 83) % 7];
    return true;
  }
  if (op >= 505 && op <= 510) {
    operation = static_cast<int>(op - 505);
    type = RT_T_LONGLONG;
    return true;
  }
  if (op >= 565 && op <= 570) {
    operation = static_cast<int>(op - 565);
    type = RT_T_BYTE;
    return true;
  }
  if (op == 602 || op == 603) {
    operation = static_cast<int>(op - 602);
    type = RT_T_LONGPTR;
    return true;
  }
  return false;
}

bool Apply(Value& left, const Value& right, int operation, uint32_t type) {
  if (left.type != type || (operation != 5 && right.type != type)) return false;
  if (type == RT_T_DECIMAL) {
    KcDecimal out{};
    // The decimal functions answer KC_DEC_OK (0) on success.
    int ok = KC_DEC_OVERFLOW;
    switch (operation) {
      case 0:
        ok = KcDecAdd(&out, &left.decimal, &right.decimal);
        break;
      case 1:
        ok = KcDecSub(&out, &left.decimal, &right.decimal);
        break;
      case 2:
        ok = KcDecMul(&out, &left.decimal, &right.decimal);
        break;
      case 3:
        ok = KcDecIsZero(&right.decimal) ? KC_DEC_OVERFLOW : KcDecDiv(&out, &left.decimal, &right.decimal);
        break;
      case 5:
        ok = KcDecNegate(&out, &left.decimal);
        break;
      default:
        return false;
    }
    if (ok != KC_DEC_OK) return false;
    left.decimal = out;
    return true;
  }
  if (IsReal(type)) {
    double r = 0;
    switch (operation) {
      case 0:
        r = left.real + right.real;
        break;
      case 1:
        r = left.real - right.real;
        break;
      case 2:
        r = left.real * right.real;
        break;
      case 3:
        r = left.real / right.real;
        break;
      case 4:
        r = std::pow(left.real, right.real);
        break;
      case 5:
        r = -left.real;
        break;
    }
    if (!std::isfinite(r)) return false;
    left.real = type == RT_T_REAL ? static_cast<float>(r) : r;
    return true;
  }
  const int64_t a = left.integer, b = right.integer;
  int64_t r = 0;
  switch (operation) {
    case 0:
      if (__builtin_add_overflow(a, b, &r)) return false;
      break;
    case 1:
      if (__builtin_sub_overflow(a, b, &r)) return false;
      break;
    case 2:
      if (__builtin_mul_overflow(a, b, &r)) return false;
      break;
    case 3:
      if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1)) return false;
      r = a / b;
      break;
    case 4: {
      const double p = std::pow(static_cast<double>(a), static_cast<double>(b));
      if (!std::isfinite(p) || std::fabs(p) > 9.2e18) return false;
      r = static_cast<int64_t>(p);
      break;
    }
    case 5:
      if (a == std::numeric_limits<int64_t>::min()) return false;
      r = -a;
      break;
  }
  left.integer = Wrap(type, r);
  return true;
}

uint16_t Word(const RtCodeBlock* block, uint32_t at) {
  uint16_t w = 0;
  std::memcpy(&w, block->code + at, 2);
  return w;
}

// The pooled constant of a push with its expected size.
const void* Pooled(RtSession* session, RtClassGroup* group, uint32_t index, uint32_t bytes, uint32_t* size) {
  uint32_t stored = 0;
  const void* data = RtGetConstant(session, group, index, &stored);
  if (size) *size = stored;
  return data && (bytes == 0 || stored == bytes) ? data : nullptr;
}

bool Push(RtSession* session, RtClassGroup* group, uint32_t op, uint32_t lo, uint32_t hi, std::vector<Value>& stack) {
  Value v;
  const uint32_t word32 = lo | (hi << 16);
  switch (op) {
    case 50:
      v.type = RT_T_INT;
      v.integer = static_cast<int16_t>(lo);
      break;
    case 51:
      v.type = RT_T_UINT;
      v.integer = lo;
      break;
    case 547:
      v.type = RT_T_BYTE;
      v.integer = lo & 0xFF;
      break;
    case 52:
      v.type = RT_T_LONG;
      v.integer = static_cast<int32_t>(word32);
      break;
    case 53:
      v.type = RT_T_ULONG;
      v.integer = word32;
      break;
    case 60:
      v.type = RT_T_BOOLEAN;
      v.integer = lo ? 1 : 0;
      break;
    case 55: {
      float f;
      std::memcpy(&f, &word32, 4);
      v.type = RT_T_REAL;
      v.real = f;
      break;
    }
    case 56:
    case 511: {
      const void* data = Pooled(session, group, word32, 8, nullptr);
      if (!data) return false;
      if (op == 56) {
        v.type = RT_T_DOUBLE;
        std::memcpy(&v.real, data, 8);
      } else {
        v.type = RT_T_LONGLONG;
        std::memcpy(&v.integer, data, 8);
      }
      break;
    }
    case 54: {
      const void* data = Pooled(session, group, word32, sizeof(KcDecimal), nullptr);
      if (!data) return false;
      v.type = RT_T_DECIMAL;
      std::memcpy(&v.decimal, data, sizeof v.decimal);
      break;
    }
    case 57:
    case 58: {
      const void* data = Pooled(session, group, word32, sizeof(KcDateTime), nullptr);
      if (!data) return false;
      v.type = op == 57 ? RT_T_TIME : RT_T_DATE;
      std::memcpy(&v.datetime, data, sizeof v.datetime);
      break;
    }
    case 59: {
      uint32_t size = 0;
      const void* data = Pooled(session, group, word32, 0, &size);
      if (!data || size < 2 || size % 2) return false;
      v.type = RT_T_STRING;
      v.text.assign(static_cast<const wchar_t*>(data), size / 2 - 1);
      break;
    }
    default:
      return false;
  }
  stack.push_back(std::move(v));
  return true;
}

constexpr uint32_t kArrayList = 46;

// A value as the caller reads it; the text of a string stays with the group's constants.
bool Output(RtSession* session, RtClassGroup* group, const Value& v, RtEvalValue* out) {
  *out = RtEvalValue{};
  out->type = v.type;
  out->integer = v.integer;
  out->real = v.real;
  out->decimal = v.decimal;
  out->datetime = v.datetime;
  if (v.type == RT_T_STRING) {
    const uint32_t index = RtAddConstant(session, group, v.text.c_str(), 0, 1,
                                         static_cast<uint32_t>((v.text.size() + 1) * sizeof(wchar_t)));
    out->text = static_cast<const wchar_t*>(RtGetConstant(session, group, index, nullptr));
    if (!out->text) return false;
  }
  return true;
}

}  // namespace

bool kxrt::ConvertInitial(RtEvalValue& value, uint32_t type) {
  if (value.type == type) return true;
  Value v;
  v.type = value.type;
  v.integer = value.integer;
  v.real = value.real;
  v.decimal = value.decimal;
  if (!Convert(v, type)) return false;
  value.type = v.type;
  value.integer = v.integer;
  value.real = v.real;
  value.decimal = v.decimal;
  return true;
}

RTAPI int RtEvaluateCodeBlock(RtSession* session, RtClassGroup* group, RtCodeBlock* block, void* value) {
  if (!session || !group || !block || !value || (!block->code && block->length)) return 0;
  try {
    std::vector<Value> stack;
    for (uint32_t at = 0; at < block->length;) {
      const uint32_t op = Word(block, at);
      if (op >= RT_PCODE_COUNT) return 0;
      const uint32_t n = RtTypeSizeWords(op);
      if (at + 2 * n + 2 > block->length) return 0;
      const uint32_t a1 = n > 0 ? Word(block, at + 2) : 0, a2 = n > 1 ? Word(block, at + 4) : 0;
      const uint32_t a3 = n > 2 ? Word(block, at + 6) : 0;
      at += 2 * n + 2;
      int operation = 0;
      uint32_t type = RT_T_NONE;
      if (op == RT_PCODE_NOP || op == 0 || (op >= 296 && op <= 299)) continue;
      // The copy of a literal leaves its value as it is.
      if ((op >= 302 && op <= 307) || op == 518) continue;
      if (Push(session, group, op, a1, a2, stack)) continue;
      if ((type = ConversionTarget(op)) != RT_T_NONE) {
        const size_t depth = a1 == 2 ? 2 : 1;
        if (stack.size() < depth || !Convert(stack[stack.size() - depth], type)) return 0;
        continue;
      }
      if (Arithmetic(op, operation, type)) {
        if (operation == 5) {
          if (stack.empty() || !Apply(stack.back(), stack.back(), 5, type)) return 0;
          continue;
        }
        if (stack.size() < 2) return 0;
        Value right = std::move(stack.back());
        stack.pop_back();
        if (!Apply(stack.back(), right, operation, type)) return 0;
        continue;
      }
      // An array list of constants: its elements, in list order.
      if (op == kArrayList) {
        if (stack.size() < a3) return 0;
        Value list;
        list.type = RT_T_ARRAYLIST;
        list.integer = a1;
        list.items.assign(std::make_move_iterator(stack.end() - a3), std::make_move_iterator(stack.end()));
        stack.erase(stack.end() - a3, stack.end());
        stack.push_back(std::move(list));
        continue;
      }
      if (op == 125) {
        if (stack.size() < 2 || stack.back().type != RT_T_STRING || stack[stack.size() - 2].type != RT_T_STRING)
          return 0;
        const std::wstring right = std::move(stack.back().text);
        stack.pop_back();
        stack.back().text += right;
        continue;
      }
      return 0;  // an instruction that is no constant
    }
    if (stack.size() != 1) return 0;
    const Value& v = stack.back();
    RtEvalValue* out = static_cast<RtEvalValue*>(value);
    if (v.type != RT_T_ARRAYLIST) return Output(session, group, v, out) ? 1 : 0;
    // The elements wait in the group for RtSetInitialValue.
    std::vector<RtEvalValue> items(v.items.size());
    for (size_t i = 0; i < items.size(); ++i)
      if (v.items[i].type == RT_T_ARRAYLIST || !Output(session, group, v.items[i], &items[i])) return 0;
    group->evaluatedLists.push_back(std::move(items));
    *out = RtEvalValue{};
    out->type = RT_T_ARRAYLIST;
    out->integer = static_cast<int64_t>(group->evaluatedLists.size() - 1);
    return 1;
  } catch (...) {
    return 0;
  }
}
