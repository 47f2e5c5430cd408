// The run-time's side of the generator family: the objects generators and the development
// core hand each other. Interfaces derive from KXIUnknown (QueryInterface, AddRef,
// Release) and are told apart by interface ids; every operation answers 0 for success and
// KX_GEN_FAIL for every failure. Texts travel as string objects (KXIString), lists of
// them as string lists (KXIStringList). Reference counts start at 1 when a factory hands
// an object out.
#pragma once

#include <windows.h>

#include "kxruntime/rt_base.h"

#define KX_GEN_FAIL ((HRESULT)0x80043C00L)

#ifdef __cplusplus

// {70E5D401-94BA-11D0-98A8-00805F8A0DA5}
inline constexpr GUID IID_KXIUnknown = {0x70E5D401, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B31-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIString = {0x08851B31, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B32-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIStringList = {
    0x08851B32, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// Slots 0-2.
struct KXIUnknown {
  virtual HRESULT __stdcall QueryInterface(const GUID& iid, void** object) = 0;  // 0
  virtual ULONG __stdcall AddRef() = 0;                                          // 1
  virtual ULONG __stdcall Release() = 0;                                         // 2
};

// A text. The text GetText gives stays valid until the object changes or goes.
struct KXIString : KXIUnknown {
  virtual HRESULT __stdcall GetText(const wchar_t** text) = 0;          // 3
  virtual HRESULT __stdcall GetLength(uint32_t* length) = 0;            // 4
  virtual HRESULT __stdcall SetText(const wchar_t* text) = 0;           // 5 (null: empty)
  virtual HRESULT __stdcall Append(const wchar_t* text) = 0;            // 6
  virtual HRESULT __stdcall Clone(KXIString** copy) = 0;                // 7
  virtual HRESULT __stdcall Find(const wchar_t* part, int* index) = 0;  // 8 (-1 when absent)
  virtual HRESULT __stdcall IsEmpty(int* empty) = 0;                    // 9
  // Case-insensitive (10) and exact (11) comparison: *result <0, 0 or >0.
  virtual HRESULT __stdcall CompareNoCase(KXIString* other, int* result) = 0;  // 10
  virtual HRESULT __stdcall Compare(KXIString* other, int* result) = 0;        // 11
};

// A list of string objects, each held with a reference.
struct KXIStringList : KXIUnknown {
  virtual HRESULT __stdcall Add(KXIString* text) = 0;                     // 3 (one more reference)
  virtual HRESULT __stdcall GetCount(uint32_t* count) = 0;                // 4
  virtual HRESULT __stdcall GetAt(uint32_t index, KXIString** text) = 0;  // 5 (one more reference)
};

// {08851B44-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIGeneratorFactory = {
    0x08851B44, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B47-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIGeneratorRegistry = {
    0x08851B47, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B30-9A48-11D0-98B6-00805F8A0DA5}: what the session's class model answers.
inline constexpr GUID IID_KXIClassLookup = {
    0x08851B30, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B34-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIClassDef = {0x08851B34, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// What a generator module's exported CreateKXIGeneratorFactory hands out.
struct KXIGeneratorFactory : KXIUnknown {
  virtual HRESULT __stdcall CreateGenerator(KXIUnknown** generator) = 0;  // 3
  virtual HRESULT __stdcall LockServer(int lock) = 0;                     // 4
};

// The generator classes known to the run-time: a class id and the module (a DLL path)
// that makes its generators, kept per user under "Generators\{CLSID}" of the run-time's
// registry root (value "Module", and "Flags" as a number).
struct KXIGeneratorRegistry : KXIUnknown {
  virtual HRESULT __stdcall Register(const GUID& clsid, uint32_t flags, KXIString* module) = 0;  // 3
  virtual HRESULT __stdcall Unregister(const GUID& clsid) = 0;                                   // 4
  virtual HRESULT __stdcall GetModule(const GUID& clsid, KXIString** module) = 0;                // 5
  // 6: loads the class's module (kept loaded), asks its factory for a generator and hands
  // it out with one reference.
  virtual HRESULT __stdcall CreateGenerator(const GUID& clsid, KXIUnknown** generator) = 0;
};

// A class of the session's libraries (rt_reflection.h): slot 3 the object's name, 4 the
// library it is in, then the reflection of its type.
struct KXIClassDef;

// {08851B38-9A48-11D0-98B6-00805F8A0DA5}: the run-time session of a host or application.
inline constexpr GUID IID_KXISessionSite = {
    0x08851B38, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// The host's run-time session.
struct KXISessionSite : KXIUnknown {
  virtual HRESULT __stdcall GetContext(void** context) = 0;       // 3 (the host's own record)
  virtual HRESULT __stdcall GetSession(RtSession** session) = 0;  // 4
};

// The application object of a session (RtGetClassModel). Classes are looked up by name (any
// case) through the session's library list in order: the first library holding an object
// entry (of the eleven kinds) or a source entry (".sr" and a letter, the project entry ".srj"
// aside) of that name. It also answers IID_KXISessionSite: GetSession gives its session,
// GetContext the same record as slot 9.
struct KXIClassLookup : KXIUnknown {
  virtual HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) = 0;  // 3
  // 4: the same lookup; a name that is not found answers KX_GEN_FAIL with a null definition.
  virtual HRESULT __stdcall GetClassDefinition(KXIString* name, KXIClassDef** definition) = 0;
  virtual HRESULT __stdcall Reserved5() = 0;  // 5-7: KX_GEN_FAIL
  virtual HRESULT __stdcall Reserved6() = 0;
  virtual HRESULT __stdcall Reserved7() = 0;
  // 8: the library list as one text, the paths joined by ";" (empty for no list).
  virtual HRESULT __stdcall GetLibraryList(KXIString** list) = 0;
  // 9: the application record: the session itself, whose compiler slot holds the
  // application's compiler context (RtGetSessionCompiler) and whose pool the library calls
  // take (RtSessionPool).
  virtual HRESULT __stdcall GetApplicationRecord(RtSession** record) = 0;
};

#else
typedef struct KXIString KXIString;
typedef struct KXIStringList KXIStringList;
typedef struct KXIGeneratorRegistry KXIGeneratorRegistry;
typedef struct KXIUnknown KXIUnknown;
typedef struct KXISessionSite KXISessionSite;
#endif

// A new string object of the text (null: empty), handed out with one reference. 0, or
// KX_GEN_FAIL with a null out value for a null out pointer or when memory runs out.
RTAPI HRESULT CreateKXIString(const wchar_t* text, KXIString** out);
// The same from the first `length` units of `text`, or fewer when a zero comes first (null:
// empty): no terminated copy of a part of a text is needed.
RTAPI HRESULT CreateKXIStringN(const wchar_t* text, uint32_t length, KXIString** out);
// A new empty string list with one reference; as CreateKXIString.
RTAPI HRESULT CreateKXIStringList(KXIStringList** out);

// Nonzero when the compiled object of the library entry ("NAME.win", "NAME.udo", ...) is
// of the class named: its own class or one of its ancestors (the built-in system types
// included, such as "NonVisualObject", "Window" or "Application") has that name, compared
// without regard to case. The object is loaded from its source entry when the session has
// not compiled it, after the classes of the library list its source names that are not
// loaded yet (its ancestor, wherever the library lists it). 0 for an entry of another kind,
// one that cannot be loaded, or null arguments.
RTAPI int RtEntryIsOfClass(RtSession* session, const wchar_t* library, const wchar_t* className, const wchar_t* entry);

// The generator registry (one reference), exported by name and as ordinal 2212: 0, or
// KX_GEN_FAIL with a null out value. Its answers: Register 0 or KX_GEN_FAIL (a null module
// or an unwritable key); Unregister 0 also for a class that was not registered; GetModule
// and CreateGenerator KX_GEN_FAIL with a null out value for an unknown class, a module that
// does not load, one without CreateKXIGeneratorFactory, or a factory that makes nothing.
RTAPI HRESULT CreateKXIGeneratorRegistry(KXIGeneratorRegistry** out);
// The key below HKEY_CURRENT_USER under which the registry keeps "Generators"; null or
// empty restores the product's key "Software\\Talvern\\Korvexstudio\\17.0".
RTAPI void RtSetRegistryRoot(const wchar_t* key);
RTAPI const wchar_t* RtGetRegistryRoot(void);
// The session's class model, its application object, with one reference (it answers
// IID_KXIClassLookup and IID_KXISessionSite): 0, or
// KX_GEN_FAIL with a null out value without a session.
RTAPI HRESULT RtGetClassModel(RtSession* session, KXIUnknown** model);

// The reflection objects, KXIClassDef among them.
#include "kxruntime/rt_reflection.h"
