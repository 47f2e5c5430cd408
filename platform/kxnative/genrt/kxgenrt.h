/* kxgenrt.h: the run-time declarations generated C is compiled against: the value records,
 * the macros a generated routine's prologue, body and epilogue use, and the run-time
 * functions its statements call. Self-contained C99: it needs no system header beyond the
 * standard C ones (stddef.h gives wchar_t, setjmp.h the jumps of try blocks), and the
 * calling convention is the Windows one only where there is one. */
#ifndef KXGENRT_H
#define KXGENRT_H

#include <setjmp.h>
#include <stddef.h>

#ifdef _WIN32
#define KXCALL __stdcall
#else
#define KXCALL
#endif
/* A function of the Windows calling convention: KXWINAPI( INT, name )( arguments ). */
#define KXWINAPI(type, name) type KXCALL name
#define WINAPI KXCALL

#ifndef NULL
#define NULL ((void*)0)
#endif
#define TRUE 1
#define FALSE 0
#define SUCCESS 1
#define FAILURE (-1)
#define KX_SUCCESS 0

typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef long LONG;
typedef unsigned long ULONG;
typedef float FLOAT;
typedef double DOUBLE;
typedef int BOOL;
typedef unsigned char BYTE;
typedef wchar_t TCHAR;
typedef long LONG_PTR;
typedef long long LONGLONG;
typedef void* PVOID;
typedef TCHAR* LPTSTR;

/* Wide texts: adjacent literals join into one. */
#define KXTEXT(text) L##text

/* Type codes of data nodes. */
#define NO_TYPE 0
#define INT_TYPE 1
#define LONG_TYPE 2
#define FLOAT_TYPE 3
#define DOUBLE_TYPE 4
#define DEC_TYPE 5
#define STRING_TYPE 6
#define BOOL_TYPE 7
#define ANY_TYPE 8
#define UINT_TYPE 9
#define ULONG_TYPE 10
#define BINARY_TYPE 11
#define DATE_TYPE 12
#define TIME_TYPE 13
#define DATETIME_TYPE 14
#define CURSOR_TYPE 15
#define PROC_TYPE 16
#define BASIC_TYPE 17
#define CHAR_TYPE 18
#define HANDLE_TYPE 19
#define LONGLONG_TYPE 20
#define BYTE_TYPE 21
#define ARRAY_TYPE 22
#define OBJECT_TYPE 23

/* Data-node groups, styles and reference kinds. */
#define OB_SIMPLE 0
#define OB_ARRAY 1
#define UNDECLARED_STYLE 0
#define OB_ARGUMENT_REF 1
#define OB_ARGUMENT_READONLY 2

typedef struct SH_DEC {
  USHORT v[7];
  USHORT flags;
} SH_DEC, *PSH_DEC;
typedef struct SH_TIME {
  LONG date;
  SHORT year;
  BYTE month, day, hour, minute, second;
} SH_TIME, *PSH_TIME;
typedef struct SH_BINARY* PSH_BINARY;
typedef struct RTDB_STATEMENT {
  struct OB_GROUP* pGroup;
} RTDB_STATEMENT, *PRTDB_STATEMENT;
typedef struct OB_ARRAY_INST* POB_ARRAY_INST;
typedef struct OB_RUNTIME_INST* POB_RUNTIME_INST;
typedef struct OB_GROUP* POB_GROUP;
typedef struct OB_CLASS_ENTRY* POB_CLASS_ENTRY;
typedef USHORT OB_GROUP_ID;

typedef struct OB_DATA {
  union {
    LONG l;
    PVOID ptr;
  } val;
  USHORT info;
  USHORT type;
} OB_DATA, *POB_DATA;

typedef struct OB_RUNTIME_ERROR_INFO {
  POB_GROUP group;
  UINT class_id;
  const TCHAR* routine_name;
  UINT line_no;
} OB_RUNTIME_ERROR_INFO, *POB_RUNTIME_ERROR_INFO;

typedef struct OB_THIS {
  INT routine_level;
  PVOID local_variables;
  PVOID evaled_arglist;
  POB_DATA return_value;
  POB_DATA called_return_value;
  POB_RUNTIME_INST thrown_exception;
  POB_RUNTIME_INST curr_exception;
  BOOL bTerminateRuntime;
  BOOL bHaltClose;
  INT error_pending;
  PVOID dbgthis;
} OB_THIS, *POB_THIS;

/* The frame of a generated routine. */
PVOID ob_func_args(POB_THIS obThis, UINT first);
#define FUNC_ARGS(first) ob_func_args(_obThis, (first))
POB_GROUP ob_group_currency(POB_THIS obThis, UINT group);
#define GET_GROUP_CURRENCY(obThis, group, out) ((out) = ob_group_currency((obThis), (group)))
POB_GROUP ob_get_curr_obj_group(POB_THIS obThis);
void ob_set_curr_obj_group(POB_THIS obThis, POB_GROUP group);
OB_GROUP_ID ob_get_group_id(POB_THIS obThis, POB_GROUP group);
POB_RUNTIME_ERROR_INFO ob_get_curr_error_info(POB_THIS obThis);
void ob_set_curr_error_info(POB_THIS obThis, POB_RUNTIME_ERROR_INFO info);
POB_CLASS_ENTRY ob_access_class_entry(POB_THIS obThis, POB_GROUP group, UINT classId);
void ob_set_curr_line(POB_THIS obThis, UINT line);
void ob_trace_line(POB_THIS obThis, UINT line);
void ob_trace_routine(POB_THIS obThis, INT into, const TCHAR* kind, const TCHAR* name, UINT index);
#define SET_CURR_LINE(line) ob_set_curr_line(_obThis, (line))
#define TRACE_LINE(line) ob_trace_line(_obThis, (line))
#define TRACE_INTO(kind, name, index, self) ob_trace_routine(_obThis, 1, (kind), (name), (index))
#define TRACE_OUT_OF(kind, name, index, self) ob_trace_routine(_obThis, 0, (kind), (name), (index))
void* kxstg_memset(void* to, INT value, UINT bytes);

/* The instance the routine runs for. */
POB_RUNTIME_INST ob_get_this(POB_THIS obThis);
#define _This ob_get_this(_obThis)

/* Calls of functions outside: in a library, remote, or a system function by name. */
typedef struct OB_PROTOTYPE* POB_PROTOTYPE;
typedef INT(KXCALL* OB_FUNC_FUNC)(POB_THIS obThis, UINT numArgs);
POB_PROTOTYPE ob_get_class_prototype(POB_THIS obThis, POB_CLASS_ENTRY entry, UINT routine);
INT ot_run_dllfunccall(POB_THIS obThis, POB_GROUP group, UINT classId, const TCHAR* name, POB_DATA args, UINT numArgs,
                       POB_PROTOTYPE prototype);
INT ot_run_rpcfunccall(POB_THIS obThis, POB_RUNTIME_INST self, POB_GROUP group, UINT classId, const TCHAR* name,
                       POB_DATA args, UINT numArgs, POB_PROTOTYPE prototype, const TCHAR* alias);
PVOID ot_get_dll_funcptr_by_name(POB_THIS obThis, const TCHAR* library, const TCHAR* name);

/* Errors and the leaving of a routine. */
#define RT_ERROR              \
  do {                        \
    _funcOK = FAILURE;        \
    goto _handleRuntimeError; \
  } while (0)
#define CHECK_EXCEPTION_0(obThis) \
  if ((obThis)->error_pending) RT_ERROR
#define CHECK_EXCEPTION_1(obThis) \
  if ((obThis)->error_pending) goto _handleException
#define HANDLE_EXCEPTION(obThis) ob_handle_exception(obThis)
#define HANDLE_EXCEPTION_RETURN() \
  if (_funcOK == FAILURE) ob_note_failure(_obThis)
void ob_handle_exception(POB_THIS obThis);
void ob_note_failure(POB_THIS obThis);
INT ob_float_overflow(POB_THIS obThis, DOUBLE value, BOOL isNull);
INT ob_double_overflow(POB_THIS obThis, DOUBLE value, BOOL isNull);
#define CHECK_FLOAT_OVERFLOW(value, isNull) \
  if (ob_float_overflow(_obThis, (value), (isNull))) RT_ERROR;
#define CHECK_DOUBLE_OVERFLOW(value, isNull) \
  if (ob_double_overflow(_obThis, (value), (isNull))) RT_ERROR;
void ob_divide_by_zero(POB_THIS obThis);
#define DIVIDE_BY_ZERO_ERROR    \
  do {                          \
    ob_divide_by_zero(_obThis); \
    RT_ERROR;                   \
  } while (0)
void ot_no_return_val(POB_THIS obThis);
void ot_halt(POB_THIS obThis, BOOL closeEvents);
#define _RETURN_VALUE (_obThis->return_value)
#define _CALLED_RETURN_VALUE (_obThis->called_return_value)

/* Try blocks: per routine, a state node and a jump record for each open level. The run
 * time's handling comes back through catchLoc or finallyLoc, which a catch or finally part
 * records on first entry; gosubLoc is where a finally part returns to. */
typedef enum EXCEPTION_STATE {
  IN_EXCEPTION_NONE = 0,
  IN_EXCEPTION_TRY = 1,
  IN_EXCEPTION_CATCH = 2,
  IN_EXCEPTION_FINALLY = 3
} EXCEPTION_STATE;
typedef struct EXCEPTION_STATE_NODE {
  EXCEPTION_STATE state;
  INT routine_level;
} EXCEPTION_STATE_NODE;
typedef struct EXCEPTION_DEST_NODE {
  BOOL catchFlag;
  BOOL finallyFlag;
  jmp_buf catchLoc;
  jmp_buf finallyLoc;
  jmp_buf gosubLoc;
} EXCEPTION_DEST_NODE;
/* A catch variable's reference packet names the class the clause catches. */
typedef struct OT_REF_PAK {
  PVOID target;
  OB_GROUP_ID group_hndl;
  USHORT type;
} OT_REF_PAK, *POT_REF_PAK;
/* A class: the group that defines it and its number there. */
typedef struct OB_CLASS_HNDL {
  OB_GROUP_ID group_hndl;
  USHORT class_id;
} OB_CLASS_HNDL;
OB_CLASS_HNDL ob_get_obinst_class_hndl(POB_THIS obThis, POB_RUNTIME_INST instance);
/* TRUE when the class `descendant` is the class `ancestor` or inherits from it. */
BOOL ob_is_class_descendant(POB_THIS obThis, OB_CLASS_HNDL ancestor, OB_CLASS_HNDL descendant);

/* Data nodes. */
void ob_set_data_type(POB_DATA data, INT type);
INT ob_get_data_type(POB_DATA data);
void ob_set_data_flags(POB_DATA data, UINT flags);
UINT ob_get_data_flags(POB_DATA data);
void ob_set_data_nullval(POB_DATA data, BOOL isNull);
BOOL ot_get_data_nullval(POB_THIS obThis, POB_DATA data);
BOOL ot_access_refarg_nullval(POB_THIS obThis, POB_DATA data);
void ob_set_data_reftype(POB_DATA data, INT kind);
INT ob_get_data_group(POB_DATA data);
void ob_set_data_info_nv(POB_DATA data, INT style, INT type, INT group, BOOL isNull);
void ob_set_data_ptr_val(POB_DATA data, PVOID value);
PVOID ob_get_data_ptr(POB_DATA data);
void ob_init_var_data(POB_THIS obThis, POB_DATA data, POB_GROUP group);
void ob_copy_data_node(POB_DATA to, POB_DATA from);
void ot_duplicate_any(POB_THIS obThis, POB_DATA data);
void ot_free_out_node(POB_THIS obThis, POB_DATA data);
void ot_free_refarg(POB_THIS obThis, POB_DATA data);
POB_DATA ot_access_refarg_data(POB_THIS obThis, POB_DATA data);
void ot_build_simple_refarg(POB_THIS obThis, POB_DATA packet, POB_DATA target, OB_GROUP_ID group);
void otcg_add_object_argument_reference(POB_THIS obThis, POB_DATA data);
DOUBLE* ob_dup_double(POB_THIS obThis, DOUBLE* value);
LONGLONG* ob_dup_longlong(POB_THIS obThis, LONGLONG* value);
LPTSTR ob_dup_string(POB_THIS obThis, const TCHAR* text);
PSH_DEC ob_dup_dec(POB_THIS obThis, PSH_DEC value);
PSH_TIME ob_dup_time(POB_THIS obThis, PSH_TIME value);

/* The readers and writers of each value type. */
#define KXGEN_VALUE_FUNCTIONS(stem, ctype)                                              \
  ctype ot_get_data_##stem(POB_THIS obThis, POB_DATA data);                             \
  ctype ot_access_refarg_##stem(POB_THIS obThis, POB_DATA data);                        \
  void ob_set_data_##stem##_val(POB_DATA data, ctype value);                            \
  void ot_assign_lvalue_##stem(POB_THIS obThis, POB_DATA to, ctype value, BOOL isNull); \
  void ot_assign_refarg_##stem(POB_THIS obThis, POB_DATA to, ctype value, BOOL isNull);
KXGEN_VALUE_FUNCTIONS(int, SHORT)
KXGEN_VALUE_FUNCTIONS(uint, USHORT)
KXGEN_VALUE_FUNCTIONS(long, LONG)
KXGEN_VALUE_FUNCTIONS(ulong, ULONG)
KXGEN_VALUE_FUNCTIONS(float, FLOAT)
KXGEN_VALUE_FUNCTIONS(bool, SHORT)
KXGEN_VALUE_FUNCTIONS(char, TCHAR)
KXGEN_VALUE_FUNCTIONS(byte, BYTE)
KXGEN_VALUE_FUNCTIONS(string, LPTSTR)
KXGEN_VALUE_FUNCTIONS(dec, PSH_DEC)
KXGEN_VALUE_FUNCTIONS(date, PSH_TIME)
KXGEN_VALUE_FUNCTIONS(time, PSH_TIME)
KXGEN_VALUE_FUNCTIONS(datetime, PSH_TIME)
KXGEN_VALUE_FUNCTIONS(blob, PSH_BINARY)
/* Doubles and 64-bit integers are held by address in a data node. */
DOUBLE ot_get_data_double(POB_THIS obThis, POB_DATA data);
DOUBLE ot_access_refarg_double(POB_THIS obThis, POB_DATA data);
void ob_set_data_double_val(POB_DATA data, DOUBLE* value);
void ot_assign_lvalue_double(POB_THIS obThis, POB_DATA to, DOUBLE value, BOOL isNull);
void ot_assign_refarg_double(POB_THIS obThis, POB_DATA to, DOUBLE value, BOOL isNull);
LONGLONG ot_get_data_longlong(POB_THIS obThis, POB_DATA data);
LONGLONG ot_access_refarg_longlong(POB_THIS obThis, POB_DATA data);
void ob_set_data_longlong_val(POB_DATA data, LONGLONG* value);
void ot_assign_lvalue_longlong(POB_THIS obThis, POB_DATA to, LONGLONG value, BOOL isNull);
void ot_assign_refarg_longlong(POB_THIS obThis, POB_DATA to, LONGLONG value, BOOL isNull);
LONG_PTR ot_get_data_longptr(POB_THIS obThis, POB_DATA data);
LONG_PTR ot_access_refarg_longptr(POB_THIS obThis, POB_DATA data);
void ot_assign_lvalue_longptr(POB_THIS obThis, POB_DATA to, LONG_PTR value, BOOL isNull);
void ot_assign_refarg_longptr(POB_THIS obThis, POB_DATA to, LONG_PTR value, BOOL isNull);
PRTDB_STATEMENT ot_get_data_cursor(POB_THIS obThis, POB_DATA data);
PRTDB_STATEMENT ot_get_data_proc(POB_THIS obThis, POB_DATA data);
POB_DATA ot_get_data_any(POB_THIS obThis, POB_DATA data);
POB_DATA ot_access_refarg_any(POB_THIS obThis, POB_DATA data);
void ot_assign_lvalue_any(POB_THIS obThis, POB_DATA to, POB_DATA value, UINT type);
void ot_assign_refarg_any(POB_THIS obThis, POB_DATA to, POB_DATA value, UINT type);
PVOID ot_get_data_array(POB_THIS obThis, POB_DATA data);
PVOID ot_access_refarg_array(POB_THIS obThis, POB_DATA data);
void ob_set_data_arrayinst_val(POB_DATA data, POB_ARRAY_INST value);
void ot_assign_lvalue_array(POB_THIS obThis, POB_DATA to, POB_ARRAY_INST value, BOOL isNull);
void ot_assign_refarg_array(POB_THIS obThis, POB_DATA to, POB_ARRAY_INST value, BOOL isNull);
PVOID ot_get_data_obinst(POB_THIS obThis, POB_DATA data);
PVOID ot_access_refarg_obinst(POB_THIS obThis, POB_DATA data);
void ob_set_data_obinst_val(POB_DATA data, POB_RUNTIME_INST value);
void ot_assign_lvalue_obinst(POB_THIS obThis, POB_DATA to, POB_RUNTIME_INST value, BOOL isNull);
void ot_assign_refarg_obinst(POB_THIS obThis, POB_DATA to, POB_RUNTIME_INST value, BOOL isNull, INT kind);

/* The return-value area of doubles, 64-bit integers and decimals. */
DOUBLE* ot_eval_double(POB_DATA area);
LONGLONG* ot_eval_longlong(POB_DATA area);
PSH_DEC ot_eval_dec(POB_DATA area);
#define ot_set_eval_double(area, value) (*ot_eval_double(area) = (value))
#define ot_set_eval_longlong(area, value) (*ot_eval_longlong(area) = (value))
#define ot_set_eval_dec(area, value) (*ot_eval_dec(area) = (value))
#define ot_get_eval_double(area) (*ot_eval_double(area))
#define ot_get_eval_longlong(area) (*ot_eval_longlong(area))
#define ot_get_eval_dec(area) (*ot_eval_dec(area))

/* Decimals. */
void shZeroDec(PSH_DEC value);
void shIntToDec(PSH_DEC value, INT from);
void shUintToDec(PSH_DEC value, USHORT from);
void shLongToDec(PSH_DEC value, LONG from);
void shUlongToDec(PSH_DEC value, ULONG from);
void shByteToDec(PSH_DEC value, BYTE from);
void shFloatToDec(PSH_DEC value, FLOAT* from);
void shDoubleToDec(PSH_DEC value, DOUBLE* from);
void shLonglongToDec(PSH_DEC value, LONGLONG* from);
void shDecToInt(SHORT* value, PSH_DEC from);
void shDecToUint(USHORT* value, PSH_DEC from);
void shDecToLong(LONG* value, PSH_DEC from);
void shDecToUlong(ULONG* value, PSH_DEC from);
void shDecToByte(BYTE* value, PSH_DEC from);
void shDecToFloat(FLOAT* value, PSH_DEC from);
void shDecToDouble(DOUBLE* value, PSH_DEC from);
void shDecToLonglong(LONGLONG* value, PSH_DEC from);
void shAddDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shSubDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shMultDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shDivDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shExpDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shNegateDec(PSH_DEC result, PSH_DEC value);
INT shCompareDec(PSH_DEC left, PSH_DEC right);
/* A zero divisor raises the division error before the division. */
#define CHECK_DEC_ZERO(divisor)                   \
  if (shCompareDec((divisor), &_DEC_ZERO) == 0) { \
    DIVIDE_BY_ZERO_ERROR;                         \
  }

/* The power operator: a base and exponent the power cannot take raise the run-time error,
 * else the block that follows computes it. */
double pow(double base, double exponent);
INT ob_check_doubles_for_pow(POB_THIS obThis, DOUBLE base, DOUBLE exponent);
#define CHECK_DOUBLES_FOR_POW(base, exponent)                             \
  if (ob_check_doubles_for_pow(_obThis, (base), (exponent)) == FAILURE) { \
    RT_ERROR;                                                             \
  } else

/* Arithmetic, comparisons and logic on any values: the result into the first node. */
#define KXGEN_ANY_OPERATOR(name) INT name(POB_THIS obThis, POB_DATA result, POB_DATA left, POB_DATA right);
KXGEN_ANY_OPERATOR(ot_add_any)
KXGEN_ANY_OPERATOR(ot_sub_any)
KXGEN_ANY_OPERATOR(ot_mul_any)
KXGEN_ANY_OPERATOR(ot_div_any)
KXGEN_ANY_OPERATOR(ot_pow_any)
KXGEN_ANY_OPERATOR(ot_eq_any)
KXGEN_ANY_OPERATOR(ot_ne_any)
KXGEN_ANY_OPERATOR(ot_gt_any)
KXGEN_ANY_OPERATOR(ot_lt_any)
KXGEN_ANY_OPERATOR(ot_ge_any)
KXGEN_ANY_OPERATOR(ot_le_any)
KXGEN_ANY_OPERATOR(ot_and_any)
KXGEN_ANY_OPERATOR(ot_or_any)
INT ot_neg_any(POB_THIS obThis, POB_DATA result, POB_DATA value);
INT ot_not_any(POB_THIS obThis, POB_DATA result, POB_DATA value);

/* Releases of values and of stacked arguments. */
void ob_free_value(POB_THIS obThis, const void* value);
INT ot_free_inv_meth_args(POB_THIS obThis, POB_DATA data, const TCHAR* text);
BOOL ob_get_data_nullval(POB_DATA data);
FLOAT ob_get_data_float(POB_DATA data);

/* Comparisons through the run time: below, equal to or above 0 as the left value is below,
 * equal to or above the right; ob_object_compare, ot_is_array_eq and ot_is_object_eq answer
 * nonzero when the two are equal (the last two set *isNull when either is null). */
INT ot_ansi_strcmp(POB_THIS obThis, const TCHAR* left, const TCHAR* right);
INT shBinaryEquiv(POB_THIS obThis, PSH_BINARY left, PSH_BINARY right);
INT shdtDiffDate(PSH_TIME left, PSH_TIME right);
INT shdtDiffTime(PSH_TIME left, PSH_TIME right);
INT shdtDiffMSec(PSH_TIME left, PSH_TIME right);
INT kxstg_lchrcmp(TCHAR left, TCHAR right);
INT ob_object_compare(POB_THIS obThis, POB_RUNTIME_INST left, POB_RUNTIME_INST right);
INT ot_is_array_eq(POB_THIS obThis, POB_ARRAY_INST left, POB_ARRAY_INST right, BOOL* isNull);
INT ot_is_object_eq(POB_THIS obThis, POB_RUNTIME_INST left, POB_RUNTIME_INST right, BOOL* isNull);

/* Calls. The arguments of a call lie in the routine's data nodes from a slot on. */
typedef struct OB_RUNTIME_CLASS* POB_RUNTIME_CLASS;
#define OB_FUNCTION 0
#define OB_EVENT 1
#define FAILED(result) ((LONG)(result) < 0)
#define OBJ_E_INVOKE_FUNCTION_NOT_FOUND ((LONG)0x80040101L)
#define DBG_PCODE_TRACE 0x10
#define SH_DBG_OUT(dbg, args) ((void)(dbg))
void ob_setup_func_call(POB_THIS obThis, POB_DATA first, UINT numArgs);
#define SETUP_FUNC_CALL(obThis, slot, numArgs) ob_setup_func_call((obThis), &_obdataArray[(slot)], (numArgs))
OB_FUNC_FUNC ob_dot_call(POB_THIS obThis, POB_RUNTIME_INST inst, UINT index);
OB_FUNC_FUNC ob_qualified_dot_call(POB_THIS obThis, POB_GROUP group, UINT classId, UINT index);
#define DOT_CALL(inst, index) ob_dot_call(_obThis, (inst), (index))
#define QUALIFIED_DOT_CALL(classId, index) ob_qualified_dot_call(_obThis, _pGroup, (classId), (index))
OB_FUNC_FUNC ob_class_call(POB_THIS obThis, POB_RUNTIME_INST cls, UINT function);
#define CLASS_CALL(cls, function) ob_class_call(_obThis, (cls), (function))
void ob_set_curr_rtinst_and_return(POB_THIS obThis, POB_RUNTIME_INST inst);
void ob_unset_curr_rtinst_and_return(POB_THIS obThis);
INT ob_check_valid_object(POB_THIS obThis, POB_RUNTIME_INST inst, BOOL isNull);
#define CHECK_VALID_OBJECT(inst, isNull)                             \
  if (ob_check_valid_object(_obThis, (inst), (isNull)) == FAILURE) { \
    RT_ERROR;                                                        \
  } else
POB_RUNTIME_CLASS ob_get_runtime_class(POB_THIS obThis, POB_GROUP group, UINT classId);
LONG ob_invoke_static(POB_RUNTIME_INST inst, POB_RUNTIME_CLASS cls, UINT function, UINT numArgs, POB_DATA args,
                      POB_DATA result);
LONG ob_invoke_dynamic(POB_RUNTIME_INST inst, POB_RUNTIME_CLASS cls, INT kind, const TCHAR* name, UINT numArgs,
                       POB_DATA args, POB_DATA result);
LONG ob_invoke_staticAsync(POB_RUNTIME_INST inst, POB_RUNTIME_CLASS cls, UINT function, UINT numArgs, POB_DATA args);
LONG ob_invoke_dynamicAsync(POB_RUNTIME_INST inst, POB_RUNTIME_CLASS cls, INT kind, const TCHAR* name, UINT numArgs,
                            POB_DATA args);
INT ot_post_call(POB_THIS obThis, POB_RUNTIME_CLASS cls, UINT function, UINT numArgs, POB_DATA args);
POB_RUNTIME_INST ob_get_system_func_class(POB_THIS obThis);
POB_RUNTIME_INST ob_get_global_func_class(POB_THIS obThis, POB_GROUP group, UINT classId, UINT funcClass);

/* Intrinsic functions: the C library's functions, and the run time's. */
#ifndef SHRT_MIN
#define SHRT_MIN (-32768)
#endif
#ifndef SHRT_MAX
#define SHRT_MAX 32767
#endif
double floor(double value);
double ceil(double value);
double fabs(double value);
long labs(long value);
long long llabs(long long value);
double cos(double value);
double sin(double value);
double tan(double value);
double exp(double value);
double log(double value);
double log10(double value);
double sqrt(double value);
double fmod(double value, double divisor);
#define KXHIWORD(value) ((SHORT)(((ULONG)(value) >> 16) & 0xFFFF))
#define KXLOWORD(value) ((SHORT)((ULONG)(value)&0xFFFF))
LONG ot_rand(POB_THIS obThis, LONG limit);
#define DTOK 0
#define DTDATE 1
#define DTTIME 2
INT shdtParse(PSH_TIME value, const TCHAR* text, INT kind);
BOOL shIsValidReal(const TCHAR* text);
BOOL ob_rtinst_defined(POB_RUNTIME_INST inst);
#define OB_INST_DEFINED(inst) ob_rtinst_defined(inst)
BOOL ot_is_object(POB_THIS obThis, POB_DATA data);
LPTSTR ot_ansi_lower(POB_THIS obThis, LPTSTR text);
LPTSTR ot_ansi_upper(POB_THIS obThis, LPTSTR text);
LONG kxstg_strlen(const TCHAR* text);
LONG ob_blob_length(PSH_BINARY blob);
#define LEN_BINARY(blob) ob_blob_length(blob)
void ob_math_error(POB_THIS obThis);
#define MATH_ERROR          \
  do {                      \
    ob_math_error(_obThis); \
    RT_ERROR;               \
  } while (0)
void shModDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shMinDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shMaxDec(PSH_DEC result, PSH_DEC left, PSH_DEC right);
void shAbsDec(PSH_DEC result, PSH_DEC value);
KXGEN_ANY_OPERATOR(ot_mod_any)
KXGEN_ANY_OPERATOR(ot_min_any)
KXGEN_ANY_OPERATOR(ot_max_any)
INT ot_abs_any(POB_THIS obThis, POB_DATA result, POB_DATA value);
INT ot_ceiling_any(POB_THIS obThis, POB_DATA result, POB_DATA value);

/* Strings, blobs and the checked conversions of any values: a check that fails raises the
 * run-time error, else the block that follows converts. */
INT otcg_string_cat(POB_THIS obThis, LPTSTR left, BOOL leftNull, LPTSTR right, BOOL rightNull);
INT otcg_binary_cat(POB_THIS obThis, PSH_BINARY left, BOOL leftNull, PSH_BINARY right, BOOL rightNull);
#define KXGEN_ANY_MATH 1
#define KXGEN_ANY_STRING 2
#define KXGEN_ANY_BINARY 3
#define KXGEN_ANY_EXACT 4
INT ot_check_any_type(POB_THIS obThis, POB_DATA data, INT kind, INT type);
INT ot_check_any_class(POB_THIS obThis, POB_DATA data, INT enumeration, POB_GROUP group, UINT classId);
#define KXGEN_CHECK_ANY(check) \
  if ((check) == FAILURE) {    \
    RT_ERROR;                  \
  } else
#define CHECK_ANY_MATH_TYPE(obThis, data, type) \
  KXGEN_CHECK_ANY(ot_check_any_type((obThis), (data), KXGEN_ANY_MATH, (type)))
#define CHECK_ANY_STRING_TYPE(obThis, data, type) \
  KXGEN_CHECK_ANY(ot_check_any_type((obThis), (data), KXGEN_ANY_STRING, (type)))
#define CHECK_ANY_BINARY_TYPE(obThis, data, type) \
  KXGEN_CHECK_ANY(ot_check_any_type((obThis), (data), KXGEN_ANY_BINARY, (type)))
#define CHECK_ANY_EXACT_TYPE(obThis, data, type) \
  KXGEN_CHECK_ANY(ot_check_any_type((obThis), (data), KXGEN_ANY_EXACT, (type)))
#define CHECK_ANY_ENUM_TYPE(obThis, data, group, classId) \
  KXGEN_CHECK_ANY(ot_check_any_class((obThis), (data), TRUE, (group), (classId)))
#define CHECK_ANY_OBJECT_TYPE(obThis, data, group, classId) \
  KXGEN_CHECK_ANY(ot_check_any_class((obThis), (data), FALSE, (group), (classId)))
SHORT ot_get_int_value(POB_THIS obThis, POB_DATA data);
USHORT ot_get_uint_value(POB_THIS obThis, POB_DATA data);
LONG ot_get_long_value(POB_THIS obThis, POB_DATA data);
ULONG ot_get_ulong_value(POB_THIS obThis, POB_DATA data);
PSH_DEC ot_get_dec_value(POB_THIS obThis, POB_DATA data);
FLOAT ot_get_float_value(POB_THIS obThis, POB_DATA data);
DOUBLE ot_get_double_value(POB_THIS obThis, POB_DATA data);
LONGLONG ot_get_longlong_value(POB_THIS obThis, POB_DATA data);
BYTE ot_get_byte_value(POB_THIS obThis, POB_DATA data);
LPTSTR ot_get_string_value(POB_THIS obThis, POB_DATA data);
TCHAR ot_get_char_value(POB_THIS obThis, POB_DATA data);
PSH_BINARY ot_any_to_binary(POB_THIS obThis, POB_DATA data);
LPTSTR ot_get_string_from_char(POB_THIS obThis, TCHAR value);
LPTSTR ot_get_string_from_chararray(POB_THIS obThis, POB_ARRAY_INST array);
void ot_create_chararray_from_string(POB_THIS obThis, const TCHAR* text, POB_DATA result);
POB_ARRAY_INST ob_get_data_arrayinst(POB_DATA data);
PSH_BINARY ot_string_to_binary(POB_THIS obThis, const TCHAR* text, INT encoding);
PSH_BINARY ot_bytearray_to_binary(POB_THIS obThis, POB_ARRAY_INST array);

/* Enclosing objects, creation and destruction. */
POB_RUNTIME_INST ob_get_rtinst_nested_inst(POB_THIS obThis, POB_RUNTIME_INST inst);
POB_RUNTIME_INST ob_get_primary_rtinst(POB_THIS obThis, POB_RUNTIME_INST inst);
void ob_no_parent_error(POB_THIS obThis);
void ob_invalid_object_error(POB_THIS obThis);
#define NO_PARENT_ERROR          \
  do {                           \
    ob_no_parent_error(_obThis); \
    RT_ERROR;                    \
  } while (0)
#define INVALID_OBJECT_ERROR          \
  do {                                \
    ob_invalid_object_error(_obThis); \
    RT_ERROR;                         \
  } while (0)
INT ob_create_object(POB_THIS obThis, POB_DATA result, POB_GROUP group, UINT classId);
LONG ob_create_object_using(POB_THIS obThis, POB_DATA result, POB_RUNTIME_INST self, const TCHAR* className);
INT ob_destroy_rtinst(POB_THIS obThis, POB_RUNTIME_INST inst);
POB_RUNTIME_INST ot_convert_array_to_object(POB_THIS obThis, POB_ARRAY_INST array, UINT classId);
BOOL ob_is_rtinst_autoinstantiate(POB_THIS obThis, POB_RUNTIME_INST inst);
POB_RUNTIME_INST ob_copy_rtinst(POB_THIS obThis, POB_RUNTIME_INST inst);

/* Embedded SQL: the host variables lie in the routine's data nodes from a slot on. */
#define KXGEN_DB_TRANSACTION(name) INT name(POB_THIS obThis, POB_RUNTIME_INST transaction);
KXGEN_DB_TRANSACTION(rtdb_start)
KXGEN_DB_TRANSACTION(rtdb_commit)
KXGEN_DB_TRANSACTION(rtdb_rollback)
KXGEN_DB_TRANSACTION(rtdb_stop)
#define KXGEN_DB_STATEMENT(name) \
  INT name(POB_THIS obThis, ULONG statement, UINT numHosts, PVOID hosts, POB_RUNTIME_INST transaction);
KXGEN_DB_STATEMENT(rtdb_delete)
KXGEN_DB_STATEMENT(rtdb_update)
KXGEN_DB_STATEMENT(rtdb_insert)
KXGEN_DB_STATEMENT(rtdb_executedyn)
#define KXGEN_DB_CURSOR_STATEMENT(name)                                                                \
  INT name(POB_THIS obThis, ULONG statement, UINT numHosts, PVOID hosts, POB_RUNTIME_INST transaction, \
           PRTDB_STATEMENT cursor);
KXGEN_DB_CURSOR_STATEMENT(rtdb_fetch)
KXGEN_DB_CURSOR_STATEMENT(rtdb_opendyn)
KXGEN_DB_CURSOR_STATEMENT(rtdb_execdynproc)
KXGEN_DB_CURSOR_STATEMENT(rtdb_deletewithcurs)
KXGEN_DB_CURSOR_STATEMENT(rtdb_updatewithcurs)
INT rtdb_describe(POB_THIS obThis, POB_RUNTIME_INST statement, POB_RUNTIME_INST descriptor);
#define KXGEN_DB_DESCRIBED(name)                                                                        \
  INT name(POB_THIS obThis, ULONG statement, POB_RUNTIME_INST descriptor, POB_RUNTIME_INST transaction, \
           PRTDB_STATEMENT cursor);
KXGEN_DB_DESCRIBED(rtdb_execdynwithdesc)
KXGEN_DB_DESCRIBED(rtdb_fetchwithdesc)
KXGEN_DB_DESCRIBED(rtdb_opendynwithdesc)
INT rtdb_open(POB_THIS obThis, UINT numHosts, PVOID hosts, POB_RUNTIME_INST transaction, PRTDB_STATEMENT cursor);
INT rtdb_execute(POB_THIS obThis, UINT numHosts, PVOID hosts, POB_RUNTIME_INST transaction, PRTDB_STATEMENT cursor);
INT rtdb_updateblob(POB_THIS obThis, ULONG statement, UINT numHosts, PVOID hosts, POB_RUNTIME_INST transaction,
                    POB_DATA blob);
INT rtdb_close(POB_THIS obThis, POB_RUNTIME_INST transaction, PRTDB_STATEMENT cursor);
INT rtdb_executeimmed(POB_THIS obThis, LPTSTR text, POB_RUNTIME_INST transaction);
INT rtdb_prepare(POB_THIS obThis, POB_RUNTIME_INST statement, LPTSTR text, POB_RUNTIME_INST transaction);
#define KXGEN_DB_SELECT(name)                                                                              \
  INT name(POB_THIS obThis, ULONG statement, UINT numInputs, UINT numOutputs, PVOID inputs, PVOID outputs, \
           POB_RUNTIME_INST transaction);
KXGEN_DB_SELECT(rtdb_select)
KXGEN_DB_SELECT(rtdb_selectblob)
POB_GROUP otcg_embedded_group(POB_THIS obThis, POB_GROUP group, UINT classId);

/* Arrays: subscripts are zero-based offsets, ULONG_MAX one that failed its check. */
#ifndef ULONG_MAX
#define ULONG_MAX 0xFFFFFFFFUL
#endif
#define ob_set_class_hndl(handle, group, classId) \
  ((handle).group_hndl = (OB_GROUP_ID)(group), (handle).class_id = (USHORT)(classId))
void ob_array_bounds_error(POB_THIS obThis);
void ob_array_null_subscript_error(POB_THIS obThis);
#define ARRAY_BOUNDS_ERROR          \
  do {                              \
    ob_array_bounds_error(_obThis); \
    RT_ERROR;                       \
  } while (0)
#define ARRAY_NULL_SUBSCRIPT_ERROR          \
  do {                                      \
    ob_array_null_subscript_error(_obThis); \
    RT_ERROR;                               \
  } while (0)
POB_DATA ot_array_index(POB_THIS obThis, POB_ARRAY_INST array, ULONG index);
ULONG ob_array_num_items_unbounded(POB_THIS obThis, POB_ARRAY_INST array);
LONG ob_array_num_dimensions(POB_THIS obThis, POB_ARRAY_INST array);
OB_GROUP_ID ob_array_group_id(POB_THIS obThis, POB_ARRAY_INST array);
LONG ob_array_lower_bound(POB_THIS obThis, POB_ARRAY_INST array, LONG dimension);
LONG ob_array_upper_bound(POB_THIS obThis, POB_ARRAY_INST array, LONG dimension);
POB_ARRAY_INST ob_array_create_unbounded(POB_THIS obThis, OB_CLASS_HNDL handle, UINT elementType);
POB_ARRAY_INST ob_array_create_bounded(POB_THIS obThis, ULONG count, OB_CLASS_HNDL handle, UINT elementType,
                                       UINT dimensions, LONG* bounds);
void ob_array_grow_unbounded(POB_THIS obThis, POB_ARRAY_INST array, ULONG count, BOOL initialize);
POB_DATA ob_array_index_unbounded(POB_THIS obThis, POB_ARRAY_INST array, ULONG index);
POB_DATA ob_array_index_bounded(POB_THIS obThis, POB_ARRAY_INST array, LONG index);
void ot_init_data_node(POB_THIS obThis, POB_DATA data, UINT classWord, UINT elementType);
void ot_set_lvalue(POB_THIS obThis, OB_GROUP_ID group, POB_DATA to, POB_DATA from, BOOL isNull);
void ob_remove_array_data(POB_THIS obThis, POB_ARRAY_INST array, BOOL all);
#define KXGEN_TO_BOUNDED(name, from) \
  POB_ARRAY_INST name(POB_THIS obThis, from array, UINT elementType, ULONG upper, UINT dimensions, LONG* bounds, ...);
KXGEN_TO_BOUNDED(ot_convert_bounded_to_bounded, POB_ARRAY_INST)
KXGEN_TO_BOUNDED(ot_convert_unbounded_to_bounded, POB_ARRAY_INST)
KXGEN_TO_BOUNDED(ot_convert_any_to_bounded, POB_DATA)
POB_ARRAY_INST ot_convert_bounded_to_unbounded(POB_THIS obThis, POB_ARRAY_INST array, UINT elementType);
POB_ARRAY_INST ot_convert_unbounded_to_unbounded(POB_THIS obThis, POB_ARRAY_INST array, UINT elementType);
POB_ARRAY_INST ot_convert_any_to_unbounded(POB_THIS obThis, POB_DATA array, UINT elementType);

/* Fields of an instance, reached while a reference to it is held. */
void ob_insert_instance_ref(POB_THIS obThis, POB_RUNTIME_INST inst, POB_RUNTIME_INST* holder);
void ob_clear_instance_ref(POB_THIS obThis, POB_RUNTIME_INST* holder);
POB_DATA ob_instance_lv(POB_THIS obThis, POB_RUNTIME_INST inst, LONG field);
void ob_instance_fldupdate_refpkt(POB_THIS obThis, POB_DATA packet, POB_RUNTIME_INST inst, UINT field);

/* Shared and global variables: their data node, null when there is none. */
POB_DATA ob_shared_lv(POB_THIS obThis, POB_GROUP group, UINT variable);
POB_DATA ob_local_global_lv(POB_THIS obThis, POB_GROUP group, UINT variable);
POB_DATA ob_shared_global_lv(POB_THIS obThis, POB_GROUP group, UINT variable);
void ob_shared_refpkt(POB_THIS obThis, POB_DATA packet, POB_GROUP group, UINT variable);
void ob_local_global_refpkt(POB_THIS obThis, POB_DATA packet, POB_GROUP group, UINT variable);
void ob_shared_global_refpkt(POB_THIS obThis, POB_DATA packet, POB_GROUP group, UINT variable);
void ob_instance_flditemupdate_refpkt(POB_THIS obThis, POB_DATA packet, POB_RUNTIME_INST inst, OB_GROUP_ID group,
                                      LONG field, POB_DATA item, ULONG index);
void ot_create_bounded_chararray_from_string(POB_THIS obThis, const TCHAR* text, LONG* bounds, POB_DATA result);

/* A group's code: its currency, its routine and class tables and the function through
 * which the run time finds them. */
typedef void VOID;
typedef char* LPSTR;
typedef void* LPVOID;
typedef void* HANDLE;
typedef struct HINSTANCE__* HINSTANCE;
#define MAKEINTRESOURCE(id) ((LPTSTR)(size_t)(USHORT)(id))
#define DECLARE_GROUP_CURRENCY(group) extern POB_GROUP _kx_group_currency_##group
typedef struct VTAB_INFO {
  UINT routine;
  OB_FUNC_FUNC function;
} VTAB_INFO;
typedef struct VTAB_CLASS_INFO {
  UINT classId;
  UINT count;
  UINT reserved;
  LONG first;
  LONG end;
  BOOL shared;
} VTAB_CLASS_INFO;
typedef struct VTAB_GROUP_INFO {
  VTAB_INFO* routines;
  VTAB_CLASS_INFO* classes;
} VTAB_GROUP_INFO, *PVTAB_GROUP_INFO, **PPVTAB_GROUP_INFO;
void ob_enter_critical_section(POB_THIS obThis);
void ob_leave_critical_section(POB_THIS obThis);
void ob_set_group_currency(POB_THIS obThis, UINT group, OB_GROUP_ID* groupId);
#define SET_GROUP_CURRENCY(obThis, group, groupId) ob_set_group_currency((obThis), (group), (groupId))
TCHAR* kxstg_strchr(const TCHAR* text, TCHAR c);
INT FN_RunExecutable(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, INT show, LPTSTR icon, BOOL unicode);

/* Array locals: the definition the run time makes an array from. */
typedef struct OB_ARRAYDEF {
  USHORT flags; /* the dimension count in the low 14 bits */
  USHORT varinfo;
  LONG bounds[2]; /* a lower and an upper bound per dimension */
} OB_ARRAYDEF, *POB_ARRAYDEF;
void* malloc(size_t bytes);
void free(void* block);
POB_ARRAY_INST ob_init_array(POB_THIS obThis, POB_ARRAYDEF definition, POB_GROUP group, INT elementType,
                             BOOL initialize);

#endif
