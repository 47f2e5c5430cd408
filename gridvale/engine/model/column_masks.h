// The report's own regional separators and the edit-mask formatters of its columns. Both
// belong to one report: the separators come from the report's locale (else the user
// profile) and are read again only when the locale changes; a column's formatter is made
// on first use, bound to those separators, and kept for the later rows.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GVInstance;

// A locale's decimal and thousands separators (their first characters).
struct GVReportSeparators {
  wchar_t decimal = L'.';
  wchar_t thousands = L',';
};

// The separators of a locale id; 0 reads the user profile's section "intl".
GVReportSeparators gvReadSeparators(uint32_t localeId);

class GVColumnMasks {
 public:
  GVColumnMasks() = default;
  ~GVColumnMasks();
  GVColumnMasks(const GVColumnMasks&) = delete;
  GVColumnMasks& operator=(const GVColumnMasks&) = delete;

  // The report's separators for its locale id: read at the first call and whenever the
  // id differs from the one they were read for.
  const GVReportSeparators& Separators(uint32_t localeId);
  // The window-less mask formatter of `column` (1-based) for `mask` and data kind `kind`
  // (KC_MASK_*), bound to the separators of `localeId`: the one kept for the column
  // while mask, kind and locale are the same, else a new one that replaces it. Null
  // when it cannot be made. The formatter stays the report's.
  void* Formatter(GVInstance* instance, int column, const std::wstring& mask, int kind, uint32_t localeId);
  // How many formatters were made so far (each mask change makes one).
  int MadeCount() const { return made_; }

 private:
  struct Entry {
    std::wstring mask;
    int kind = 0;
    uint32_t localeId = 0;
    void* formatter = nullptr;
  };
  std::vector<Entry> entries_;  // by column
  GVReportSeparators separators_;
  uint32_t separatorsLocale_ = 0;
  bool separatorsRead_ = false;
  int made_ = 0;
};
