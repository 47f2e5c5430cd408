// A stored procedure's result set as the pipeline's source: named after the procedure
// (else "output"), each column completed with its size in the type text and a length of
// width + 1; only large types become large objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxpipeline/kxpipeline.h"
#include "painter/procedure_source.h"
#include "painter/tests/painter_test_support.h"

namespace {

struct Column {
  const wchar_t* type;
  int width;
  int decimals;
};

// Holds a description in the pipeline's `preparedSource`, where BuildProcedureDescription looks
// for it. The build takes it and leaves null there, so one Prepare serves one build.
class Procedure : public pdp_test::PooledPainter {
 public:
  // The description the Result Set Description dialog leaves.
  void Prepare(const std::wstring& statement, const std::vector<Column>& columns) {
    // The header and the column array share one block, with the array starting
    // PL_TABLE_HEADER_BYTES past its start. Five columns need the header plus five
    // ColumnDescription records.
    const size_t bytes = columns.size() * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
    auto* d = static_cast<TableDescription*>(KcPoolAlloc(pool_, bytes, painter.subPool));
    // Prepare fills in only some of the fields. Zeroing leaves the others empty, `tableName` among
    // them, so the name seen later comes from the build.
    std::memset(d, 0, bytes);
    d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
    d->columnCount = static_cast<int16_t>(columns.size());
    d->statement = KcPoolStrDup(pool_, statement.c_str(), painter.subPool);
    for (size_t i = 0; i < columns.size(); ++i) {
      d->columns[i].name = KcPoolStrDup(pool_, (L"c" + std::to_wstring(i)).c_str(), painter.subPool);
      d->columns[i].typeText = KcPoolStrDup(pool_, columns[i].type, painter.subPool);
      d->columns[i].width = columns[i].width;
      d->columns[i].decimals = columns[i].decimals;
    }
    pipeline.preparedSource = d;
  }
};

TEST(ProcedureDescription, ColumnsTakeTheirSizesAndOnlyLargeTypesAreLargeObjects) {
  Procedure p;
  p.Prepare(L"execute orders_of;",
            {{L"decimal", 10, 2}, {L"integer", 4, 0}, {L"varchar", 20, 0}, {L"bytea", 0, 0}, {L"decimal", 0, 0}});
  TableDescription* d = kxpp::BuildProcedureDescription(&p.painter);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p.pipeline.preparedSource, nullptr);  // taken
  ASSERT_NE(d->tableName, nullptr);
  EXPECT_STREQ(d->tableName, L"orders_of");
  struct Want {
    const wchar_t* type;
    // The length is width + 1 even where the type text gets no size: integer of width 4 stays
    // "integer" with length 5, and bytea of width 0 has length 1.
    int length;
    int columnClass;
  } want[] = {{L"decimal(10,2)", 11, PL_CLASS_OTHER},
              {L"integer", 5, PL_CLASS_OTHER},
              {L"varchar(20)", 21, PL_CLASS_OTHER},
              {L"bytea", 1, PL_CLASS_LARGE},
              {L"decimal", 1, PL_CLASS_OTHER}};  // no size given: none written
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(d->columns[i].typeText, want[i].type) << i;
    EXPECT_EQ(d->columns[i].length, want[i].length) << i;
    EXPECT_EQ(d->columns[i].columnClass, want[i].columnClass) << i;
  }
}

TEST(ProcedureDescription, WithoutAnExecuteWordTheSourceIsOutput) {
  // The word is matched in lower case and needs a name after it: "EXECUTE orders_of" fails on
  // case, "select 1" lacks the word, and "execute ;" has no name.
  for (const wchar_t* statement : {L"EXECUTE orders_of", L"select 1", L"execute ;"}) {
    Procedure p;
    p.Prepare(statement, {{L"integer", 0, 0}});
    TableDescription* d = kxpp::BuildProcedureDescription(&p.painter);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->tableName, L"output") << statement;
  }
  // Without Prepare the zeroed pipeline has no `preparedSource`, and the build answers null
  // instead of an empty description.
  Procedure none;
  EXPECT_EQ(kxpp::BuildProcedureDescription(&none.painter), nullptr);
}

}  // namespace
