// The nine entry points over a table of documents. Each call takes the table's lock for
// its whole run: the engine drives one document from one thread, and libharu is not made
// for more.
#include <map>
#include <memory>
#include <mutex>

#include "kxpdf/kxpdf.h"
#include "pdf_document_internal.h"

namespace {

// A function-local static is built on first use, so the lock exists even when a call arrives
// during static initialisation. The mutex is not recursive: code that holds it must not call
// another entry point.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<int, std::unique_ptr<kxpdf::PdfDocument>>& Documents() {
  static std::map<int, std::unique_ptr<kxpdf::PdfDocument>> documents;
  return documents;
}

int next_handle = 1;

// Call with the lock held. The pointer stays good until Release erases the entry; an unknown
// handle gives null.
kxpdf::PdfDocument* Find(int document) {
  auto it = Documents().find(document);
  return it == Documents().end() ? nullptr : it->second.get();
}

// Call with the lock held. A document that fails in Create uses up no handle and gives -1; handles
// in use are skipped, so with 1 and 2 live and next_handle at 1 the new one gets 3.
int NewDocument() {
  auto doc = std::make_unique<kxpdf::PdfDocument>();
  if (!doc->Create()) return -1;
  if (next_handle <= 0) next_handle = 1;
  while (Documents().count(next_handle)) ++next_handle;
  int handle = next_handle++;
  Documents()[handle] = std::move(doc);
  return handle;
}

}  // namespace

extern "C" {

void KXPDF_CALL CreateInstance(int* document) {
  if (!document) return;
  try {
    std::lock_guard<std::mutex> guard(Lock());
    *document = NewDocument();
  } catch (...) {
    *document = -1;
  }
}

int KXPDF_CALL SetPDFProperty(int document, const wchar_t* key, const wchar_t* value) {
  try {
    std::lock_guard<std::mutex> guard(Lock());
    kxpdf::PdfDocument* doc = Find(document);
    // An unknown handle gives -1, while an exception gives 0.
    return doc ? doc->SetProperty(key, value) : -1;
  } catch (...) {
    return 0;
  }
}

// The handle goes both in and out: a value that is not in the table makes a new document, and its
// handle replaces the caller's value.
int KXPDF_CALL EmfFile_SetParamEx(int* document, const wchar_t*, const wchar_t* pdfPath, int pageWidth, int pageHeight,
                                  int) {
  if (!document) return 0;
  try {
    std::lock_guard<std::mutex> guard(Lock());
    kxpdf::PdfDocument* doc = Find(*document);
    if (!doc) {
      int handle = NewDocument();
      if (handle < 0) return 0;
      *document = handle;
      doc = Find(handle);
    }
    // The caller's handle is already set here, so when Open fails on a new document, GetError and
    // Release can still reach it.
    return doc->Open(pdfPath, pageWidth, pageHeight);
  } catch (...) {
    return 0;
  }
}

int KXPDF_CALL EmfFile_SetParam(int* document, const wchar_t* temporaryMetafile, const wchar_t* pdfPath, int pageWidth,
                                int pageHeight) {
  // Forwards without taking the lock, since locking the mutex twice on one thread is not allowed.
  return EmfFile_SetParamEx(document, temporaryMetafile, pdfPath, pageWidth, pageHeight, 1);
}

int KXPDF_CALL EmfFile_SavePageEx(int document, HENHMETAFILE metafile, HDC dc) {
  try {
    std::lock_guard<std::mutex> guard(Lock());
    kxpdf::PdfDocument* doc = Find(document);
    return doc ? doc->AddPage(metafile, dc) : 0;
  } catch (...) {
    return 0;
  }
}

int KXPDF_CALL EmfFile_SavePage(int document, HENHMETAFILE metafile) {
  return EmfFile_SavePageEx(document, metafile, nullptr);
}

const void* KXPDF_CALL GetData(int* size, int document, const wchar_t* key) {
  if (!size) return nullptr;
  *size = 0;
  try {
    std::lock_guard<std::mutex> guard(Lock());
    kxpdf::PdfDocument* doc = Find(document);
    return doc ? doc->Data(key, *size) : nullptr;
  } catch (...) {
    *size = 0;
    return nullptr;
  }
}

void KXPDF_CALL Release(int document) {
  try {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Documents().find(document);
    // Releasing an unknown or already released handle does nothing.
    if (it == Documents().end()) return;
    // Saving comes first because erasing the entry destroys the document.
    it->second->SaveIfDue();
    Documents().erase(it);
  } catch (...) {
  }
}

const wchar_t* KXPDF_CALL GetError(int document) {
  try {
    std::lock_guard<std::mutex> guard(Lock());
    kxpdf::PdfDocument* doc = Find(document);
    return doc ? doc->Error() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
