// A report instance and a compile context over a piece of table-section text,
// as the report compiler hands the section to its reader.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"
#include "rowdata/table_object.h"
#include "rowdata/table_syntax.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace tabletest {

using kxsupport::Narrow;

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = gvNewInstance(nullptr);
    ASSERT_NE(instance, nullptr);
  }
  void TearDown() override {
    CloseScanner();
    if (instance) gvDestroyInstance(instance);
  }

  void CloseScanner() {
    if (ctx.scanner) KcLexClose(ctx.scanner);
    ctx.scanner = nullptr;
    if (ctx.sub) KcSubPoolClose(ctx.pool, ctx.sub);
    ctx.sub = 0;
  }

  // Opens the context over `text` (a new sub-pool, the context otherwise kept).
  void Open(const std::wstring& text) {
    CloseScanner();
    GVExprContext* expr = ctx.exprContext;
    memset(&ctx, 0, sizeof(ctx));
    ctx.exprContext = expr;
    ctx.pool = instance->pool;
    ctx.sub = KcSubPoolOpen(ctx.pool);
    ctx.instance = instance;
    ctx.deferred = 1;
    ctx.scanner = KcLexOpen(ctx.pool, ctx.sub, text.c_str());
    ASSERT_NE(ctx.scanner, nullptr);
  }

  // Compiles the content of a table section (the text after "table("); 0 on
  // success with the closing ")" next, as the token loop requires it.
  int Compile(const std::wstring& content) {
    Open(content + L")");
    const int result = gvCompileTable(&ctx);
    if (result != 0) return result;
    return KcLexNextKind(ctx.scanner) == KC_LEX_CLOSE ? 0 : 2;
  }

  GVTableData* Table() const { return instance->rowData; }
  GVColumnEntry& Column(int c) const { return instance->rowData->columns[c]; }

  // The section as the writer gives it.
  std::wstring Write() {
    GVTable table(instance, instance->rowData);
    GVWriteContext w;
    memset(&w, 0, sizeof(w));
    w.pool = instance->pool;
    w.instance = instance;
    EXPECT_EQ(table.WriteSyntax(&w), 0);
    std::wstring text = w.buffer ? std::wstring(w.buffer, w.length) : std::wstring();
    if (w.buffer) KcPoolFree(w.pool, w.buffer);
    return text;
  }

  // Writes, compiles the written section again and gives the new writing.
  std::wstring Rewrite(const std::wstring& written) {
    const std::wstring head = L"table(";
    EXPECT_EQ(written.compare(0, head.size(), head), 0) << "section starts with table(";
    Open(written.substr(head.size()));
    EXPECT_EQ(gvCompileTable(&ctx), 0) << "written section compiles again:\n"
                                       << std::string(written.begin(), written.end());
    EXPECT_TRUE(gvSyntaxTakeToken(&ctx, KC_LEX_CLOSE));
    return Write();
  }

  GVInstance* instance = nullptr;
  GVCompileContext ctx{};
};

}  // namespace tabletest
