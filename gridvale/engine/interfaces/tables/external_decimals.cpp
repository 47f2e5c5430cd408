// External slots 81 and 82: checking that a text reads as a decimal without losing
// digits, and writing a decimal as text.
#include <cwctype>

#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_decimal.h"

int32_t GV_STDCALL gvExtCheckDecimalText(GVExternal*, const wchar_t* text, void* decimal, int32_t* outFlag) {
  if (!text || !decimal) return 0;
  auto* value = static_cast<KcDecimal*>(decimal);
  int32_t flag = 0;
  wchar_t written[KC_DEC_TEXT_SIZE] = {};
  if (KcDecFromText(value, text) == KC_DEC_OK && KcDecToText(written, value) == KC_DEC_OK) {
    flag = 1;
    const wchar_t* inDot = wcschr(text, L'.');
    const wchar_t* outDot = wcschr(written, L'.');
    if (_wcsicmp(text, written) != 0 && inDot && outDot) {
      // The digits after the point must agree as far as both go; a further digit on
      // either side means the value did not keep what the text said.
      const wchar_t* a = inDot + 1;
      const wchar_t* b = outDot + 1;
      for (; *a && *b; ++a, ++b)
        if (*a != *b) {
          flag = 0;
          break;
        }
      if (flag && iswdigit(*b)) flag = 0;
      if (flag && iswdigit(*a)) flag = 0;
    }
  }
  if (outFlag) *outFlag = flag;
  return 1;
}

int32_t GV_STDCALL gvExtDecimalToText(GVExternal*, const void* decimal, wchar_t* buffer, int32_t* outFlag) {
  if (!decimal || !buffer) return 0;
  if (KcDecToText(buffer, static_cast<const KcDecimal*>(decimal)) == KC_DEC_OK && outFlag) *outFlag = 1;
  return 1;
}
