#include "model/column_masks.h"

#include <windows.h>

#include "core/instance.h"
#include "kxcommon/kc_maskedit.h"

GVReportSeparators gvReadSeparators(uint32_t localeId) {
  GVReportSeparators out;
  wchar_t text[16] = {};
  auto read = [&](const wchar_t* key, LCTYPE type, const wchar_t* fallback) -> wchar_t {
    text[0] = 0;
    if (localeId == 0 || GetLocaleInfoW(localeId, type, text, 16) <= 0)
      GetProfileStringW(L"intl", key, fallback, text, 16);
    return text[0];
  };
  if (const wchar_t decimal = read(L"sDecimal", LOCALE_SDECIMAL, L".")) out.decimal = decimal;
  out.thousands = read(L"sThousand", LOCALE_STHOUSAND, L",");
  return out;
}

GVColumnMasks::~GVColumnMasks() {
  for (Entry& entry : entries_)
    if (entry.formatter) KcEditMaskDestroy(entry.formatter);
}

const GVReportSeparators& GVColumnMasks::Separators(uint32_t localeId) {
  if (!separatorsRead_ || separatorsLocale_ != localeId) {
    separators_ = gvReadSeparators(localeId);
    separatorsLocale_ = localeId;
    separatorsRead_ = true;
  }
  return separators_;
}

void* GVColumnMasks::Formatter(GVInstance* instance, int column, const std::wstring& mask, int kind,
                               uint32_t localeId) {
  if (!instance || column < 1 || column > 0x7FFF) return nullptr;
  if (entries_.size() <= static_cast<size_t>(column)) entries_.resize(static_cast<size_t>(column) + 1);
  Entry& entry = entries_[static_cast<size_t>(column)];
  if (entry.formatter && entry.mask == mask && entry.kind == kind && entry.localeId == localeId) return entry.formatter;
  KcEditMaskCreateInfo info = {};
  info.pool = instance->pool;
  info.subPool = instance->subPool;
  info.mask = mask.c_str();
  info.dataKind = kind;
  void* formatter = KcEditMaskCreate(&info);
  if (!formatter) return nullptr;
  const GVReportSeparators& separators = Separators(localeId);
  KcEditMaskSetSeparators(formatter, separators.decimal, separators.thousands);
  if (entry.formatter) KcEditMaskDestroy(entry.formatter);
  entry = {mask, kind, localeId, formatter};
  ++made_;
  return formatter;
}
