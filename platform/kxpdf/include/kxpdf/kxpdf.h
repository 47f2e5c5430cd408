// KXPDF170.dll: our PDF writer. The engine loads it by full path from its own folder and
// binds the nine entry points below by name; each page of a report arrives as an enhanced
// metafile whose records the module plays into the PDF.
//
// A document is a handle of 1 or more (CreateInstance); every entry point checks it, and
// one that names no live document fails without touching anything. No exception and no
// fault leaves the module: a failure is an answer (0, -1 or null) and GetError gives its
// text. Texts are wide and end in a zero.
//
// Page sizes are pixels of the device context handed in with each page (its LOGPIXELSX
// and LOGPIXELSY make them points; without a context the screen's). The metafile of a page
// covers (0, 0, width, height) in those pixels, as the engine's page renderer draws it.
//
// Lifecycle: CreateInstance, properties (SetPDFProperty), EmfFile_SetParamEx, pages
// (EmfFile_SavePageEx), then either GetData(..., "getpdfbuffer") for a PDF in memory or
// SetPDFProperty(..., "save", NULL) for the file, and Release. A file not yet written is
// written by Release (which cannot report a failure: call "save" first to learn of one).
// A page that fails leaves the document without a PDF: GetData and "save" fail from then
// on and Release writes nothing, so no half-drawn file is left behind.
#pragma once

#include <windows.h>

#define KXPDF_MODULE_NAME L"KXPDF170.dll"

#define KXPDF_CALL __stdcall

// Export names (GetProcAddress), in the order the engine's binding keeps them.
#define KXPDF_EXPORT_SET_PARAM "EmfFile_SetParam"
#define KXPDF_EXPORT_SAVE_PAGE "EmfFile_SavePage"
#define KXPDF_EXPORT_RELEASE "Release"
#define KXPDF_EXPORT_GET_ERROR "GetError"
#define KXPDF_EXPORT_SET_PDF_PROPERTY "SetPDFProperty"
#define KXPDF_EXPORT_CREATE_INSTANCE "CreateInstance"
#define KXPDF_EXPORT_SET_PARAM_EX "EmfFile_SetParamEx"
#define KXPDF_EXPORT_SAVE_PAGE_EX "EmfFile_SavePageEx"
#define KXPDF_EXPORT_GET_DATA "GetData"

// Sets *document to a new document's handle (1 or more), or to -1 when none can be made.
typedef void(KXPDF_CALL* KXPDF_CREATE_INSTANCE)(int* document);
// Sets one property of the document by key (compared without case); see the keys below.
// 1 = done, 0 = refused (unknown key, bad value, something the writer cannot do),
// -1 = no such document.
typedef int(KXPDF_CALL* KXPDF_SET_PDF_PROPERTY)(int document, const wchar_t* key, const wchar_t* value);
// Opens the document for pages: the PDF file's path (may be null or empty for a PDF
// wanted only in memory), the page size, and the custom-font flag (fonts are embedded
// whatever it says: the text needs them). When *document names no live document a new one
// is made and its handle stored there. The temporary metafile path is accepted for the
// engine's sake; pages are played from their handles and never written to disk.
// 1 = accepted, 0 = refused (bad size, no document, already open).
typedef int(KXPDF_CALL* KXPDF_EMF_SET_PARAM_EX)(int* document, const wchar_t* temporaryMetafile, const wchar_t* pdfPath,
                                                int pageWidth, int pageHeight, int includeCustomFonts);
// Adds one page: the metafile's records played into a new PDF page. The metafile stays
// the caller's. 1 = page stored, 0 = failure (GetError says why).
typedef int(KXPDF_CALL* KXPDF_EMF_SAVE_PAGE_EX)(int document, HENHMETAFILE metafile, HDC dc);
// Data the document holds, by key; the pointer stays the module's until Release and *size
// gets its byte count. Null (and *size 0) for an unknown key, no document or a failure.
typedef const void*(KXPDF_CALL* KXPDF_GET_DATA)(int* size, int document, const wchar_t* key);
// Writes the file when it is due and not yet written, then frees the document.
typedef void(KXPDF_CALL* KXPDF_RELEASE)(int document);
// The text of the document's last failure ("" when none, null for no such document);
// valid until the next call on the document.
typedef const wchar_t*(KXPDF_CALL* KXPDF_GET_ERROR)(int document);
// The older forms: EmfFile_SetParamEx without the custom-font flag, and
// EmfFile_SavePageEx with the screen's context.
typedef int(KXPDF_CALL* KXPDF_EMF_SET_PARAM)(int* document, const wchar_t* temporaryMetafile, const wchar_t* pdfPath,
                                             int pageWidth, int pageHeight);
typedef int(KXPDF_CALL* KXPDF_EMF_SAVE_PAGE)(int document, HENHMETAFILE metafile);

// Property keys (SetPDFProperty) and their values.
// "PDFA-1a" or "PDFA-1b": the PDF/A-1 identification, metadata and sRGB output intent
// (the PDF/A-3 forms answer 0). A document with passwords or permissions is encrypted,
// which PDF/A forbids, and then claims no standard.
#define KXPDF_KEY_STANDARD L"PDFStandard"
#define KXPDF_KEY_TITLE L"Title"
#define KXPDF_KEY_AUTHOR L"Author"
#define KXPDF_KEY_SUBJECT L"Subject"
#define KXPDF_KEY_KEYWORDS L"keywords"
#define KXPDF_KEY_CREATOR L"Creator"
// "jpg" makes opaque pictures JPEG; "png", "gif" and "bmp" keep pictures without loss.
#define KXPDF_KEY_IMAGE_FORMAT L"imageformat"
#define KXPDF_KEY_MASTER_PASSWORD L"masterpassword"
#define KXPDF_KEY_USER_PASSWORD L"userpassword"
// Decimal mask of what the reader may not do: 1 print, 2 print in high quality, 4 modify,
// 8 assemble, 16 annotate, 32 fill forms, 64 copy, 128 extract for accessibility,
// 256 leave the metadata unencrypted (which the writer cannot: 0).
#define KXPDF_KEY_PERMISSIONS L"permissions"
#define KXPDF_KEY_BUFFER L"getpdfbuffer"  // keep the PDF in memory; also GetData's key
#define KXPDF_KEY_SAVE L"save"            // write the file now (value null)
