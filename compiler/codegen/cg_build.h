// The native build: the session (set-up, groups, finish-up), the class and group C code,
// the generated files with their header and sections, the toolchain runs and the resources
// of the built file. The records are those of kxnativebuild.h.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcompiler/kxcompiler.h"
#include "kxnativebuild.h"

struct cm_context;
struct RtClassGroup;

// Messages of a failed build (the record's word 14).
#define CG_BUILD_LOG_MESSAGE 25954
#define CG_BUILD_STEP_MESSAGE 25956
#define CG_BUILD_APPEND_MESSAGE 25957
#define CG_BUILD_SEGMENT_MESSAGE 25958

// The build version text of this compiler (registry value "CGenVer") and the product's
// major and minor version text.
#define CG_BUILD_VERSION L"6.0.0.47"
#define CG_PRODUCT_VERSION L"6.0"

// Trace categories that switch the build's behaviour.
#define CG_TRACE_TYPEDEF_TREE 51
#define CG_TRACE_KEEP 92
#define CG_TRACE_DUMP_PCODE 93
#define CG_TRACE_PCODE_USAGE 94
#define CG_TRACE_COMMAND_LINE 96
#define CG_TRACE_NO_TOOLCHAIN 97
#define CG_TRACE_DEBUG_BUILD 98
#define CG_TRACE_TRACE_CALLS 99
#define CG_TRACE_LINE_NUMBERS 100

// The kinds of generated files' first lines.
#define CG_FILE_C 0
#define CG_FILE_DEFINITION 1
#define CG_FILE_PCH_SOURCE 3
#define CG_FILE_HEADER_STUB 4

// 1 when the trace category is on.
int cmgen_traceOn(int category);
// Sets the record's message and its text (the process-wide copy, at most 255 characters).
void cmgen_setBuildMessage(KX_ExeBuildRecord* record, int id, const std::wstring& text);
// The group of a number: the compile list's entry of that index when it holds its group,
// else the run time's.
RtClassGroup* cm_group_of_number(cm_context* context, uint32_t number);
// The folder of the compiler's module, with its trailing separator.
std::wstring cmgen_compilerFolder(void);
// 1 when the text holds a marked text "%{{...}}%" (never traced, logged or kept).
int cmgen_holdsMarkedText(const char* bytes, size_t count);

// Generated files and headers.
int openGenerationFile(cm_context* context, KX_NativeBuildState* state, int kind, const wchar_t* path, int32_t* handle);
int generateFileHeader(int32_t handle, KX_NativeBuildState* state, cm_context* context, int kind, const wchar_t* path);
void closeCFile(int32_t* handle);
int generateWinMain(KX_NativeBuildState* state, cm_context* context);
int generateLibMain(KX_NativeBuildState* state, cm_context* context);
int generateDllMain(KX_NativeBuildState* state, cm_context* context);
std::wstring generateHeaderFilename(cm_context* context, const KX_NativeBuildState* state);
int createHeader(cm_context* context, KX_NativeBuildState* state);
int PCHuptodate(KX_NativeBuildState* state, cm_context* context);
int createPrecompiledHeader(cm_context* context, KX_NativeBuildState* state, KX_ExeBuildRecord* record);
int openSection(cm_context* context, KX_ExeBuildRecord* record, KX_NativeBuildState* state, const wchar_t* name);
int closeSection(cm_context* context, KX_ExeBuildRecord* record, KX_NativeBuildState* state);
int closeAndCompileCFile(cm_context* context, KX_ExeBuildRecord* record, KX_NativeBuildState* state, int compile);
int describeFailingRoutine(std::wstring& text, cm_context* context, KX_NativeBuildState* state);

// Class and group code.
int generateGroupCCode(cm_context* context, KX_ExeBuildRecord* record, const cm_compile_entry* entry);

// Resources.
int compileResourceScript(const wchar_t* script, KCPOOL pool, const wchar_t* filePath, int win16);
// A resource-script string: backslashes and double quotes doubled, in double quotes.
std::wstring cmgen_resourceString(const wchar_t* text);
// Runs a module of the toolchain once with the command (librarian, linker, resource
// compiler): 1 when it answered 0 and reported no error.
int cmgen_runToolModule(const wchar_t* module, const std::string& command);
// Writes a line to the build's log when it is open (marked texts are masked).
void cmgen_logText(const wchar_t* format, ...);
