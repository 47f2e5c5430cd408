// The generator framework's interfaces between the IDE and a generator plug-in: the
// generator's own (KXIGenerator and its successors, its description, its run and message
// interfaces) and the IDE's (the host and the stream over the project entry). Every
// interface derives from KXIUnknown; operations answer 0 or KX_GEN_FAIL unless said.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxruntime/rt_generator.h"

#ifdef __cplusplus

#define KX_GENERATOR_GUID(a, b, c, d0, d1, d2, d3, d4, d5, d6, d7) \
  {                                                                \
    a, b, c, { d0, d1, d2, d3, d4, d5, d6, d7 }                    \
  }
inline constexpr GUID IID_KXIGenerator =
    KX_GENERATOR_GUID(0x08851B45, 0x9A48, 0x11D0, 0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5);
inline constexpr GUID IID_KXIGenerator2 =
    KX_GENERATOR_GUID(0xE3B03FAF, 0x7291, 0x11D2, 0xBF, 0xA3, 0x00, 0xC0, 0x4F, 0x79, 0x50, 0x06);
inline constexpr GUID IID_KXIGenerator3 =
    KX_GENERATOR_GUID(0x704C313A, 0x5817, 0x40AD, 0x8D, 0x30, 0xE3, 0x79, 0x2A, 0x5A, 0xA8, 0xD4);
inline constexpr GUID IID_KXIGenerator4 =
    KX_GENERATOR_GUID(0xB3D0E766, 0xEDB5, 0x44CA, 0x82, 0x67, 0xF4, 0x87, 0x84, 0x8B, 0xC2, 0x24);
inline constexpr GUID IID_KXIGeneratorDef =
    KX_GENERATOR_GUID(0x08851B46, 0x9A48, 0x11D0, 0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5);
inline constexpr GUID IID_KXIGeneratorRunProject =
    KX_GENERATOR_GUID(0xB97C07C0, 0x0B07, 0x4AA5, 0x99, 0x48, 0x67, 0x76, 0x08, 0x53, 0xB6, 0xCA);
inline constexpr GUID IID_KXIGeneratorUI =
    KX_GENERATOR_GUID(0x7C5E1430, 0x9BB0, 0x11D0, 0xAE, 0xD5, 0x00, 0xA0, 0xD1, 0x03, 0xF6, 0xBC);
inline constexpr GUID IID_KXIGeneratorMessage =
    KX_GENERATOR_GUID(0xF2D26FED, 0xD2B5, 0x4213, 0x98, 0x5B, 0xA8, 0x27, 0x5D, 0x1D, 0x68, 0xBC);
inline constexpr GUID IID_KXIGeneratorHost =
    KX_GENERATOR_GUID(0x08851B41, 0x9A48, 0x11D0, 0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5);
inline constexpr GUID IID_KXIGeneratorHost2 =
    KX_GENERATOR_GUID(0x9D7D8397, 0x69CE, 0x11D2, 0xBF, 0x98, 0x00, 0xC0, 0x4F, 0x79, 0x50, 0x06);
inline constexpr GUID IID_KXIGeneratorHost3 =
    KX_GENERATOR_GUID(0x170FD1B0, 0x7A6E, 0x11D3, 0x81, 0x9F, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59);
// The stream's own id, which its interface query answers besides KXIUnknown.
inline constexpr GUID IID_KXIGeneratorPersist =
    KX_GENERATOR_GUID(0x08851B42, 0x9A48, 0x11D0, 0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5);
#undef KX_GENERATOR_GUID

struct KXIGeneratorHost;

// The stream over the generator's part of a project entry; positions in bytes.
struct KXIGeneratorPersist : KXIUnknown {
  virtual HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) = 0;          // 3
  virtual HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) = 0;  // 4
  virtual HRESULT __stdcall Seek(int32_t offset, uint32_t origin, uint32_t* position) = 0;   // 5
  virtual HRESULT __stdcall GetSize(uint32_t* size) = 0;                                     // 6
  virtual HRESULT __stdcall GetName(KXIString** name) = 0;                                   // 7
};

// Slots 11-16 and 18-21 belong to the generators' own protocols; the IDE's builder does
// not call them.
struct KXIGenerator : KXIUnknown {
  virtual HRESULT __stdcall NewProject() = 0;                                           // 3
  virtual HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) = 0;               // 4
  virtual HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) = 0;               // 5
  virtual HRESULT __stdcall IsModified(int* modified) = 0;                              // 6
  virtual HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) = 0;  // 7
  virtual HRESULT __stdcall Build() = 0;                                                // 8
  virtual HRESULT __stdcall GetStatusText(KXIString** text) = 0;                        // 9
  virtual HRESULT __stdcall GetProjectStatus(int* status) = 0;                          // 10
  virtual HRESULT __stdcall Reserved11() = 0;                                           // 11
  virtual HRESULT __stdcall Reserved12(void* argument) = 0;                             // 12
  virtual HRESULT __stdcall Reserved13(int* value) = 0;                                 // 13
  virtual HRESULT __stdcall Reserved14(void* argument, int* value) = 0;                 // 14
  virtual HRESULT __stdcall Reserved15(int* value) = 0;                                 // 15
  virtual HRESULT __stdcall Reserved16(int* value) = 0;                                 // 16
  virtual HRESULT __stdcall SetHost(KXIGeneratorHost* host) = 0;                        // 17
  virtual HRESULT __stdcall Reserved18(int* value) = 0;                                 // 18
  virtual HRESULT __stdcall Reserved19(int* value) = 0;                                 // 19
  virtual HRESULT __stdcall Reserved20(void* argument) = 0;                             // 20
  virtual HRESULT __stdcall Reserved21(int* value) = 0;                                 // 21
  virtual HRESULT __stdcall IsImplementingInterface(int* implementing) = 0;             // 22
};

struct KXIGenerator2 : KXIGenerator {
  // 23: the generator's value of the override, null when it has none.
  virtual HRESULT __stdcall GetBuildOverride(KXIString* name, KXIString** value) = 0;
  virtual HRESULT __stdcall SetBuildOverride(KXIString* name, KXIString* value) = 0;  // 24
  // 25: the messages collected by the last build, with a reference.
  virtual HRESULT __stdcall GetMessages(KXIStringList** messages) = 0;
};

struct KXIGenerator3 : KXIUnknown {
  virtual HRESULT __stdcall SetClassID(GUID clsid) = 0;  // 3 (four 32-bit words by value)
};

// The host's call after the server profiles may have changed: the generator refreshes
// its project from its profile and has open pages reload their profile lists.
struct KXIGenerator4 : KXIUnknown {
  virtual HRESULT __stdcall RefreshServerSettings() = 0;  // 3
};

struct KXIGeneratorDef : KXIUnknown {
  virtual HRESULT __stdcall GetClassID(GUID* clsid) = 0;           // 3
  virtual HRESULT __stdcall GetShortName(KXIString** name) = 0;    // 4
  virtual HRESULT __stdcall GetDescription(KXIString** text) = 0;  // 5
  virtual HRESULT __stdcall GetIcon(HICON** icon) = 0;             // 6
};

struct KXIGeneratorRunProject : KXIUnknown {
  virtual HRESULT __stdcall Run() = 0;                      // 3
  virtual HRESULT __stdcall Debug() = 0;                    // 4
  virtual HRESULT __stdcall RunThird() = 0;                 // 5
  virtual HRESULT __stdcall GetRunFlag(uint8_t* flag) = 0;  // 6
};

// The generator's property pages inside the project painter and their own section of the
// project entry. Slots 5, 6, 7, 9, 12 and 14 belong to the generators' own protocols.
struct KXIGeneratorUI : KXIUnknown {
  virtual HRESULT __stdcall CreatePages(int defer, HWND parent) = 0;                    // 3
  virtual HRESULT __stdcall ResizePages() = 0;                                          // 4
  virtual HRESULT __stdcall Reserved5(void* first, void* second) = 0;                   // 5
  virtual HRESULT __stdcall Reserved6() = 0;                                            // 6
  virtual HRESULT __stdcall Notify(void* argument) = 0;                                 // 7
  virtual HRESULT __stdcall Reserved8(int* value) = 0;                                  // 8
  virtual HRESULT __stdcall Reserved9() = 0;                                            // 9
  virtual HRESULT __stdcall SaveUI(KXIGeneratorPersist* stream) = 0;                    // 10
  virtual HRESULT __stdcall LoadUI(KXIGeneratorPersist* stream) = 0;                    // 11
  virtual HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value,  // 12
                                       void* f) = 0;
  virtual HRESULT __stdcall IsPagesModified(int* modified) = 0;   // 13
  virtual HRESULT __stdcall Reserved14() = 0;                     // 14
  virtual HRESULT __stdcall SetChangeSink(KXIUnknown* sink) = 0;  // 15
  virtual HRESULT __stdcall Apply() = 0;                          // 16
};

struct KXIGeneratorMessage : KXIUnknown {
  virtual HRESULT __stdcall GetMessages(KXIStringList** messages) = 0;  // 3
  virtual HRESULT __stdcall ShowMessages() = 0;                         // 4: in the IDE itself
};

// The IDE's side; KXIGeneratorHost2 adds GetHostName, KXIGeneratorHost3 the output lines.
struct KXIGeneratorHost : KXIUnknown {
  virtual HRESULT __stdcall EndBuild() = 0;                                                    // 3
  virtual HRESULT __stdcall BeginBuild(KXIUnknown* generator) = 0;                             // 4
  virtual HRESULT __stdcall ShowGeneratorStatus(KXIUnknown* generator) = 0;                    // 5
  virtual HRESULT __stdcall ShowStatus(KXIString* text) = 0;                                   // 6
  virtual HRESULT __stdcall IsCancelled(int* cancelled) = 0;                                   // 7
  virtual HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) = 0;                       // 8
  virtual HRESULT __stdcall GetHostName(KXIString** name) = 0;                                 // 9
  virtual HRESULT __stdcall WriteOutput(KXIString* text) = 0;                                  // 10
  virtual HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* navigation) = 0;  // 11
};

#endif
