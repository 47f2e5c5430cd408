// The translation of a routine's p-code into C: the translation state of a generation run,
// the table of value types, the translation table (one entry per opcode), the nodes of the
// intermediate form with the node stack, the C builders and the writers of a routine's
// locals and body.
//
// A run creates one state (cmgen_createState), generates routine after routine with it
// (cmgen_generateRoutine) and frees it (cmgen_freeState). Every routine passes through
// buildIntermediate, reduceIntermediate and determineLocalTempNeeds before its C is written.
// Malformed code (a pop of an empty stack, an opcode outside the set, operands past the
// code's end, an opcode this generator does not translate) stops the routine with result 0
// and a trace line; nothing of its body is written.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"

struct cm_context;
struct RtSession;
struct RtClassGroup;
struct RtCodeBlock;
struct RtEvalValue;
struct cmgen_state;
struct cmgenic_node;
struct cmgen_translation_entry;

// Type codes of the generated code (the run time's type ids 0-23).
enum cmgen_type : uint16_t {
  NO_TYPE = 0,
  INT_TYPE = 1,
  LONG_TYPE = 2,
  FLOAT_TYPE = 3,
  DOUBLE_TYPE = 4,
  DEC_TYPE = 5,
  STRING_TYPE = 6,
  BOOL_TYPE = 7,
  ANY_TYPE = 8,
  UINT_TYPE = 9,
  ULONG_TYPE = 10,
  BINARY_TYPE = 11,
  DATE_TYPE = 12,
  TIME_TYPE = 13,
  DATETIME_TYPE = 14,
  CURSOR_TYPE = 15,
  PROC_TYPE = 16,
  BASIC_TYPE = 17,
  CHAR_TYPE = 18,
  HANDLE_TYPE = 19,
  LONGLONG_TYPE = 20,
  BYTE_TYPE = 21,
  ARRAY_TYPE = 22,
  OBJECT_TYPE = 23,
};
#define CMGEN_TYPE_COUNT 24

// One entry of the type table: the texts written into the generated C.
struct cmgen_type_entry {
  uint16_t code;
  const wchar_t* constant;     // "LONG_TYPE"
  const wchar_t* runtimeName;  // names the temporaries "_%sTemp%u"
  const wchar_t* cType;
  const wchar_t* getter;
  const wchar_t* lvalueAssigner;
  const wchar_t* setter;
  const wchar_t* refargAccessor;
  const wchar_t* refargAssigner;
};

// The translator of an opcode: nonzero to go on, 0 to stop the routine.
typedef int (*cmgen_translator)(cmgen_state* state, cmgen_translation_entry* entry, const uint16_t* words,
                                uint32_t offset);
// The generator of a node: nonzero when the C text was written.
typedef int (*cmgen_generator)(cmgen_state* state, cmgenic_node* node);

struct cmgen_translation_entry {
  cmgen_translator translator;  // null: the opcode is not translated (the routine fails)
  cmgen_generator generator;
  uint32_t usage;
  const wchar_t* text;  // C operator or run-time name, or ""
  uint16_t resultType;
  uint16_t pcode;
};

// Node kinds.
#define CMGEN_VALUE_NODE 0
#define CMGEN_STATEMENT_NODE 1
#define CMGEN_CONSTANT_NODE 2
#define CMGEN_TEMP_NEED 3

// Node flags.
#define CMGEN_HAS_ARGS 0x1
#define CMGEN_IN_DATA_NODE 0x2
#define CMGEN_HOLDER 0x4
#define CMGEN_ELIMINATED 0x8
#define CMGEN_THIS 0x10
#define CMGEN_TARGET 0x20
#define CMGEN_REFPKT 0x40
#define CMGEN_REFERENCE 0x80
#define CMGEN_BRANCH 0x100
#define CMGEN_ASSIGNED 0x200
#define CMGEN_CALL 0x400
#define CMGEN_PASSED_ARG 0x800
#define CMGEN_ARG_IN_DATA_NODE 0x1000
#define CMGEN_PURE_INTRINSIC 0x2000
#define CMGEN_SIDE_INTRINSIC 0x4000
#define CMGEN_CALL_RESULT 0x8000

struct cmgenic_node {
  uint32_t flags;
  uint32_t kind;
  uint16_t type;
  uint16_t elementType;
  uint16_t declaredType;
  cmgenic_node* previous;
  cmgenic_node* next;  // a temporary need: the next need of its slot
  cmgen_translation_entry* entry;
  uint16_t offset;
  uint16_t slot;
  uint16_t depth;
  uint16_t line;
  cmgenic_node* a;
  cmgenic_node* b;
  uint32_t aux1;
  uint32_t aux2;  // a constant's value or pool index; a branch's target offset
  const wchar_t* text;
  double real;                      // a double constant
  int64_t integer;                  // a 64-bit constant
  std::vector<cmgenic_node*> args;  // call arguments in push order, host variables, list values
  RtClassGroup* classGroup;         // an object value's class: the group that defines it
  uint32_t classId;                 // and its id there (RT_NO_ENTRY when unknown)
  uint16_t words[6];                // the p-code's opcode and operand words
  uint16_t tryLevel;                // a try node: its nesting depth, 1 for the outermost
  uint16_t catchTarget;             // and the offsets of its catch and finally code
  uint16_t finallyTarget;
  uint8_t catchLabel;  // the node starts a catch part or a finally part
  uint8_t finallyLabel;
};

// What the generator reads of a routine: its code and its variables (arguments first).
struct cmgen_variable {
  std::wstring name;
  uint32_t type;
  uint32_t flags;
  bool isArray;
  const RtEvalValue* initial;  // null for none
  const void* bounds;          // an array's bounds descriptor (rt_model.h), null for none
};
struct cmgen_routine {
  RtSession* session;
  RtClassGroup* group;
  uint32_t groupId;
  uint32_t classId;
  uint32_t routineIndex;
  std::wstring name;
  uint32_t returnType;
  uint32_t argCount;
  int event;
  int libraryKind;          // 0 script, 2 external function, 4 remote procedure, 5 system function
  std::wstring library;     // the library an external or system function is in
  std::wstring alias;       // the name it has there, empty for its own
  const RtCodeBlock* code;  // null for a routine without code
  std::vector<cmgen_variable> variables;
};
// Reads a routine of the model: 1, or 0 when the class or routine does not exist.
int cmgen_describeRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                          cmgen_routine* out);

// The state's flags.
#define CMGEN_USES_DEC_ONE 0x1
#define CMGEN_USES_DEC_ZERO 0x2
#define CMGEN_USES_OBJ_GROUP 0x4

struct cmgen_state {
  uint32_t flags;
  cm_context* context;
  KCSUBPOOL subPool;
  cmgenic_node** stack;
  uint16_t top;
  uint16_t capacity;
  cmgenic_node* nodes;      // circular list in execution order
  cmgenic_node* constants;  // circular list
  int traceCalls;
  int lineNumbers;
  int comments;
  int reduce;
  int errorInfo;
  int returnValueStored;
  int32_t output;
  const cmgen_routine* routine;
  uint16_t returnType;
  uint16_t lineIndex;
  uint16_t currentLine;
  uint16_t stackLimit;
  uint16_t stackBase;
  uint32_t startTime;
  uint32_t groups, classes, routines, pcodes, nodeCount;
  int16_t tryDepth;
  uint16_t tryMaximum;
  uint16_t tryCount;
  std::wstring failure;      // why the last routine stopped, empty when it did not
  uint16_t words[6];         // the p-code being translated: its nodes keep a copy
  RtClassGroup* group;       // where constants, shared variables and classes are looked up
  uint32_t classId;          // the class being generated there
  RtClassGroup* savedGroup;  // kept while an embedded group's stretch is translated
  uint32_t savedClassId;
  // The pool indexes of the field references not yet taken by their field access, the
  // latest last (a subscript between a reference and its access may hold another).
  std::vector<uint32_t> fieldReferences;
};

// The pooled forms of decimal and date or time constants, read into their declarations.
struct cmgen_pooled_decimal {
  uint16_t words[8];
};
#pragma pack(push, 1)
struct cmgen_pooled_time {
  int32_t value;
  int16_t year;
  uint8_t parts[5];
};
#pragma pack(pop)
// Declares the routine's decimal, date and time constants, each pooled value once.
void cmgen_constDeclarations(cmgen_state* state);

// Creates a state; the tables of the process are built with the first one.
cmgen_state* cmgen_createState(cm_context* context, int traceCalls, int lineNumbers, int comments);
void cmgen_freeState(cm_context* context, cmgen_state* state);
// Builds the tables when no state has built them.
void cmgen_ensureTables(void);
const cmgen_type_entry* cmgen_typeEntry(cmgen_state* state, uint32_t code);
// The type code of a declared type word (a class reference is OBJECT_TYPE).
uint16_t cmgen_transformType(cmgen_state* state, uint32_t word, cmgenic_node* node);
void cmgen_copyType(cmgen_state* state, cmgenic_node* to, const cmgenic_node* from);

// The translation table: the entry of an opcode, null outside the set.
cmgen_translation_entry* cmgen_translationEntry(uint32_t opcode);
void initializeTranslationTable(void);
void releaseTranslationTable(void);

// The node stack and the node lists.
void cmgenic_push(cmgen_state* state, cmgenic_node* node);
cmgenic_node* cmgenic_pop(cmgen_state* state);                      // null on an empty stack
cmgenic_node* cmgenic_stackAt(cmgen_state* state, uint32_t depth);  // null past the base
int cmgenic_replaceStackAt(cmgen_state* state, uint32_t depth, cmgenic_node* node);
cmgenic_node* cmgenic_createNode(cmgen_state* state, uint32_t kind, uint32_t offset, cmgen_translation_entry* entry);
void cmgenic_addNodeToEnd(cmgen_state* state, cmgenic_node* node);
void cmgenic_addConstNode(cmgen_state* state, cmgenic_node* node);
void cmgenic_eliminateNode(cmgen_state* state, cmgenic_node* node);
// The C name of a temporary or a local, held in place (names are written for nearly every
// node, so they take no allocation).
struct cmgen_name {
  wchar_t text[48];
  const wchar_t* c_str() const { return text; }
};
inline std::wstring operator+(const wchar_t* left, const cmgen_name& name) { return left + std::wstring(name.text); }
cmgen_name cmgenic_tempName(cmgen_state* state, const cmgenic_node* node);
cmgen_name cmgenic_localName(uint32_t local);
// Records why the routine stops; answers 0 for the translator to return.
int cmgen_fail(cmgen_state* state, const wchar_t* format, ...);

// Prepares the state for a routine, and frees what its translation made.
void cmgen_initializeState(cmgen_state* state, const cmgen_routine* routine);
void cmgen_cleanupState(cmgen_state* state);
int buildIntermediate(const cmgen_routine* routine, cmgen_state* state);
int reduceIntermediate(cmgen_state* state);
int determineLocalTempNeeds(cmgen_state* state);
// The temporary needs of a slot, from its front.
const cmgenic_node* cmgenic_tempNeeds(cmgen_state* state, uint32_t slot);

// The C builders: each writes to the state's output.
void cmgen_write(cmgen_state* state, const wchar_t* format, ...);
void cmgen_rValueForNode(cmgen_state* state, const cmgenic_node* node, uint32_t wanted);
void cmgen_rValueNullForNode(cmgen_state* state, const cmgenic_node* node);
void cmgen_nameNode(cmgen_state* state, const cmgenic_node* node);
void cmgen_referenceForNode(cmgen_state* state, const cmgenic_node* node);
void cmgen_rValueConst(cmgen_state* state, const cmgenic_node* node);
void cmgen_rValueOB(cmgen_state* state, const wchar_t* text, uint32_t type, int refarg);
void cmgen_rValueNullOB(cmgen_state* state, const wchar_t* text, int refarg);
void cmgen_startAssignForNode(cmgen_state* state, const cmgenic_node* node, int indent);
void cmgen_middleAssignForNode(cmgen_state* state);
void cmgen_endAssignForNode(cmgen_state* state, const cmgenic_node* node);
void cmgen_startTempAssignForNode(cmgen_state* state, const cmgenic_node* node, int indent);
void cmgen_middleTempAssignForNode(cmgen_state* state, const cmgenic_node* node, int indent);
void cmgen_endTempAssignForNode(cmgen_state* state, const cmgenic_node* node, int indent);
void cmgen_startAssignOB(cmgen_state* state, const wchar_t* text, uint32_t type, int indent);
void cmgen_middleAssignOB(cmgen_state* state, const wchar_t* text, uint32_t type, const cmgenic_node* node, int indent);
void cmgen_endAssignOB(cmgen_state* state);
void generateTypeFixup(cmgen_state* state, uint32_t type, const wchar_t* target, int indent, const cmgenic_node* node);
uint32_t cmgen_get_style(cmgen_state* state, uint32_t type);
void cmgen_pushAnyFixup(cmgen_state* state, const cmgenic_node* node);
// A text as a wide C literal (KXTEXT("...")), split where an escape could run on.
std::wstring cmgen_stringLiteralText(const wchar_t* text);
void cmgen_stringLiteral(cmgen_state* state, const wchar_t* text);

// A routine's locals, arguments and temporaries.
struct RtArrayInitial;
// An array local's record of initial values, null when it has none.
const RtArrayInitial* cmgen_arrayInitial(const cmgen_state* state, const cmgen_variable& v);
int generateLocalVariables(cmgen_state* state);
int generateTempLocalVariables(cmgen_state* state);
void initializeArguments(cmgen_state* state);
void initializeLocalVariables(cmgen_state* state);
void cleanupLocalVariables(cmgen_state* state);

// A script routine's C body (after the head the class code wrote): 1 when written.
int cmgen_generateRoutine(cm_context* context, cmgen_state* state, const cmgen_routine* routine);
// The pass-through bodies of routines that forward to a function outside: an external
// function in a library, a remote procedure, a system function bound by name. 1 when written.
int cmgen_generateDLLBody(cm_context* context, cmgen_state* state, const cmgen_routine* routine);
int cmgen_generateRPCBody(cm_context* context, cmgen_state* state, const cmgen_routine* routine);
int cmgen_generateSysDLLBody(cm_context* context, cmgen_state* state, const cmgen_routine* routine);

// Clears the usage counts of the opcodes, which every translated opcode raises.
void cmgen_initializePcodeUsage(void);
