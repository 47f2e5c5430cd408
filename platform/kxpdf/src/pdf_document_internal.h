// One PDF document behind a handle of KXPDF170.dll: its libharu document, the properties
// the engine sets by key, the pages played from metafiles, and the finished bytes.
#pragma once

#include <windows.h>

#include <hpdf.h>

#include <string>
#include <vector>

#include "emf_player_internal.h"

namespace kxpdf {

class PdfDocument {
 public:
  PdfDocument() = default;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  ~PdfDocument();

  bool Create();
  int SetProperty(const wchar_t* key, const wchar_t* value);
  int Open(const wchar_t* pdfPath, int width, int height);
  int AddPage(HENHMETAFILE metafile, HDC dc);
  const void* Data(const wchar_t* key, int& size);
  // Writes the file when one is due and not written yet; 1 written (or none due), 0 failed.
  int SaveFile();
  // The file's writing at release, when the engine did not ask for it.
  void SaveIfDue();
  const wchar_t* Error() const { return error_.c_str(); }

  // libharu's error handler lands here.
  void OnLibraryError(HPDF_STATUS error, HPDF_STATUS detail);

 private:
  bool Finish();
  bool ApplySecurity();
  void ApplyInfo(bool forXml);
  void AddOutputIntent();
  bool Fail(const std::wstring& text);

  HPDF_Doc pdf_ = nullptr;
  DocumentResources resources_;
  std::wstring error_;
  HPDF_STATUS libraryError_ = 0;
  HPDF_STATUS libraryDetail_ = 0;

  bool open_ = false;
  std::wstring path_;
  int width_ = 0;
  int height_ = 0;
  int pages_ = 0;
  bool brokenPage_ = false;

  std::wstring title_, author_, subject_, keywords_, creator_;
  int standard_ = 0;  // 1 PDF/A-1a, 2 PDF/A-1b
  std::string masterPassword_, userPassword_;
  int restrictions_ = 0;

  bool finished_ = false;  // bytes_ holds the whole PDF
  bool fileWritten_ = false;
  std::vector<unsigned char> bytes_;
};

}  // namespace kxpdf
