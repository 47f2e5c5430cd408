// The peephole transformer: each adjacent pair of instructions of a finished block is
// looked up among the rewrite rules; a matched pair becomes the rule's one instruction
// (the words left over turn into no-ops) and is matched again with its new neighbour.
// Then every no-op is removed (jump targets and line blocks follow) and the block's
// deepest stack is computed. Trace categories: 81 each rewrite, 83 the blocks walked and
// the stream before and after the no-ops go, 84 the line blocks, 85 and 86 the stream
// before and after the rules. In analyze mode (category 80) the pairs met are counted in
// the context, and the counts with the rules are written to the table file "XFORM.BIN" in
// the running program's folder (the build folder; a file the "XFORM_FILE" setting of
// section "KX" names is placed there too, under its own file name), traced under 82.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "context/cm_context.h"
#include "kxcommon/kc_trace.h"
#include "context/cm_emit.h"
#include "context/cm_expr_state.h"
#include "kxcommon/kc_profile.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// Where a replacement's operand comes from.
enum : int8_t { kFromFirst = 0, kFromSecond = 1 };

struct Rule {
  uint16_t first;
  uint16_t second;
  uint16_t replacement;
  int8_t from[5];
};

constexpr int kTraceAnalyze = 80, kTraceTable = 82;
constexpr int kTraceRewrite = 81, kTraceBlocks = 83, kTraceLines = 84, kTraceBefore = 85, kTraceAfter = 86;
constexpr uint16_t kAsLvalue = 284, kAsReference = 421, kListBoundedMark = 437, kListUnboundedMark = 436;

// The rules by second opcode and replacement, each for its first opcodes.
struct RuleRow {
  uint16_t second;
  uint16_t replacement;
  std::array<uint16_t, 10> firsts;  // 0 ends the list
};

constexpr RuleRow kRows[] = {
    {kAsLvalue, 285, {30, 335, 336, 370, 512}},
    {kAsLvalue, 286, {31, 337, 338, 371, 515}},
    {kAsLvalue, 287, {47, 339, 340, 372, 513}},
    {kAsLvalue, 288, {48, 341, 342, 373, 514}},
    {kAsLvalue, 289, {49, 343, 344, 374, 516}},
    {kAsLvalue, 290, {39, 321, 322, 390, 542}},
    {kAsLvalue, 291, {40, 320, 323, 324, 325, 326, 391, 392, 543, 546}},
    {kAsLvalue, 464, {464}},
    {kAsReference, 425, {30, 335, 336, 370, 512}},
    {kAsReference, 426, {31, 337, 338, 371, 515}},
    {kAsReference, 422, {47, 339, 340, 372, 513}},
    {kAsReference, 288, {48, 341, 342, 373, 514}},
    {kAsReference, 424, {49, 343, 344, 374, 516}},
    {kAsReference, 449, {40, 320, 323, 324, 325, 326, 391, 392, 543, 546}},
};

// The rule table sorted by pair, built once.
struct RuleTable {
  std::array<Rule, 78> rules{};
  size_t count = 0;
  RuleTable() {
    for (const RuleRow& row : kRows)
      for (uint16_t first : row.firsts)
        if (first) rules[count++] = {first, row.second, row.replacement, {0, 0, 0, 0, 0}};
    rules[count++] = {46, kListBoundedMark, 435, {kFromSecond, kFromFirst, kFromFirst, kFromSecond, kFromSecond}};
    rules[count++] = {46, kListUnboundedMark, 434, {kFromSecond, kFromFirst, kFromFirst, kFromFirst, kFromFirst}};
    std::sort(rules.begin(), rules.begin() + count, [](const Rule& a, const Rule& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
  }
  const Rule* Find(uint16_t first, uint16_t second) const {
    const Rule* end = rules.data() + count;
    const Rule* r = std::lower_bound(rules.data(), end, Rule{first, second, 0, {}}, [](const Rule& a, const Rule& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return r != end && r->first == first && r->second == second ? r : nullptr;
  }
};

const RuleTable& Rules() {
  static const RuleTable table;
  return table;
}

uint16_t Word(const RtCodeBlock* block, uint32_t position) {
  uint16_t w = 0;
  if (position + 2 <= block->length) std::memcpy(&w, block->code + position, 2);
  return w;
}

void SetWord(RtCodeBlock* block, uint32_t position, uint32_t value) {
  const auto w = static_cast<uint16_t>(value);
  std::memcpy(block->code + position, &w, 2);
}

uint32_t Next(const RtCodeBlock* block, uint32_t position) {
  const uint32_t op = Word(block, position);
  return position + 2 * (op < RT_PCODE_COUNT ? RtTypeSizeWords(op) : 0) + 2;
}

// Rewrites the pair at p0 / p1 into the rule's instruction; the end of the old pair.
uint32_t Rewrite(RtCodeBlock* block, uint32_t p0, uint32_t p1, const Rule& rule) {
  const uint32_t end = Next(block, p1);
  uint16_t operands[2][5] = {};
  const uint32_t p[2] = {p0, p1};
  for (int i = 0; i < 2; ++i)
    for (uint32_t k = 0; k < RtTypeSizeWords(Word(block, p[i])) && k < 5; ++k)
      operands[i][k] = Word(block, p[i] + 2 + 2 * k);
  const uint32_t n = std::min<uint32_t>(RtTypeSizeWords(rule.replacement), 5);
  SetWord(block, p0, rule.replacement);
  for (uint32_t k = 0; k < n; ++k) SetWord(block, p0 + 2 + 2 * k, operands[rule.from[k] == kFromSecond ? 1 : 0][k]);
  for (uint32_t at = p0 + 2 * n + 2; at + 2 <= std::min(end, block->length); at += 2) SetWord(block, at, RT_PCODE_NOP);
  block->change = 0;
  return end;
}

// Transforms the instructions from `begin` to `end`: whether a pair was rewritten or a
// no-op met.
// Counts a pair met in analyze mode.
void Count(cm_context* context, std::map<uint32_t, uint32_t>* counts, uint16_t a, uint16_t b) {
  if (!counts) return;
  uint32_t n = 0;
  try {
    n = ++(*counts)[static_cast<uint32_t>(a) << 16 | b];
  } catch (const std::bad_alloc&) {
    return;  // the pair goes uncounted
  }
  if (!cm_tracing(context)) return;
  if (n == 1 && !Rules().Find(a, b))
    KcTracePrint(kTraceAnalyze, L"Analyze Mode. New node, Hash key: %05u%05u.\n", a, b);
  else KcTracePrint(kTraceAnalyze, L"Analyze Mode.  Hash key: %05u%05u, New reference count: %u.\n", a, b, n);
}

bool TransformRange(cm_context* context, RtCodeBlock* block, uint32_t begin, uint32_t end,
                    std::map<uint32_t, uint32_t>* counts) {
  bool touched = false;
  uint32_t p0 = begin;
  if (p0 >= end) return false;
  uint32_t p1 = Next(block, p0);
  while (p1 < end && p1 < block->length) {
    const uint16_t a = Word(block, p0), b = Word(block, p1);
    if (a >= RT_PCODE_COUNT || b >= RT_PCODE_COUNT) break;  // a stream that cannot be walked is left
    if (a == RT_PCODE_NOP || b == RT_PCODE_NOP) touched = true;
    Count(context, counts, a, b);
    if (const Rule* rule = Rules().Find(a, b)) {
      if (cm_tracing(context))
        KcTracePrint(kTraceRewrite, L"Translating...  Hash key: %05u%05u, New opcode: %u.\n", a, b, rule->replacement);
      p1 = Rewrite(block, p0, p1, *rule);
      touched = true;
      continue;
    }
    p0 = p1;
    p1 = Next(block, p1);
  }
  return touched;
}

void RemoveNoops(cm_context* context, RtCodeBlock* block) {
  for (uint32_t at = 0; at < block->length;) {
    if (Word(block, at) == RT_PCODE_NOP) cm_remove_pcode(context, block, at);
    else at = Next(block, at);
  }
  block->change = 0;
}

void ComputeStackDepth(RtCodeBlock* block) {
  int depth = 0, deepest = 0;
  for (uint32_t at = 0; at < block->length; at = Next(block, at)) {
    depth += RtPcodeStackEffect(Word(block, at));
    deepest = std::max(deepest, depth);
  }
  block->max_stack = static_cast<uint32_t>(deepest);
}

// The table file: the file name the setting gives (else XFORM.BIN) in the running
// program's folder; empty when the folder cannot be told.
std::wstring TablePath() {
  wchar_t setting[MAX_PATH + 1] = {};
  KcProfileGetString(L"KX", L"XFORM_FILE", L"XFORM.BIN", setting, MAX_PATH + 1);
  std::wstring name = setting;
  const size_t cut = name.find_last_of(L"\\/:");
  if (cut != std::wstring::npos) name.erase(0, cut + 1);
  if (name.empty() || name == L"." || name == L"..") name = L"XFORM.BIN";
  wchar_t program[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return L"";
  std::wstring folder(program, n);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

// One entry of the table file: the key, the count, the pair, the replacement (0xFFFF
// none) and the rule and value of each replacement operand.
struct FileEntry {
  wchar_t key[12];
  uint32_t count;
  uint16_t first, second, replacement;
  struct {
    int16_t rule;
    uint16_t value;
  } operands[5];
  uint16_t zero;
};
static_assert(sizeof(FileEntry) == 56, "the table file's entry");

// Writes every rule and every pair counted, in pair order: 1 when the whole file was
// written.
int WriteTable(cm_context* context, const std::map<uint32_t, uint32_t>& counts) {
  std::map<uint32_t, FileEntry> entries;
  const auto entry = [&](uint16_t a, uint16_t b) -> FileEntry& {
    FileEntry& e = entries[static_cast<uint32_t>(a) << 16 | b];
    std::swprintf(e.key, 12, L"%05u%05u", a, b);
    e.first = a;
    e.second = b;
    e.replacement = 0xFFFF;
    return e;
  };
  const RuleTable& rules = Rules();
  for (size_t i = 0; i < rules.count; ++i) {
    const Rule& r = rules.rules[i];
    FileEntry& e = entry(r.first, r.second);
    e.replacement = r.replacement;
    for (int k = 0; k < 5; ++k) e.operands[k].rule = r.from[k];
  }
  for (const auto& [pair, n] : counts) {
    const auto a = static_cast<uint16_t>(pair >> 16), b = static_cast<uint16_t>(pair);
    const Rule* rule = rules.Find(a, b);
    FileEntry& e = entries.count(pair) ? entries[pair] : entry(a, b);
    if (!rule) e.replacement = 0xFFFF;
    e.count = n;
  }
  const std::wstring path = TablePath();
  if (path.empty() || entries.size() > 0xFFFF) return 0;
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return 0;
  const uint16_t header[2] = {static_cast<uint16_t>(entries.size()), 2};
  bool ok = std::fwrite(header, sizeof header, 1, f) == 1;
  const bool tracing = cm_tracing(context) && KcTraceCategoryEnabled(kTraceTable);
  if (tracing) KcTracePrint(kTraceTable, L"BEGIN TRANSFORM TABLE\n");
  for (auto it = entries.begin(); ok && it != entries.end(); ++it) {
    const FileEntry& e = it->second;
    if (tracing) {
      const auto& o = e.operands;
      KcTracePrint(kTraceTable, L"%u\t%u\t%u\t%u\t%s\t%d\t%u\t%d\t%u\t%d\t%u\t%d\t%u\t%d\t%u\t%s\t%s\t%s\n", e.first,
                   e.second, e.count, e.replacement, e.key, o[0].rule, o[0].value, o[1].rule, o[1].value, o[2].rule,
                   o[2].value, o[3].rule, o[3].value, o[4].rule, o[4].value, RtTypeCodeName(e.first),
                   RtTypeCodeName(e.second), e.replacement == 0xFFFF ? L"" : RtTypeCodeName(e.replacement));
    }
    ok = std::fwrite(&e, sizeof e, 1, f) == 1;
  }
  if (tracing) KcTracePrint(kTraceTable, L"END TRANSFORM TABLE\n");
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

}  // namespace

int cm_xform_pcodes(cm_context* context, RtCodeBlock* block, int analyze, int useLines, void*) {
  if (!block || !block->code || !context->generate_code || context->error_flag) return 1;
  cm_expr_state* state = analyze ? cm_state(context) : nullptr;
  std::map<uint32_t, uint32_t>* counts = state ? &state->xform_counts : nullptr;
  const bool tracing = cm_tracing(context);
  const bool lines = useLines && block->line_count > 0;
  if (tracing) {
    KcTracePrint(kTraceBlocks, L"Number of lines to process: %u.\n", lines ? block->line_count : 1u);
    if (KcTraceCategoryEnabled(kTraceLines)) {
      KcTracePrint(kTraceLines, L"Line number blocks.\n");
      dbg_line_no(context, kTraceLines, block);
    }
    if (KcTraceCategoryEnabled(kTraceBefore)) {
      KcTracePrint(kTraceBefore, L"Pcode stream before peephole optimizations.\n");
      cm_dump_pcode_stream(context, block, kTraceBefore);
      KcTracePrint(kTraceBefore, L"\n\n");
    }
  }
  bool touched = false;
  if (lines) {
    // Each line block on its own; code before the first block forms one too.
    uint32_t begin = 0;
    for (uint32_t i = 0; i <= block->line_count; ++i) {
      const uint32_t end = i < block->line_count ? block->lines[i].position : block->length;
      if (tracing && i < block->line_count) KcTracePrint(kTraceBlocks, L"Current line: %u.\n", block->lines[i].line);
      if (end > begin) touched = TransformRange(context, block, begin, end, counts) || touched;
      begin = std::max(begin, end);
    }
  } else {
    touched = TransformRange(context, block, 0, block->length, counts);
  }
  if (tracing && KcTraceCategoryEnabled(kTraceBlocks)) {
    KcTracePrint(kTraceBlocks, L"Pcode Stream before removing noops.\n");
    cm_dump_pcode_stream(context, block, kTraceBlocks);
  }
  if (touched) {
    RemoveNoops(context, block);
    if (tracing && KcTraceCategoryEnabled(kTraceBlocks)) {
      KcTracePrint(kTraceBlocks, L"Pcode Stream after removing noops.\n");
      cm_dump_pcode_stream(context, block, kTraceBlocks);
    }
  }
  if (tracing && KcTraceCategoryEnabled(kTraceAfter)) {
    KcTracePrint(kTraceAfter, L"Pcode stream after peephole optimizations.\n");
    cm_dump_pcode_stream(context, block, kTraceAfter);
  }
  ComputeStackDepth(block);
  if (counts) {
    try {
      WriteTable(context, *counts);
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  return 1;
}
