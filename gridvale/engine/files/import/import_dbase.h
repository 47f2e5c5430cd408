// The dBase import reader: dBase II and III files, one row per record that is not
// deleted, each field's text by its type (dates in the regional order).
#pragma once

#include <windows.h>

#include <vector>

#include "files/import/import_data.h"

class GVImportDataDBF final : public GVImportData {
 public:
  GVImportDataDBF(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request);
  ~GVImportDataDBF() override;

  // Opens the file, reads and checks its header and reads up to the start row's
  // record: 0, GV_IMPORT_END when there is no such record, or a negative code.
  int Open() override;
  void Close() override;
  // The next record that is not deleted.
  int NextLine() override;
  // The current record's next field; GV_IMPORT_NO_FIELD after the last.
  int ReadField(wchar_t** text) override;
  int SkipToStartRow() override;

 private:
  struct Field {
    char type;
    uint32_t length;
    uint32_t offset;  // in the record, after the deletion flag
  };

  int ReadHeaderII();
  int ReadHeaderIII();
  // Reads exactly `count` bytes: 0, or GV_IMPORT_DBF_BAD for a short read.
  int ReadExactly(void* into, uint32_t count);
  // Adds a field when it lies inside the record: 0, or GV_IMPORT_DBF_BAD.
  int AddField(char type, uint32_t length);
  wchar_t* Decode(const unsigned char* bytes, uint32_t count) const;
  wchar_t* DateText(const unsigned char* bytes, uint32_t count) const;

  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t fileSize_ = 0;
  int dateOrder_ = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  UINT codePage_ = CP_ACP;
  std::vector<Field> fields_;
  size_t current_ = 0;
  std::vector<unsigned char> record_;
};
