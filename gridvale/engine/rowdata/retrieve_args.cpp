/*
 * Builds, checks and frees the value blocks that a retrieve takes its arguments from.
 * gvRetrieveArgsFromTexts converts texts by the declared types, while CheckArguments compares a
 * caller's block with the declaration and keeps a deep copy of it in the table's retrieveValues;
 * the caller's block stays the caller's to free. elementCount gives an entry its shape: -1 is a
 * single value, 0 or more a list whose value points to an array of element blocks.
 * gvFreeRetrieveArgs accepts half-filled blocks, and the failure paths rely on that.
 */
#include "rowdata/retrieve_args.h"

#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_numtext.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_strategy_internal.h"
#include "core/table_args.h"
#include "rowstore/table_data.h"

namespace {

size_t valueBytes(int type, const void* value) {
  switch (type) {
    case GV_ARG_STRING:
      return (wcslen(static_cast<const wchar_t*>(value)) + 1) * sizeof(wchar_t);
    case GV_ARG_NUMBER:
      return sizeof(double);
    case GV_ARG_DATETIME:
    case GV_ARG_DATE:
    case GV_ARG_TIME:
      return sizeof(KcDateTime);
    case GV_ARG_DECIMAL:
      return sizeof(KcDecimal);
    default:
      return 0;
  }
}

// A copy of one value block; null for a null value (and for an unknown type).
void* copyValue(GVInstance* instance, int type, const void* value, bool* failed) {
  if (!value) return nullptr;
  const size_t bytes = valueBytes(type, value);
  if (bytes == 0) return nullptr;
  void* copy = gvInstanceAlloc(instance, bytes);
  // The flag is raised only for a failed allocation, which lets the caller tell it from the null
  // that stands for a null value.
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  memcpy(copy, value, bytes);
  return copy;
}

// The value as a number: a decimal given for a declared number becomes a double.
void* decimalAsNumber(GVInstance* instance, const void* value, bool* failed) {
  if (!value) return nullptr;
  double number = 0;
  if (KcDecToDouble(&number, static_cast<const KcDecimal*>(value)) != KC_DEC_OK) return nullptr;
  auto* copy = static_cast<double*>(gvInstanceAlloc(instance, sizeof(double)));
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  *copy = number;
  return copy;
}

// The rule is not symmetrical: a decimal passes for a declared number, but a number does not pass
// for a declared decimal. Dates and date-times pass for each other, while a time matches only a
// time.
bool typeAccepted(int declared, int given) {
  if (declared == given) return true;
  if (declared == GV_ARG_NUMBER && given == GV_ARG_DECIMAL) return true;
  if (declared == GV_ARG_DATETIME && given == GV_ARG_DATE) return true;
  if (declared == GV_ARG_DATE && given == GV_ARG_DATETIME) return true;
  // The run-time reports no product kind that lets other types through.
  return false;
}

void showMessage(GVInstance* instance, uint16_t id, int a, int b) {
  wchar_t* text = id == GV_MSG_ARGUMENT_COUNT ? gvLoadMessage(instance->pool, instance->subPool, id, 0, a, b)
                                              : gvLoadMessage(instance->pool, instance->subPool, id, 0, a);
  if (!text) return;
  gvShowRetrieveMessage(instance, text, -1);
  KcPoolFree(instance->pool, text);
}

// Cuts at each comma and keeps empty parts, so there is at least one part: "1,,3" gives "1", ""
// and "3", and an empty text gives one empty part. Blanks beside a comma stay in the parts.
std::vector<std::wstring> splitList(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(L',', start);
    parts.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return parts;
}

}  // namespace

GVRetrieveValues* gvNewRetrieveArgs(GVInstance* instance, int count) {
  if (!instance || count < 0 || count > 0xFFFF) return nullptr;
  const size_t bytes =
      offsetof(GVRetrieveValues, entries) + sizeof(GVRetrieveValue) * static_cast<size_t>(count > 0 ? count : 1);
  auto* block = static_cast<GVRetrieveValues*>(gvInstanceAlloc(instance, bytes));
  if (!block) return nullptr;
  block->count = static_cast<uint16_t>(count);
  // Only the count and these single-value marks are written; the null values and type 0 rest on
  // gvInstanceAlloc handing out zeroed memory.
  for (int i = 0; i < count; ++i) block->entries[i].elementCount = -1;
  return block;
}

void gvFreeRetrieveArgs(GVInstance* instance, GVRetrieveValues* arguments) {
  if (!instance || !arguments) return;
  for (uint16_t i = 0; i < arguments->count; ++i) {
    GVRetrieveValue& entry = arguments->entries[i];
    if (!entry.value) continue;
    // The elements go before the array that holds their addresses.
    if (entry.elementCount >= 0) {
      auto** elements = static_cast<void**>(entry.value);
      for (int16_t e = 0; e < entry.elementCount; ++e)
        if (elements[e]) KcPoolFree(instance->pool, elements[e]);
    }
    KcPoolFree(instance->pool, entry.value);
  }
  KcPoolFree(instance->pool, arguments);
}

// Returns 0 when the values do not fit the declaration or memory runs out. Values beyond the
// declared ones are ignored: with two declared and three given, the third is never copied.
int GVRetrieveBase::CheckArguments(GVInstance* instance, const GVRetrieveValues* arguments) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  const GVRetrieveArgList* declared = data->retrieveArgs;
  const int declaredCount = declared ? declared->count : 0;
  const int givenCount = arguments ? arguments->count : 0;
  auto* stored = static_cast<GVRetrieveValues*>(data->retrieveValues);

  // There is nothing to compare here, so the retrieve may go on; gvRetrieve itself finds out
  // afterwards whether declared arguments still have no stored values.
  if (givenCount == 0 || declaredCount == 0) {
    // One text may pass without declared arguments when the database interface lets
    // texts through.
    if (declaredCount == 0 && givenCount > 0 && arguments->entries[0].kind == GV_ARG_STRING &&
        arguments->entries[0].elementCount < 0 && (Kind() == 0 || Kind() == 1)) {
      // The flag sits in the transaction record, so the strategy is opened to reach it, and the
      // flag is copied out before End.
      Open();
      GVDbStatement* s = StatementRecord();
      const KcDbTransaction* t = s ? s->transaction : nullptr;
      const bool passThrough = t && t->passThrough;
      End();
      if (passThrough) {
        GVRetrieveValues* block = gvNewRetrieveArgs(instance, 1);
        bool failed = false;
        if (block) {
          block->entries[0].kind = GV_ARG_STRING;
          block->entries[0].value = copyValue(instance, GV_ARG_STRING, arguments->entries[0].value, &failed);
          gvFreeRetrieveArgs(instance, stored);
          data->retrieveValues = block;
        }
      }
    }
    return 1;
  }
  if (givenCount < declaredCount) {
    showMessage(instance, GV_MSG_ARGUMENT_COUNT, declaredCount, givenCount);
    return 0;
  }

  GVRetrieveValues* block = gvNewRetrieveArgs(instance, declaredCount);
  if (!block) return 0;
  bool failed = false;
  for (int i = 0; i < declaredCount; ++i) {
    const GVRetrieveArg& want = declared->entries[i];
    const GVRetrieveValue& given = arguments->entries[i];
    const bool isList = given.elementCount >= 0;
    // The shape has to match as well as the type: a single value for a declared list is refused
    // with the same message.
    if (!typeAccepted(want.type, given.kind) || isList != (want.listFlag != 0)) {
      gvFreeRetrieveArgs(instance, block);
      showMessage(instance, GV_MSG_ARGUMENT_TYPE, i + 1, 0);
      return 0;
    }
    GVRetrieveValue& to = block->entries[i];
    const bool toNumber = want.type == GV_ARG_NUMBER && given.kind == GV_ARG_DECIMAL;
    // A date given for a date-time, or the reverse, keeps the given kind. Both are held as a
    // KcDateTime, so the copied size is right either way.
    to.kind = toNumber ? static_cast<uint8_t>(GV_ARG_NUMBER) : given.kind;
    to.elementCount = given.elementCount;
    auto convert = [&](const void* value) {
      return toNumber ? decimalAsNumber(instance, value, &failed) : copyValue(instance, given.kind, value, &failed);
    };
    if (!isList) {
      to.value = convert(given.value);
    } else if (given.value && given.elementCount > 0) {
      auto** elements =
          static_cast<void**>(gvInstanceAlloc(instance, sizeof(void*) * static_cast<size_t>(given.elementCount)));
      if (!elements) {
        failed = true;
      } else {
        // The array is attached before it is filled, so that after a failed element the block's
        // release also frees the elements already copied.
        to.value = elements;
        auto* const* source = static_cast<void* const*>(given.value);
        for (int16_t e = 0; e < given.elementCount && !failed; ++e) elements[e] = convert(source[e]);
      }
    } else {
      // A list without elements gets the count 0, not -1, and so remains a list with a null value.
      to.elementCount = 0;
    }
    if (failed) break;
  }
  if (failed) {
    gvFreeRetrieveArgs(instance, block);
    return 0;
  }
  // The stored block is given up only now that the new one is complete, so a failure above leaves
  // the table its former values.
  gvFreeRetrieveArgs(instance, stored);
  data->retrieveValues = block;
  return 1;
}

int gvRetrieveValueFromText(GVInstance* instance, int type, const std::wstring& text, void** out) {
  *out = nullptr;
  switch (type) {
    case GV_ARG_STRING:
      *out = gvInstanceStrDup(instance, text.c_str());
      return *out ? 1 : 0;
    case GV_ARG_NUMBER: {
      // The converter takes a writable buffer, so it works on a copy of the caller's text.
      std::wstring plain = text;
      double number = 0;
      if (plain.empty() || !KcNumberTextToPlainDouble(plain.data(), &number)) return 0;
      auto* value = static_cast<double*>(gvInstanceAlloc(instance, sizeof(double)));
      if (!value) return 0;
      *value = number;
      *out = value;
      return 1;
    }
    case GV_ARG_DECIMAL: {
      KcDecimal number;
      if (KcDecFromText(&number, text.c_str()) != KC_DEC_OK) return 0;
      auto* value = static_cast<KcDecimal*>(gvInstanceAlloc(instance, sizeof(KcDecimal)));
      if (!value) return 0;
      *value = number;
      *out = value;
      return 1;
    }
    case GV_ARG_DATETIME:
    case GV_ARG_DATE:
    case GV_ARG_TIME: {
      // All three types are stored as a KcDateTime; the type only picks the kind the parser is
      // asked for.
      const int kind = type == GV_ARG_DATETIME ? KC_DT_KIND_DATETIME
                       : type == GV_ARG_DATE   ? KC_DT_KIND_DATE
                                               : KC_DT_KIND_TIME;
      KcDateTime moment;
      if (KcDateTimeParse(&moment, text.c_str(), kind) != KC_DT_OK) return 0;
      auto* value = static_cast<KcDateTime*>(gvInstanceAlloc(instance, sizeof(KcDateTime)));
      if (!value) return 0;
      *value = moment;
      *out = value;
      return 1;
    }
    default:
      return 0;
  }
}

GVRetrieveValues* gvRetrieveArgsFromTexts(GVInstance* instance, const std::vector<std::wstring>& texts,
                                          int* badArgument) {
  if (badArgument) *badArgument = 0;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || texts.size() > 0xFFFF) return nullptr;
  const GVRetrieveArgList* declared = data->retrieveArgs;
  GVRetrieveValues* block = gvNewRetrieveArgs(instance, static_cast<int>(texts.size()));
  if (!block) return nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Arguments beyond the declared ones are texts; they are ignored by the check.
    const bool known = declared && i < declared->count;
    const int type = known ? static_cast<int>(declared->entries[i].type) : static_cast<int>(GV_ARG_STRING);
    GVRetrieveValue& entry = block->entries[i];
    entry.kind = static_cast<uint8_t>(type);
    auto fail = [&] {
      if (badArgument) *badArgument = static_cast<int>(i + 1);
      gvFreeRetrieveArgs(instance, block);
      return nullptr;
    };
    if (!(known && declared->entries[i].listFlag)) {
      // Only the exact upper-case word counts as null, and the entry then keeps the null it was
      // created with. A text argument therefore cannot carry the word NULL as its value.
      if (texts[i] != L"NULL" && !gvRetrieveValueFromText(instance, type, texts[i], &entry.value)) return fail();
      continue;
    }
    const std::vector<std::wstring> parts = splitList(texts[i]);
    // elementCount is a signed 16-bit field in which negative means a single value, so 32767
    // elements is the limit.
    if (parts.size() > 0x7FFF) return fail();
    auto** elements = static_cast<void**>(gvInstanceAlloc(instance, sizeof(void*) * parts.size()));
    if (!elements) return fail();
    entry.value = elements;
    // The array and its count are in place before any element is converted, so fail() frees those
    // already done. A number list "1,NULL,3" ends with count 3 and a null second element.
    entry.elementCount = static_cast<int16_t>(parts.size());
    for (size_t e = 0; e < parts.size(); ++e)
      if (parts[e] != L"NULL" && !gvRetrieveValueFromText(instance, type, parts[e], &elements[e])) return fail();
  }
  return block;
}
