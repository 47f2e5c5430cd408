// The PDF writer library (KXPDF170.dll) as the native PDF pages reach it: the binding
// of its nine entry points with the one document it holds for a save, and the session
// that sets the document's properties by key.
//
// The library is taken from the engine's own folder by its full path, never through the
// search path, so that no other module of that name can be made to stand in for it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxpdf/kxpdf.h"

class CNorrantPDFDllManageEx {
 public:
  // The library beside the engine; `libraryPath`, when given, names another file.
  explicit CNorrantPDFDllManageEx(const wchar_t* libraryPath = nullptr);
  virtual ~CNorrantPDFDllManageEx();
  CNorrantPDFDllManageEx(const CNorrantPDFDllManageEx&) = delete;
  CNorrantPDFDllManageEx& operator=(const CNorrantPDFDllManageEx&) = delete;

  // Loads the library once and binds what it exports; an entry point it lacks stays
  // null. Callers test the entry points, so this always answers true.
  bool Bind();
  // A document once the library can make one.
  void EnsureInstance();
  // Opens the document for pages: 1 when the library accepted, 0 otherwise; once
  // accepted, 1 at once.
  int SetParamEx(const wchar_t* temporaryMetafile, const wchar_t* pdfPath, int width, int height,
                 int includeCustomFonts);
  // Adds one page: 1 when the library stored it.
  int CallSavePageEx(HENHMETAFILE metafile, HDC dc);
  // The library's answer, or -1 without the entry point or a document.
  int SetProperty(const wchar_t* key, const wchar_t* value);
  // Data of the document by key (the library's), or null.
  const void* GetData(int* size, const wchar_t* key);
  // Releases the document and frees the library.
  void Unload();

  // Why the library could not do what was asked of it, for the report's error text: that
  // it is missing, that it lacks `entryPoint` (when given and not bound), else that it
  // failed, with its own text of the failure when it gives one.
  std::wstring FailureText(const char* entryPoint) const;

  int Document() const { return document_; }
  HMODULE Module() const { return module_; }

 private:
  FARPROC EntryPoint(const char* name) const;

  std::wstring path_;
  bool tried_ = false;
  HMODULE module_ = nullptr;
  KXPDF_EMF_SET_PARAM emfFileSetParam_ = nullptr;
  KXPDF_EMF_SAVE_PAGE emfFileSavePage_ = nullptr;
  KXPDF_RELEASE release_ = nullptr;
  KXPDF_GET_ERROR getError_ = nullptr;
  KXPDF_SET_PDF_PROPERTY setPdfProperty_ = nullptr;
  KXPDF_CREATE_INSTANCE createInstance_ = nullptr;
  KXPDF_EMF_SET_PARAM_EX emfFileSetParamEx_ = nullptr;
  KXPDF_EMF_SAVE_PAGE_EX emfFileSavePageEx_ = nullptr;
  KXPDF_GET_DATA getData_ = nullptr;
  int document_ = -1;
  int paramsSet_ = 0;
};

// The document's properties, set through a binding it does not own. Every operation
// does nothing (or fails) without one.
class GVPDFSession {
 public:
  explicit GVPDFSession(CNorrantPDFDllManageEx* manager = nullptr) : manager_(manager) {}
  void Attach(CNorrantPDFDllManageEx* manager) { manager_ = manager; }

  // The PDF standard's name for codes 1 to 5, else null.
  static const wchar_t* StandardName(int code);
  void SetStandard(int code);
  // Null texts: the title "Gridvale", the others empty.
  void SetDocumentInfo(const wchar_t* title, const wchar_t* author, const wchar_t* subject, const wchar_t* keywords);
  // 1 jpg, 2 png, 3 gif, any other bmp.
  void SetImageFormat(int code);
  // Each part only when given (a mask only when nonzero).
  void SetSecurity(const wchar_t* masterPassword, int32_t permissions, const wchar_t* userPassword);
  // The library keeps the finished PDF in memory.
  void RequestBuffer();
  // A copy of the PDF kept in memory (KcNew, the caller's): 0, -1 when there is none,
  // -2 when memory for the copy is lacking.
  int GetBuffer(void** block, int32_t* length);

 private:
  // Binds, makes the document and sets the property when it can.
  void Set(const wchar_t* key, const wchar_t* value);

  CNorrantPDFDllManageEx* manager_;
};
