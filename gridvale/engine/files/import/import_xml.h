// The XML import reader: the XML service's import engine parses the source and hands
// back, row by row, values that name their report column. The report's current XML
// import template (import.xml's useTemplate) maps elements and attributes to columns;
// without one the values of each row go to the importable columns in order. With
// import.xml's trace option the reader logs what it does.
#pragma once

#include "files/import/import_data.h"

#include <string>

struct IKcXmlImportEngine;
struct IKcXmlValueReader;
struct IKcXmlTrace;
struct IKcXmlError;
struct IKcXmlService;
struct KcXmlValue;
struct IKcString;
typedef struct KcList* KCLIST;

class GVImportDataXML final : public GVImportData {
 public:
  GVImportDataXML(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request);
  ~GVImportDataXML() override;

  int NextTargetColumn(int16_t* column) override;
  int Open() override;
  void Close() override;
  int NextLine() override;
  int ReadField(wchar_t** text) override;
  int BorrowField(const wchar_t** text, wchar_t** copy) override;
  int SkipColumns() override;
  int SkipToStartRow() override;

 private:
  int SetupMapping();
  // The use-template name (a pool text) or null when there is none; -12 in *result
  // when the named template is missing.
  int FindTemplate(IKcString** xml);
  // The report's export template (or the default one) when the data is an export of
  // it: 1 with the text in *xml, else 0.
  int FindExportTemplate(IKcString** xml);
  // The start of the source's text (file sources decoded by their byte-order mark or
  // bytes); empty when it cannot be read.
  std::wstring DataStart();
  static std::wstring PeekText(const std::string& bytes);
  // The name of the document element the text starts with, empty when there is none.
  static std::wstring RootElementName(const std::wstring& text);
  int MatchColumns();
  void ReportError(uint32_t message, IKcXmlError* error);
  void Trace(uint32_t message, ...);
  void FreeMapping();

  IKcXmlService* service_ = nullptr;
  IKcXmlImportEngine* engine_ = nullptr;
  IKcXmlValueReader* reader_ = nullptr;
  IKcXmlTrace* trace_ = nullptr;
  IKcString* templateXml_ = nullptr;
  KCLIST mapping_ = nullptr;
  const KcXmlValue* current_ = nullptr;
  int templateMode_ = 0;
  wchar_t* clipboard_ = nullptr;
};
