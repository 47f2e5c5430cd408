// The compiler behind a session's compiler context (rt_session.h): the calls the run time
// makes on it to compile a library object from its source entry (rt_class.h) and to build an
// executable or dynamic library natively (rt_session.h), and the context's message list that
// the IDE's services show (kxsystem's build output). The compiler fills the table and
// installs it as it makes a context; without one those calls fail as they do for a session
// without a compiler: a compile answers 0, a build answers 0 with the link error "the
// compiler's native build is not available".
#pragma once

#include "kxcommon/kc_list.h"
#include "kxruntime/rt_base.h"

struct KX_ExeBuildRecord;

// The block kinds the block compile takes (a block of variable declarations after a type
// definition is one of the type's variables).
#define RT_COMPILER_BLOCK_VARIABLES 1
#define RT_COMPILER_BLOCK_OBJECT_VARIABLES 2
#define RT_COMPILER_BLOCK_CLASS 3

// One item of a source's outline: its kind (0 forward block, 1 variable block, 2 variable
// declaration, 3 type definition, 4 event, 5 function, 6 subroutine, 7 type prototypes, 8
// type variables, 9 forward prototypes, 10 namespace) and its first and last line, counted
// from 1.
typedef struct RtOutlineItem {
  int32_t kind;
  int32_t beginLine;
  int32_t endLine;
  int32_t reserved;
} RtOutlineItem;

// The next UTF-16 character of a source text, 0 at its end.
typedef wchar_t(__stdcall* RtSourceReader)(void);

// One entry of a native build's compile list: the object's name (with its extension), its
// loaded group and a detail record whose second word goes to the build's progress callback.
typedef struct RtBuildEntry {
  const wchar_t* name;
  void* group;
  uint32_t detail[2];
} RtBuildEntry;

// One entry of a context's message list: its type (0 header, 1 information, 2 obsolete, 3
// warning, 4 error, 5 fatal, 6 database), the formatted text and the source line (0 for
// header lines); the second text is always null and the number always 0.
typedef struct RtCompilerMessage {
  int32_t type;
  wchar_t* secondText;
  wchar_t* text;
  int32_t number;
  int32_t line;
} RtCompilerMessage;

typedef struct RtCompiler {
  // sizeof(RtCompiler): a smaller table is refused.
  uint32_t size;
  // The outline of the text `reader` gives: 1 when it is a sequence of blocks and
  // declarations, else 0; in both cases `*items` (in `pool`, freed with KcPoolFree; null
  // without items) and `*count` hold the items finished.
  int (*outline)(KCPOOL pool, RtSourceReader reader, RtOutlineItem** items, int32_t* count);
  // Compiles `count` block texts of the kinds given into the group `groupId` with every
  // pass: 1 when compiled.
  int (*compileBlocks)(void* context, uint32_t groupId, wchar_t** texts, int32_t* kinds, int count);
  // Lists the compiler's message `messageId` about the source entry `source`.
  void (*sourceMessage)(void* context, int messageId, const wchar_t* source);
  // A native build: the compile list the group steps index (null or 0 clears it), the
  // set-up, the code of the list's entry `index`, and the finish-up (linking unless
  // `abandon`): each 1 when it succeeded, else 0 with the record's message words set.
  void (*setBuildList)(void* context, const RtBuildEntry* entries, uint32_t count);
  int (*buildSetup)(void* context, struct KX_ExeBuildRecord* record);
  int (*buildGroup)(void* context, struct KX_ExeBuildRecord* record, uint32_t index);
  int (*buildFinish)(void* context, struct KX_ExeBuildRecord* record, int abandon, const wchar_t* manifest);
  // The context's message list: a list of RtCompilerMessage pointers that stays the
  // context's, or null.
  KCLIST (*messages)(void* context);
} RtCompiler;

// Installs `compiler` (null takes the table back) for every session's compiler context: the
// table must stay valid while it is installed. 0, or -1 (nothing changes) for a table whose
// size is too small or that lacks a call.
RTAPI int32_t RtSetCompiler(const RtCompiler* compiler);
// The table installed, or null.
RTAPI const RtCompiler* RtGetCompiler(void);
