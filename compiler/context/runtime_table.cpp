// The compiler's table of the run time (kxruntime/rt_compiler.h): the outline scanner, the
// block compile, the compiler's messages, the native build and the message list, each over
// the context the run time holds for the session.
#include <cstddef>

#include "context/cm_context.h"
#include "context/cm_runtime_table.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_compiler.h"

// Installs in the run time one constant table of functions through which it reaches the compiler.
// Most entries take the context as an untyped pointer, cast it back and pass the call on; the
// outline entry works without one and makes a scanner of its own. Records and block kinds cross
// unconverted, by pointer cast, so these assertions tie the values, sizes and member offsets of
// both sides: a change on one side alone stops the build.
static_assert(RT_COMPILER_BLOCK_VARIABLES == CM_BLOCK_VARIABLES, "block kinds");
static_assert(RT_COMPILER_BLOCK_OBJECT_VARIABLES == CM_BLOCK_OBJECT_VARIABLES, "block kinds");
static_assert(RT_COMPILER_BLOCK_CLASS == CM_BLOCK_CLASS, "block kinds");
static_assert(sizeof(RtOutlineItem) == sizeof(scn_item) && offsetof(RtOutlineItem, kind) == offsetof(scn_item, kind) &&
                  offsetof(RtOutlineItem, beginLine) == offsetof(scn_item, begin_line) &&
                  offsetof(RtOutlineItem, endLine) == offsetof(scn_item, end_line),
              "outline items");
static_assert(sizeof(RtBuildEntry) == sizeof(cm_compile_entry) &&
                  offsetof(RtBuildEntry, name) == offsetof(cm_compile_entry, name) &&
                  offsetof(RtBuildEntry, group) == offsetof(cm_compile_entry, group) &&
                  offsetof(RtBuildEntry, detail) == offsetof(cm_compile_entry, detail),
              "compile list entries");
static_assert(sizeof(RtCompilerMessage) == sizeof(cm_error_entry) &&
                  offsetof(RtCompilerMessage, type) == offsetof(cm_error_entry, type) &&
                  offsetof(RtCompilerMessage, text) == offsetof(cm_error_entry, text) &&
                  offsetof(RtCompilerMessage, line) == offsetof(cm_error_entry, line),
              "message entries");

namespace {

cm_context* Context(void* context) { return static_cast<cm_context*>(context); }

// Both outputs are cleared first, so when no scanner can be made the caller gets 0 with a null
// list and a count of 0. After a scan the outputs are set whatever its result, so a failed scan
// can still leave items in them.
int Outline(KCPOOL pool, RtSourceReader reader, RtOutlineItem** items, int32_t* count) {
  *items = nullptr;
  *count = 0;
  scn_scanner* scanner = scn_init(nullptr, pool);
  if (!scanner) return 0;
  const int scanned = scn_source(scanner, reader);
  *items = reinterpret_cast<RtOutlineItem*>(scanner->items);
  *count = scanner->count;
  // Only the scanner record is freed; the item array it pointed to stays allocated for the caller.
  KcPoolFree(pool, scanner);
  return scanned;
}

int CompileBlocks(void* context, uint32_t groupId, wchar_t** texts, int32_t* kinds, int count) {
  return cm_src_block_compile(Context(context), groupId, texts, kinds, count, CM_PASS_ALL);
}

void SourceMessage(void* context, int messageId, const wchar_t* source) {
  _cm_compiler_error(Context(context), messageId, source);
}

void SetBuildList(void* context, const RtBuildEntry* entries, uint32_t count) {
  cm_set_compile_list(Context(context), reinterpret_cast<const cm_compile_entry*>(entries), count);
}

int BuildSetup(void* context, KX_ExeBuildRecord* record) { return cm_gen_exe_setup(Context(context), record); }

int BuildGroup(void* context, KX_ExeBuildRecord* record, uint32_t index) {
  return cm_gen_group_code(Context(context), record, index);
}

int BuildFinish(void* context, KX_ExeBuildRecord* record, int abandon, const wchar_t* manifest) {
  return cm_gen_finish_up(Context(context), record, abandon, manifest);
}

KCLIST Messages(void* context) { return cm_get_error_list(Context(context)); }

// The members are set by position, so this order must follow the declaration of RtCompiler.
const RtCompiler kTable = {sizeof(RtCompiler), Outline,    CompileBlocks, SourceMessage, SetBuildList,
                           BuildSetup,         BuildGroup, BuildFinish,   Messages};

// Takes the table back when the module ends, unless another compiler installed its own.
struct Installed {
  ~Installed() {
    if (RtGetCompiler() == &kTable) RtSetCompiler(nullptr);
  }
};

}  // namespace

void cm_install_runtime_table() {
  // Being static, the guard is constructed by the first call only and destroyed once; later calls
  // just set the table again.
  static Installed installed;
  RtSetCompiler(&kTable);
}
