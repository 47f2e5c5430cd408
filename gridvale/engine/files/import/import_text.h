// The text import reader: tab-separated or comma-separated text from a file, a
// string the caller passes or the clipboard, read through the base's text cursor.
#pragma once

#include "files/import/import_data.h"

class GVImportDataTXT final : public GVImportData {
 public:
  GVImportDataTXT(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request);
  ~GVImportDataTXT() override;

  // Loads the source's text and moves to the start row: 0, GV_IMPORT_END when the
  // start row lies past the text, or a negative code.
  int Open() override;
  void Close() override;

 private:
  int ReadFile();

  wchar_t* clipboard_ = nullptr;  // pool text
  wchar_t* fileText_ = nullptr;   // the run-time's text (KcDelete)
};
