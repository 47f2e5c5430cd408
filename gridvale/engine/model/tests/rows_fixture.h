// A compiled report whose table has one column of every value type, with inline
// DATA rows moved into the primary buffer, kept in memory or in the temporary row
// file. The item, format and comparator tests share it, and the date-time maker.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_datetime.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace rowstest {

// Columns of the report, 1-based.
enum Column { kS = 1, kN, kDT, kD, kT, kDec, kR, kL, kU, kB, kColumns = kB };

// The report: `storage` is "memory" or "disk"; row 1 holds a value in every data
// column, row 2 nulls, row 3 other values (the blob column takes no DATA values).
inline std::wstring RowsReport(const wchar_t* storage) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
             L"table(column=(type=char(20) name=s dbname=\"s\" key=yes) column=(type=number name=n dbname=\"n\") "
             L"column=(type=datetime name=dt dbname=\"dt\") column=(type=date name=d dbname=\"d\") "
             L"column=(type=time name=t dbname=\"t\") column=(type=decimal(2) name=dec dbname=\"dec\") "
             L"column=(type=real name=r dbname=\"r\") column=(type=long name=l dbname=\"l\") "
             L"column=(type=ulong name=u dbname=\"u\") column=(type=blob name=b dbname=\"b\") data.storage=") +
         storage +
         L")\r\n"
         L"data(\"ann\", 1.5, 2024-01-15 10:30:00, 2024-02-29, 12:05:06, 1.25, 2.5, -7, 4000000000,\r\n"
         L"null, null, null, null, null, null, null, null, null,\r\n"
         L"\"\", -3, 1999-12-31 23:59:59, 2000-01-01, 00:00:01, -0.5, 0.25, 42, 1)\r\n";
}

// A date-time from its calendar parts (year in full, month from 1).
inline KcDateTime Stamp(int year, int month, int day, int hour, int minute, int second, int micro = 0) {
  KcDateTime v{};
  v.year = static_cast<int16_t>(year - 1900);
  v.month = static_cast<uint8_t>(month - 1);
  v.day = static_cast<uint8_t>(day);
  v.hour = static_cast<uint8_t>(hour);
  v.minute = static_cast<uint8_t>(minute);
  v.second = static_cast<uint8_t>(second);
  v.microseconds = micro;
  return v;
}

class RowsFixture : public ::testing::Test {
 protected:
  // Compiles the report with the storage and sets up its window-less data side.
  void Open(const wchar_t* storage) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(RowsReport(storage).c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << "the report compiles";
    ASSERT_NE(instance->report, nullptr);
    ASSERT_EQ(instance->report->InitData(), 1);
    ASSERT_EQ(Table()->primary->rowCount, 3);
  }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
    instance = nullptr;
  }
  GVTableData* Table() const { return instance->rowData; }
  GVDataBuffer* Primary() const { return instance->rowData->primary; }

  GVInstance* instance = nullptr;
};

// The fixture opened once for each storage: a suite instantiates it with
// ::testing::Values(L"memory", L"disk").
class StoredRowsFixture : public RowsFixture, public ::testing::WithParamInterface<const wchar_t*> {
 protected:
  void SetUp() override { Open(GetParam()); }
};

}  // namespace rowstest
