// The information exports of kxasmgen over a model of the test's own: handles walk the kept
// libraries, their objects and functions; a null handle or an index outside the records gives
// 0 instead of a read past the arrays.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/as_exports.h"
#include "model/as_model.h"

namespace {

template <class T>
uint32_t HandleOf(T* record) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

TEST(ASExports, HandlesWithinTheirRecordsAndNoneOutside) {
  auto* model = new NVOsInfo;
  model->kxls.resize(2);  // one kept library, one by name only
  model->kxlCount = 1;
  KXLInfo& l = model->kxls[0];
  l.nvos.resize(2);
  l.nvoCount = 2;
  l.nvos[1].funcs.resize(3);
  l.nvos[1].funcCount = 3;
  const uint32_t root = HandleOf(model);
  EXPECT_EQ(HelperGetKXLCount(root), 1);
  EXPECT_EQ(HelperGetKXLCount(0), 0);
  const struct {
    const char* what;
    uint32_t got, expected;
  } cases[] = {
      {"the kept library", HelperGetKXLHandle(root, 0), HandleOf(&l)},
      {"the library by name only", HelperGetKXLHandle(root, 1), 0},
      {"past the libraries", HelperGetKXLHandle(root, 2), 0},
      {"a negative index", HelperGetKXLHandle(root, -1), 0},
      {"no model", HelperGetKXLHandle(0, 0), 0},
      {"the second object", HelperGetNVOHandle(HandleOf(&l), 1), HandleOf(&l.nvos[1])},
      {"past the objects", HelperGetNVOHandle(HandleOf(&l), 2), 0},
      {"no library", HelperGetNVOHandle(0, 0), 0},
      {"the last function", HelperGetFuncHandle(HandleOf(&l.nvos[1]), 2), HandleOf(&l.nvos[1].funcs[2])},
      {"an object without functions", HelperGetFuncHandle(HandleOf(&l.nvos[0]), 0), 0},
      {"past the functions", HelperGetFuncHandle(HandleOf(&l.nvos[1]), 3), 0},
      {"no object", HelperGetFuncHandle(0, 0), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  HelperUnInitNVOsInfoFunc(root);
  HelperUnInitNVOsInfoFunc(0);
}

}  // namespace
