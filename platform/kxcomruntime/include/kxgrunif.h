// kxcomruntime: the run-time objects a component server drives: the session over the server's
// Korlang libraries, the instances of its objects, the arguments of a method call and the
// exception a call may raise. Reference counting and answers as in kxgtypif.h.
//
// A session's libraries are files of libraries or programs carrying one (a server's own DLL):
// an object's declarations (ancestor, instance variables with their initial values, routines
// with their arguments) are read from its source entry there. No p-code runs in this
// run-time: an instance keeps its class's instance variables for GetProperty and SetProperty,
// and DoMethod checks the routine and its argument count, logs the call and answers from a
// script:
//   KX_COMRT_LOG     a file that gets one line per call: "call CLASS.NAME ARG..." (the
//                    object's and the routine's names as the source spells them, each
//                    argument's display text, kxgtypif.h), in UTF-8.
//   KX_COMRT_SCRIPT  a file of lines "return.NAME=V" (the return value), "ref.NAME.N=V"
//                    (by-reference argument N, from 1, after the call) and
//                    "fail.NAME=0xHRESULT" (the call fails with that code and raises an
//                    exception of it); NAME is the routine's name in any case, V a display
//                    text of the value's type.
// A function without a "return." line answers its type's default (0, false, "", ...).
#ifndef KXGRUNIF_H
#define KXGRUNIF_H

#ifndef KXGTYPIF_H
#include "kxgtypif.h"
#endif

#ifdef __cplusplus

struct KXIInstance;

// A session: the libraries a server's objects come from and the application they run in.
struct KXISession : public IUnknown {
  virtual KXRESULT __stdcall GetLibraryList(KXIString** list) = 0;     // 3 (paths joined by ";")
  virtual KXRESULT __stdcall GetAppName(KXIString** name) = 0;         // 4 ("" for none)
  virtual KXRESULT __stdcall GetLibraryType(KXLibraryType* type) = 0;  // 5
};

// An argument of a method call: a value and how it is passed.
struct KXIArgument : public IUnknown {
  virtual KXRESULT __stdcall GetValue(KXIValue** value) = 0;                          // 3
  virtual KXRESULT __stdcall GetCallConvention(KXArgCallConvention* convention) = 0;  // 4
};

// What a failing call raised: its code and message.
struct KXIException : public IUnknown {
  virtual KXRESULT __stdcall GetCode(KXRESULT* code) = 0;           // 3
  virtual KXRESULT __stdcall GetDescription(KXIString** text) = 0;  // 4
};

// An instance of a Korlang object.
struct KXIInstance : public IUnknown {
  virtual KXRESULT __stdcall GetSession(KXISession** session) = 0;  // 3
  virtual KXRESULT __stdcall GetObjectName(KXIString** name) = 0;   // 4
  // 5, 6: an instance variable by name (any case): a copy of its value, or the value given
  // converted to the variable's type. KXCOM_ERR_NO_SUCH_PROPERTY for another name.
  virtual KXRESULT __stdcall GetProperty(KXIString* name, KXIValue** value) = 0;
  virtual KXRESULT __stdcall SetProperty(KXIString* name, KXIValue* value) = 0;
  virtual KXRESULT __stdcall PreDoMethod(void) = 0;  // 7 (nesting count up)
  // 8: calls the routine NAME with `count` arguments. KXCOM_ERR_NO_SUCH_METHOD when the class
  // has no public routine of that name taking that many arguments; a by-reference argument's
  // value is changed in place; `result` gets the return value (null for a subroutine),
  // `exception` the exception of a failing call and `badIndex` the index of the argument that
  // did not fit (-1 for none).
  virtual KXRESULT __stdcall DoMethod(KXIString* name, KXIArgument** arguments, KXINDEX count, KXIValue** result,
                                      KXIException** exception, KXINDEX* badIndex) = 0;
  virtual KXRESULT __stdcall PostDoMethod(void) = 0;  // 9 (nesting count down)
};

extern "C" {
#endif  // __cplusplus

// A session over the library list (paths separated by ";", each a library file or a program
// carrying a library); the application name may be null. KXCOM_ERR_BAD_ARGUMENT for no list.
KXWINAPI(KXRESULT, CreateKXISessionEx)
(struct KXIString* appName, struct KXIString* libraryList, KXLibraryType libraryType, void* reserved,
 struct KXISession** out);
// A null value of `type` for the session (which may be null).
KXWINAPI(KXRESULT, CreateKXIValue)(KXValueType type, struct KXISession* session, struct KXIValue** out);
// An argument over `value` (held with a reference).
KXWINAPI(KXRESULT, CreateKXIArgument)(struct KXIValue* value, KXArgCallConvention convention, struct KXIArgument** out);
// An instance of the object `name` of the session's libraries (the first library holding it),
// its instance variables set to their initial values. KXCOM_ERR_CLASS_NOT_FOUND when no library
// holds it.
KXWINAPI(KXRESULT, CreateKXIInstanceByName)
(struct KXIString* name, struct KXISession* session, struct KXIInstance** out);
// An exception with a code and a message (null: none).
KXWINAPI(KXRESULT, CreateKXIException)(KXRESULT code, const KXCHAR* message, struct KXIException** out);

#ifdef __cplusplus
}
#endif

#endif  // KXGRUNIF_H
