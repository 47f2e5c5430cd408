// The p-code buffer's editing operations, the peephole transformer and the dump of a
// stream, on buffers of a real session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "kxcommon/kc_trace.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// Gives each test its own session, context and empty buffer, plus helpers that turn the code and
// the line blocks into short strings. A test can then compare a whole stream in one line.
class PcodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = RtSessionCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    context = cm_init_script_compiler(session, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(context, nullptr);
    // Without this flag cm_emit_op writes nothing and returns 0.
    context->generate_code = 1;
    // The size is given in 16-bit words: 50 here shows up as a capacity of 100 bytes.
    block = RtCreatePcodeBuffer(session, 50, 5, nullptr);
    ASSERT_NE(block, nullptr);
  }
  void TearDown() override {
    // Released in the reverse order of SetUp, since the buffer and the context both depend on the
    // session.
    RtFreeCodeSubBlock(session, block);
    cm_terminate(context);
    RtSessionDestroy(session);
  }
  // Returns the byte position of the new instruction, or CM_NO_POSITION when the buffer refuses
  // it. Only the first two operands can be set; the rest are passed as 0.
  uint32_t Add(uint32_t op, uint32_t line = CM_NO_LINE, uint32_t a1 = 0, uint32_t a2 = 0) {
    return add_pcode(context, block, line, op, a1, a2, 0, 0, 0);
  }
  // The opcodes and operands of the block, each instruction "op(a,b)".
  std::string Code(const RtCodeBlock* b = nullptr) {
    b = b ? b : block;
    std::string out;
    // Walks by instruction: one opcode word, then as many operand words as the table gives. Opcode
    // 52 has two, so the next one starts 6 bytes on. The walk needs known opcodes and a length
    // that ends on an instruction boundary.
    for (uint32_t at = 0; at < b->length;) {
      uint16_t op;
      std::memcpy(&op, b->code + at, 2);
      out += (out.empty() ? "" : " ") + std::to_string(op);
      const uint32_t n = RtTypeSizeWords(op);
      for (uint32_t k = 0; k < n; ++k) {
        uint16_t w;
        std::memcpy(&w, b->code + at + 2 + 2 * k, 2);
        out += (k ? "," : "(") + std::to_string(w);
      }
      if (n) out += ")";
      at += 2 * n + 2;
    }
    return out;
  }
  std::string Lines(const RtCodeBlock* b = nullptr) {
    b = b ? b : block;
    std::string out;
    for (uint32_t i = 0; i < b->line_count; ++i)
      out += (i ? " " : "") + std::to_string(b->lines[i].line) + "@" + std::to_string(b->lines[i].position);
    return out;
  }

  RtSession* session = nullptr;
  cm_context* context = nullptr;
  RtCodeBlock* block = nullptr;
};

TEST_F(PcodeTest, InstructionTableHoldsTheSetsOperandCounts) {
  const struct {
    uint32_t op, operands;
  } cases[] = {{0, 0},  {292, 0}, {1, 1},   {18, 1},  {489, 1}, {2, 2},   {4, 2},   {485, 2}, {30, 2},
               {52, 2}, {284, 2}, {291, 2}, {421, 2}, {449, 2}, {46, 3},  {433, 3}, {434, 3}, {445, 3},
               {16, 4}, {19, 5},  {44, 5},  {435, 5}, {437, 5}, {439, 5}, {615, 0}};
  // The count leaves out the opcode word itself, so an instruction takes 2 * count + 2 bytes.
  for (const auto& c : cases) EXPECT_EQ(RtTypeSizeWords(c.op), c.operands) << c.op;
  // The dump separates a name from its operands by a space, so a name with a space in it would
  // blur that line.
  for (uint32_t op = 0; op < RT_PCODE_COUNT; ++op) {
    const std::wstring name = RtTypeCodeName(op);
    EXPECT_FALSE(name.empty()) << op;
    EXPECT_EQ(name.find(L' '), std::wstring::npos) << op;
  }
  EXPECT_STREQ(RtTypeCodeName(292), L"NOP");
  // The effect is the net change in depth: 52 pushes one value, while 85 takes two and leaves one.
  EXPECT_EQ(RtPcodeStackEffect(52), 1);
  EXPECT_EQ(RtPcodeStackEffect(85), -1);
}

TEST_F(PcodeTest, AddGrowsOneStepAndKeepsLineBlocksIncreasing) {
  EXPECT_EQ(block->capacity, 100u);
  EXPECT_EQ(Add(52, 3, 7, 0), 0u);
  EXPECT_EQ(Add(52, 3, 8, 0), 6u);  // same line: no new block
  EXPECT_EQ(Add(85, 2), 12u);       // a lower line: none either
  EXPECT_EQ(Add(1, 5, 1), 18u);
  EXPECT_EQ(Lines(), "3@0 5@18");
  // Up to a size equal to the capacity: the add that reaches it grows the block.
  while (block->length + 6 < 100) Add(52);
  // The length goes from 22 to 94 in steps of 6, where the loop stops. One more instruction makes
  // it exactly 100, and the capacity rises by 256 to 356.
  EXPECT_EQ(block->capacity, 100u);
  Add(52);
  EXPECT_EQ(block->capacity, 356u);
}

TEST_F(PcodeTest, AddRefusesAtTheLimitBeforeTheBufferIsFull) {
  // Capacity plus growth is now two bytes above the limit. The add is refused although the block
  // is still empty.
  block->capacity = RT_PCODE_LIMIT - block->growth + 2;  // room left, but one more step is past the limit
  const uint32_t size = block->length;
  EXPECT_EQ(Add(52), CM_NO_POSITION);
  EXPECT_EQ(block->length, size);
  // Only the field was changed, not the memory behind it, so it gets its true value back before
  // anything else uses the block.
  block->capacity = 100;
}

TEST_F(PcodeTest, EmitReportsAFullBufferAndEmitsNothingWithoutCodeGeneration) {
  block->capacity = RT_PCODE_LIMIT;
  // The refusal is the same as in add_pcode, but here it also puts an error into the context's
  // list.
  EXPECT_EQ(cm_emit_op(context, block, 52, 1, 0), CM_NO_POSITION);
  ASSERT_NE(cm_get_error_list(context), nullptr);
  const std::wstring text = static_cast<cm_error_entry*>(KcListFirst(cm_get_error_list(context)))->text;
  EXPECT_NE(text.find(L"C0111"), std::wstring::npos) << kxsupport::Narrow(text);
  block->capacity = 100;
  context->generate_code = 0;
  // 0 is also the valid position of a first instruction, so the length check below is what shows
  // that nothing was written.
  EXPECT_EQ(cm_emit_op(context, block, 52, 1, 0), 0u);
  EXPECT_EQ(block->length, 0u);
}

TEST_F(PcodeTest, AppendRebasesLinesAndDropsARepeatedFirstLine) {
  Add(52, 4, 1);
  RtCodeBlock* snippet = RtCreatePcodeBuffer(session, 50, 5, nullptr);
  add_pcode(context, snippet, 4, 52, 2, 0, 0, 0, 0);
  add_pcode(context, snippet, 6, 52, 3, 0, 0, 0, 0);
  EXPECT_EQ(append_pcode(context, block, snippet, 1), 18u);
  EXPECT_EQ(Code(), "52(1,0) 52(2,0) 52(3,0)");
  EXPECT_EQ(Lines(), "4@0 6@12");
  // Appending copies the code and leaves the snippet with the caller, who has to free it.
  RtFreeCodeSubBlock(session, snippet);
}

TEST_F(PcodeTest, ReplaceMovesTheTailAndLinesButNotJumps) {
  Add(4, 1, 12);  // jump to 12
  Add(1, 2, 1);   // one operand, at 6
  Add(52, 3, 9);  // at 10
  ASSERT_EQ(replace_pcode(context, block, 6, 46, 1, 2, 3, 0, 0), 1);
  EXPECT_EQ(Code(), "4(12,0) 46(1,2,3) 52(9,0)");
  EXPECT_EQ(Lines(), "1@0 2@6 3@14");
  // Removing an instruction before a jump target moves the target back.
  Add(4, 4, 14);
  ASSERT_EQ(cm_remove_pcode(context, block, 6), 1);
  EXPECT_EQ(Code(), "4(4,0) 52(9,0) 4(6,0)");
  EXPECT_EQ(Lines(), "1@0 2@6 3@6 4@12");
}

TEST_F(PcodeTest, NoopFixAndOverwrite) {
  Add(52, CM_NO_LINE, 1, 2);
  // The opcode and both operand words each become a one-word NOP. The length stays 6 and no later
  // position changes.
  cm_noop_pcode_op(context, block, 0);
  EXPECT_EQ(Code(), "292 292 292");
  Add(30, CM_NO_LINE, 5, 0);
  // Operands are numbered from 1, so 2 means the second one.
  cm_fix_pcode_op(context, block, 6, 2, 77);
  EXPECT_EQ(Code(), "292 292 292 30(5,77)");
  cm_fix_pcode_op(context, block, 60, 1, 1);  // outside the block: C0194, nothing changes
  EXPECT_EQ(Code(), "292 292 292 30(5,77)");
  ASSERT_NE(cm_get_error_list(context), nullptr);
  EXPECT_NE(std::wstring(static_cast<cm_error_entry*>(KcListFirst(cm_get_error_list(context)))->text).find(L"C0194"),
            std::wstring::npos);
  // Opcodes 30 and 31 both have two operands, so the new instruction fits exactly over the old
  // one.
  overwrite_pcode(context, block, 6, 31, 9, 8, 0, 0, 0);
  EXPECT_EQ(Code(), "292 292 292 31(9,8)");
}

// A fused pair can draw operands from both halves. For 46(1,2,3) and 437(9,7,6,5,4) the result
// 435(9,2,3,5,4) takes 2 and 3 from the first and 9, 5 and 4 from the second. In the third case
// only one 284 is absorbed, and the next one stays.
TEST_F(PcodeTest, TransformerRewritesPairsRemovesNoopsAndMovesJumps) {
  const struct {
    std::vector<std::vector<uint32_t>> code;  // op, operands
    const char* expected;
  } cases[] = {
      {{{30, 3, 0}, {284, 0, 0}, {52, 1, 0}, {130, 0, 0}}, "285(3,0) 52(1,0) 130(0,0)"},
      {{{31, 1, 0}, {421, 0, 0}}, "426(1,0)"},
      {{{40, 2, 0}, {284, 0, 0}, {284, 0, 0}}, "291(2,0) 284(0,0)"},
      {{{464, 4, 0}, {284, 0, 0}}, "464(4,0)"},
      {{{46, 1, 2, 3}, {436, 9, 0}}, "434(9,2,3)"},
      {{{46, 1, 2, 3}, {437, 9, 7, 6, 5, 4}}, "435(9,2,3,5,4)"},
      {{{52, 1, 0}, {292}, {292}, {85, 0, 0}}, "52(1,0) 85(0,0)"},
      {{{4, 16, 0}, {30, 1, 0}, {284, 0, 0}, {292}, {0}}, "4(12,0) 285(1,0) 0"},
  };
  for (const auto& c : cases) {
    // Clearing both counters empties the buffer for the next case; lines left over would point
    // into code that is no longer there.
    block->length = 0;
    block->line_count = 0;
    for (const auto& i : c.code)
      add_pcode(context, block, CM_NO_LINE, i[0], i.size() > 1 ? i[1] : 0, i.size() > 2 ? i[2] : 0,
                i.size() > 3 ? i[3] : 0, i.size() > 4 ? i[4] : 0, i.size() > 5 ? i[5] : 0);
    ASSERT_EQ(cm_xform_pcodes(context, block, 0, 0, nullptr), 1);
    EXPECT_EQ(Code(), c.expected);
  }
  // The deepest stack: two pushes before the addition.
  block->length = 0;
  // The depth runs 1, 2, 1, 2, so the peak is 2 although three values are pushed.
  Add(52);
  Add(52);
  Add(85);
  Add(52);
  cm_xform_pcodes(context, block, 0, 0, nullptr);
  EXPECT_EQ(block->max_stack, 2u);
}

TEST_F(PcodeTest, TransformerLeavesPairsAcrossLineBlocksAndCodeAfterAnError) {
  Add(30, 1, 2);
  Add(284, 2);
  cm_xform_pcodes(context, block, 0, 1, nullptr);
  EXPECT_EQ(Code(), "30(2,0) 284(0,0)");
  cm_xform_pcodes(context, block, 0, 0, nullptr);
  EXPECT_EQ(Code(), "285(2,0)");
  block->length = 0;
  block->line_count = 0;
  Add(30, 1, 2);
  Add(284, 1);
  context->error_flag = 1;
  cm_xform_pcodes(context, block, 0, 1, nullptr);
  EXPECT_EQ(Code(), "30(2,0) 284(0,0)");
  context->error_flag = 0;
}

// The lines the dump writes under category 17.
std::vector<std::string> DumpLines(cm_context* context, const RtCodeBlock* block) {
  const std::wstring path = kxsupport::FreshTempPath(L"pcode", L"dump.trace");
  EXPECT_EQ(KcTraceSetFile(path.c_str()), 1);
  KcTraceSetCategories(L"17");
  KcTraceSetEnabled(1);
  dump_pcode_stream(context, nullptr, block, 17);
  dbg_line_no(context, 17, block);
  KcTraceSetEnabled(0);
  // The trace file is let go before it is read and deleted.
  KcTraceSetFile(nullptr);
  const std::string bytes = kxsupport::ReadFileBytes(path);
  DeleteFileW(path.c_str());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    // A last line without a line feed gives npos, and substr then takes all that is left. A
    // closing line feed adds no empty entry, because the loop ends at the size.
    const size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST_F(PcodeTest, DumpWritesLinesAndInstructionsAndStopsAtABadOpcode) {
  // The operands are the low and high words of -5 as a 32-bit value; the dump prints them as
  // separate unsigned words.
  Add(52, 3, 0xFFFB, 0xFFFF);
  Add(1, 4, 1);
  Add(0, 4);
  EXPECT_EQ(DumpLines(context, block),
            (std::vector<std::string>{"Line @0 3 ", "Line @6 4 ", "Pcode @0 (PUSH_LONG 65531 65535), opcode: 52",
                                      "Pcode @6 (RETURN 1), opcode: 1", "Pcode @10 (END), opcode: 0",
                                      "Line #: 3, Pcode @0 (PUSH_LONG), opcode: 52",
                                      "Line #: 4, Pcode @6 (RETURN), opcode: 1"}));
  const uint16_t bad = 700;
  // Overwrites the opcode at 6. Its operand count is then unknown, so the dump cannot find the
  // next instruction and never reaches the END at 10.
  std::memcpy(block->code + 6, &bad, 2);
  EXPECT_EQ(DumpLines(context, block),
            (std::vector<std::string>{"Line @0 3 ", "Line @6 4 ", "Pcode @0 (PUSH_LONG 65531 65535), opcode: 52",
                                      "(dump_pcode_stream) bad opcode: 700 at offset: 6.",
                                      "Line #: 3, Pcode @0 (PUSH_LONG), opcode: 52",
                                      "(dbg_line_no) bad opcode: 700 at line_no: 4, pcode offset: 6"}));
}

// Random words through the dump and the transformer: both end, the transformer keeps
// the block inside its size.
TEST_F(PcodeTest, DumpAndTransformerSurviveRandomWords) {
  std::mt19937 random(46);
  for (int round = 0; round < 300; ++round) {
    block->length = 0;
    block->line_count = 0;
    const int words = static_cast<int>(random() % 40);
    for (int i = 0; i < words; ++i) {
      // A quarter of the draws are any number below 700. The others are 284 or one of 30 to 49,
      // which makes pairs that can be fused frequent.
      const uint32_t op = random() % 4 == 0 ? random() % 700 : (random() % 2 ? 284 : 30 + random() % 20);
      // Three instructions in a row share a line, so pairs fall both inside a line block and
      // across two. An opcode outside the table is first added as 292, a single word that the next
      // step can overwrite.
      add_pcode(context, block, static_cast<uint32_t>(i / 3), op < RT_PCODE_COUNT ? op : 292, random() % 60, 0, 0, 0,
                0);
      if (op >= RT_PCODE_COUNT) std::memcpy(block->code + block->length - 2, &op, 2);  // a stray word
    }
    DumpLines(context, block);
    // Odd rounds keep pairs within their line block, even ones ignore the line blocks.
    ASSERT_EQ(cm_xform_pcodes(context, block, 0, round % 2, nullptr), 1);
    EXPECT_LE(block->length, block->capacity);
  }
}

}  // namespace
