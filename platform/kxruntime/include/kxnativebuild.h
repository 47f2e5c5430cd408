// kxnativebuild: the two records of a native build, shared by the run time's executable
// builders, the Korlang compiler's code generator and the development core's build services.
//
// KX_ExeBuildRecord is the caller's description of one build (32 words); every build function
// takes it by address. KX_NativeBuildState is the generator's own record of one build; the
// development core fills one of the same layout itself and hands it to the toolchain functions.
// Both layouts are interfaces of 32-bit modules: every offset is fixed and checked below.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "kxcommon/kc_list.h"

#ifdef __cplusplus
extern "C" {
#endif

struct KX_ExeBuildRecord;
struct KX_NativeBuildState;

// Called with the record after the three progress words are set; 0 cancels the step.
typedef int(__stdcall* KX_BuildProgressFn)(struct KX_ExeBuildRecord* record);

// Progress phases (word 17).
#define KX_BUILD_PHASE_GROUP 2
#define KX_BUILD_PHASE_COMPILE 3
#define KX_BUILD_PHASE_LINK 4

// Optimisation choices (word 7).
#define KX_BUILD_OPTIMIZE_SPEED 0
#define KX_BUILD_OPTIMIZE_SIZE 1
#define KX_BUILD_OPTIMIZE_NONE 2
#define KX_BUILD_OPTIMIZE_DEBUG 3

// The characters the message text of word 15 holds, its terminator included.
#define KX_BUILD_MESSAGE_CHARS 256

typedef struct KX_ExeBuildRecord {
  int32_t isExecutable;                    // 0: nonzero an executable, zero a dynamic library
  uint32_t runtimeWord1;                   // 1: the run time's
  uint32_t machineCode;                    // 2: nonzero: machine code (generated C), zero: p-code
  int32_t lineNumbers;                     // 3: the translation state's line-numbers option
  int32_t traceCalls;                      // 4: the trace-calls option (implies line numbers)
  int32_t win16;                           // 5: nonzero: the 16-bit Windows target
  int32_t serverKludge;                    // 6: nonzero: the server-library kludge function
  int32_t optimization;                    // 7: KX_BUILD_OPTIMIZE_...
  uint32_t runtimeWord8;                   // 8: the run time's
  const wchar_t* targetPath;               // 9: full path of the file to build
  const wchar_t* iconPath;                 // 10: icon file of an executable, or null
  uint32_t runtimeWords11[3];              // 11-13: the run time's
  int32_t messageId;                       // 14: out: the message that describes a failure
  wchar_t* messageText;                    // 15: out: KX_BUILD_MESSAGE_CHARS characters, or null
  int32_t visualStyles;                    // 16: nonzero: the manifest asks for common controls 6
  int32_t progressPhase;                   // 17: out: KX_BUILD_PHASE_...
  const wchar_t* progressName;             // 18: out: group name, empty text or temporary target
  uint32_t progressDetail;                 // 19: out: the compile-list entry's detail value
  KX_BuildProgressFn progress;             // 20: or null
  struct KX_NativeBuildState* buildState;  // 21: set by the set-up, cleared by the clean-up
  int32_t typedefSwitch;                   // 22: nonzero: C source only; 1 also: no splitting
  const wchar_t* companyName;              // 23: version information, each null when not given
  const wchar_t* fileDescription;          // 24
  const wchar_t* legalCopyright;           // 25
  const wchar_t* productName;              // 26
  const wchar_t* productVersion;           // 27: the product version text
  const wchar_t* productNumbers;           // 28: the PRODUCTVERSION numbers
  const wchar_t* fileVersion;              // 29: the file version text
  const wchar_t* fileNumbers;              // 30: the FILEVERSION numbers
  const void* stringTable;                 // 31: the string-table record
} KX_ExeBuildRecord;

// Flags of the build state.
#define KX_BUILD_DEBUG 0x1
#define KX_BUILD_DYNAMIC_LIBRARY 0x2
#define KX_BUILD_OPTIMIZE_FOR_SIZE 0x4
#define KX_BUILD_OPTIMIZE_FOR_SPEED 0x8
#define KX_BUILD_16BIT 0x10
#define KX_BUILD_COMPILING_PCH 0x20
#define KX_BUILD_SERVER_KLUDGE 0x40
#define KX_BUILD_STATIC_LIBRARY 0x800

// The section size limit of split C files.
#define KX_BUILD_SECTION_LIMIT 64000

// The characters of the reserved text.
#define KX_BUILD_RESERVED_CHARS 164

typedef struct KX_NativeBuildState {
  int32_t failed;                                 // compiler start, a compile or the link failed
  int32_t segmentTooBig;                          // a compiled segment exceeds its size
  int32_t errorLine;                              // the line of the C file named in that report
  int32_t reservedFlag;                           // always 0
  wchar_t reservedText[KX_BUILD_RESERVED_CHARS];  // not read while the reserved flag is 0
  int32_t isExecutable;                           // copy of the record's word 0
  wchar_t* workingDirectory;                      // ends with a separator
  wchar_t* compilerDirectory;                     // the compiler module's folder, with its separator
  wchar_t* temporaryTarget;                       // working directory + target file name
  wchar_t* directiveFile;                         // ... target name + ".lnk"
  wchar_t* codeGenLibrary;                        // ... target name + ".tmp"
  wchar_t* definitionFile;                        // ... target name + ".def"
  wchar_t* currentCFile;                          // the C file being written
  wchar_t* header;                                // the generated header
  wchar_t* precompiledHeader;                     // the header's name with ".pch"
  wchar_t* logFile;                               // ... target name + ".log"
  wchar_t* targetName;                            // without folder and extension
  wchar_t* iconCopy;                              // ... target name + ".ico", or null
  wchar_t* resourceScript;                        // set only by the development core, or null
  int32_t cFileHandle;                            // -1 when closed
  int32_t definitionFileHandle;                   // -1 when closed
  int32_t thirdFileHandle;                        // never opened here; closed with the others
  uint32_t flags;                                 // KX_BUILD_...
  uint32_t reservedNumber;                        // the development core's; not read here
  void* translationState;                         // the code generator's translation state
  KCLIST generatedFiles;                          // the C files closed and compiled, in order
  KCLIST includeDirectories;                      // set only by the development core, or null
  KCLIST defines;                                 // set only by the development core, or null
  KCLIST extraLibraries;                          // set only by the development core, or null
  KCLIST exports;                                 // set only by the development core, or null
  uint32_t sectionSizeLimit;                      // KX_BUILD_SECTION_LIMIT, or 0 without splitting
  uint32_t sectionStart;                          // byte offset where the open section began
  wchar_t* sectionName;                           // text of the open section
} KX_NativeBuildState;

#ifdef __cplusplus
}

static_assert(sizeof(void*) == 4, "the build records are layouts of 32-bit modules");

static_assert(offsetof(KX_ExeBuildRecord, isExecutable) == 0 * 4, "word 0");
static_assert(offsetof(KX_ExeBuildRecord, runtimeWord1) == 1 * 4, "word 1");
static_assert(offsetof(KX_ExeBuildRecord, machineCode) == 2 * 4, "word 2");
static_assert(offsetof(KX_ExeBuildRecord, lineNumbers) == 3 * 4, "word 3");
static_assert(offsetof(KX_ExeBuildRecord, traceCalls) == 4 * 4, "word 4");
static_assert(offsetof(KX_ExeBuildRecord, win16) == 5 * 4, "word 5");
static_assert(offsetof(KX_ExeBuildRecord, serverKludge) == 6 * 4, "word 6");
static_assert(offsetof(KX_ExeBuildRecord, optimization) == 7 * 4, "word 7");
static_assert(offsetof(KX_ExeBuildRecord, runtimeWord8) == 8 * 4, "word 8");
static_assert(offsetof(KX_ExeBuildRecord, targetPath) == 9 * 4, "word 9");
static_assert(offsetof(KX_ExeBuildRecord, iconPath) == 10 * 4, "word 10");
static_assert(offsetof(KX_ExeBuildRecord, runtimeWords11) == 11 * 4, "words 11-13");
static_assert(offsetof(KX_ExeBuildRecord, messageId) == 14 * 4, "word 14");
static_assert(offsetof(KX_ExeBuildRecord, messageText) == 15 * 4, "word 15");
static_assert(offsetof(KX_ExeBuildRecord, visualStyles) == 16 * 4, "word 16");
static_assert(offsetof(KX_ExeBuildRecord, progressPhase) == 17 * 4, "word 17");
static_assert(offsetof(KX_ExeBuildRecord, progressName) == 18 * 4, "word 18");
static_assert(offsetof(KX_ExeBuildRecord, progressDetail) == 19 * 4, "word 19");
static_assert(offsetof(KX_ExeBuildRecord, progress) == 20 * 4, "word 20");
static_assert(offsetof(KX_ExeBuildRecord, buildState) == 21 * 4, "word 21");
static_assert(offsetof(KX_ExeBuildRecord, typedefSwitch) == 22 * 4, "word 22");
static_assert(offsetof(KX_ExeBuildRecord, companyName) == 23 * 4, "word 23");
static_assert(offsetof(KX_ExeBuildRecord, fileDescription) == 24 * 4, "word 24");
static_assert(offsetof(KX_ExeBuildRecord, legalCopyright) == 25 * 4, "word 25");
static_assert(offsetof(KX_ExeBuildRecord, productName) == 26 * 4, "word 26");
static_assert(offsetof(KX_ExeBuildRecord, productVersion) == 27 * 4, "word 27");
static_assert(offsetof(KX_ExeBuildRecord, productNumbers) == 28 * 4, "word 28");
static_assert(offsetof(KX_ExeBuildRecord, fileVersion) == 29 * 4, "word 29");
static_assert(offsetof(KX_ExeBuildRecord, fileNumbers) == 30 * 4, "word 30");
static_assert(offsetof(KX_ExeBuildRecord, stringTable) == 31 * 4, "word 31");
static_assert(sizeof(KX_ExeBuildRecord) == 32 * 4, "32 words");

static_assert(offsetof(KX_NativeBuildState, failed) == 0, "failed");
static_assert(offsetof(KX_NativeBuildState, segmentTooBig) == 4, "segment too big");
static_assert(offsetof(KX_NativeBuildState, errorLine) == 8, "error line");
static_assert(offsetof(KX_NativeBuildState, reservedFlag) == 12, "reserved flag");
static_assert(offsetof(KX_NativeBuildState, reservedText) == 16, "reserved text");
static_assert(offsetof(KX_NativeBuildState, isExecutable) == 344, "is executable");
static_assert(offsetof(KX_NativeBuildState, workingDirectory) == 348, "working directory");
static_assert(offsetof(KX_NativeBuildState, compilerDirectory) == 352, "compiler directory");
static_assert(offsetof(KX_NativeBuildState, temporaryTarget) == 356, "temporary target");
static_assert(offsetof(KX_NativeBuildState, directiveFile) == 360, "directive file");
static_assert(offsetof(KX_NativeBuildState, codeGenLibrary) == 364, "code-generation library");
static_assert(offsetof(KX_NativeBuildState, definitionFile) == 368, "definition file");
static_assert(offsetof(KX_NativeBuildState, currentCFile) == 372, "current C file");
static_assert(offsetof(KX_NativeBuildState, header) == 376, "header");
static_assert(offsetof(KX_NativeBuildState, precompiledHeader) == 380, "precompiled header");
static_assert(offsetof(KX_NativeBuildState, logFile) == 384, "log file");
static_assert(offsetof(KX_NativeBuildState, targetName) == 388, "target name");
static_assert(offsetof(KX_NativeBuildState, iconCopy) == 392, "icon copy");
static_assert(offsetof(KX_NativeBuildState, resourceScript) == 396, "resource script");
static_assert(offsetof(KX_NativeBuildState, cFileHandle) == 400, "C file handle");
static_assert(offsetof(KX_NativeBuildState, definitionFileHandle) == 404, "definition file handle");
static_assert(offsetof(KX_NativeBuildState, thirdFileHandle) == 408, "third file handle");
static_assert(offsetof(KX_NativeBuildState, flags) == 412, "flags");
static_assert(offsetof(KX_NativeBuildState, reservedNumber) == 416, "reserved number");
static_assert(offsetof(KX_NativeBuildState, translationState) == 420, "translation state");
static_assert(offsetof(KX_NativeBuildState, generatedFiles) == 424, "generated files");
static_assert(offsetof(KX_NativeBuildState, includeDirectories) == 428, "include directories");
static_assert(offsetof(KX_NativeBuildState, defines) == 432, "defines");
static_assert(offsetof(KX_NativeBuildState, extraLibraries) == 436, "extra libraries");
static_assert(offsetof(KX_NativeBuildState, exports) == 440, "exports");
static_assert(offsetof(KX_NativeBuildState, sectionSizeLimit) == 444, "section size limit");
static_assert(offsetof(KX_NativeBuildState, sectionStart) == 448, "section start");
static_assert(offsetof(KX_NativeBuildState, sectionName) == 452, "section name");
static_assert(sizeof(KX_NativeBuildState) == 456, "build state size");
#endif
