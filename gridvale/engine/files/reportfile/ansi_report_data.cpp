// The report object's load of row data from a storage of the older single-byte form.
#include "files/reportfile/ansi_report_data.h"

#include <memory>

#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "model/gridvale.h"
#include "model/report_file.h"

int32_t gvLoadAnsiReportData(GVGridvale* report, IStorage* storage) {
  if (!storage) return GV_REPORTFILE_NO_STORAGE;
  GVStorage* wrapper = nullptr;
  if (FAILED(gvWrapStorage(storage, false, &wrapper)) || !wrapper) return GV_REPORTFILE_NO_STREAM;
  auto reader = std::make_unique<GVAnsiQFRFile>();
  const int32_t status = reader->LoadData(wrapper, report->Instance(), 0);
  wrapper->Release();
  return static_cast<int16_t>(status);
}
