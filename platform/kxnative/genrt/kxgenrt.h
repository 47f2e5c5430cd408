/* kxgenrt.h: the run-time declarations generated C is compiled against: the value records,
 * the macros a generated routine's prologue, body and epilogue use, and the run-time
 * functions its statements call. Self-contained C99: it needs no system header (the
 * compiler's own stddef.h gives wchar_t), and the calling convention is the Windows one
 * only where there is one. */
#ifndef KXGENRT_H
#define KXGENRT_H

#include <stddef.h>

#ifdef _WIN32
#define KXWINAPI __stdcall
#else
#define KXWINAPI
#endif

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
  INT error_pending;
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
typedef INT(KXWINAPI* OB_FUNC_FUNC)(POB_THIS obThis, UINT numArgs);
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

#endif
