// The PDF save as a host reaches it: the PDF in memory (gvSavePDFToBuffer), the PDF
// page size (semantic slot 102) and the export message a failed save leaves (slot 79).
// `--save-as 19 PATH` (ops_html.cpp) saves the PDF file.
#include <windows.h>

#include <stdint.h>

#include <string>

#include "session.h"

namespace gvtool {
namespace {

constexpr int32_t kPdfType = 19;

// --pdf-buffer PATH: the PDF saved in memory and written to PATH; its length, or the
// negative result (nothing written).
void PdfBuffer(Session& session, const std::vector<std::wstring>& args) {
  auto save = g_engine->Export<GV_PFN_gvSavePDFToBuffer>("gvSavePDFToBuffer");
  auto release = g_engine->Export<GV_PFN_gvFreePDFBuffer>("gvFreePDFBuffer");
  if (!save || !release) {
    Print(L"! the engine has no PDF buffer");
    return;
  }
  session.EnsureData();
  void* block = nullptr;
  int32_t length = 0;
  const int32_t result = save(session.instance(), &block, &length);
  if (result != 1 || !block) {
    Print(Number(result));
    return;
  }
  bool written = false;
  HANDLE file = CreateFileW(args[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD done = 0;
    written = WriteFile(file, block, static_cast<DWORD>(length), &done, nullptr) && done == static_cast<DWORD>(length);
    written = CloseHandle(file) && written;
  }
  release(block);
  Print(written ? Number(length) : L"! cannot write " + args[0]);
}

// --pdf-page-size: the status, the width and the height in points, tab-separated.
void PdfPageSize(Session& session, const std::vector<std::wstring>&) {
  int32_t width = 0, height = 0, status = 0;
  SEM(GetPDFPageSize, session.instance(), kPdfType, 0, &width, &height, &status);
  Print(Number(status) + L"\t" + Number(width) + L"\t" + Number(height));
}

// --export-message: the message the last PDF or XML export left (empty when none).
void ExportMessage(Session& session, const std::vector<std::wstring>&) {
  wchar_t* text = nullptr;
  SEM(GetExportMessage, session.instance(), &text);
  Print(text ? TakeText(session.instance(), text) : std::wstring());
}

const ToolOperation kOperations[] = {
    {L"--pdf-buffer", 1, 0, PdfBuffer,
     "--pdf-buffer PATH      saves the PDF in memory and writes it to PATH: its length, or the negative result"},
    {L"--pdf-page-size", 0, 0, PdfPageSize,
     "--pdf-page-size        the PDF page size query: status, width and height in points"},
    {L"--export-message", 0, 0, ExportMessage, "--export-message       the message the last PDF or XML export left"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
