// The XHTML generation arguments: the web generation arguments refined for an XHTML page.
// They say which companion files the page refers to (style sheets, XML data, XSLT style
// sheet, control and row scripts), where each is published (publish path plus file name)
// and under which URL the page finds it (resource base plus file name), number the files
// of each run from the report's serial base, and own the XML service and the element
// writer of the run.
#pragma once

#include <stdint.h>

#include <string>

#include "html/web_gen_args.h"
#include "kxcommon/kc_xml.h"

class GVXHTML10;
class GVXHTMLTemplateParser;
struct GVXHTMLClassTable;

// What one report keeps between its XHTML generations (in its xhtmlgen settings record).
struct GVXHTMLGenState {
  int32_t serialBase;       // 0: none yet
  int32_t generationCount;  // runs after the first with this base
  int32_t clientTransform;  // the client transforms the data itself
  int32_t restyle;          // the style files are written again on the next run
  int32_t treeReset;
};

// The report's state, made when missing (null without an instance or memory).
GVXHTMLGenState* gvXHTMLGenState(GVInstance* instance);

// The options of one generation run.
struct GVXHTMLRunOptions {
  int xslMode = 0;
  int secondPass = 0;
  int documentsOnly = 0;
  int nested = 0;
  const wchar_t* parentFormName = nullptr;
  IKcXmlDocument* cssDocument = nullptr;  // a parent page's, shared with its class table
  GVXHTMLClassTable* classTable = nullptr;
  const wchar_t* scriptPublishPath = nullptr;  // override the jsgen settings when given
  const wchar_t* scriptResourceBase = nullptr;
  int32_t nestedRowOffset = 0;
  int templateRow = 0;  // the last primary row is the client's template for new rows
};

class GVXHTMLGenArgs : public GVWebGenArgs {
 public:
  GVXHTMLGenArgs(GVInstance* instance, const GVXHTMLRunOptions& options);
  ~GVXHTMLGenArgs() override;

  void SniffInternetExplorer(const wchar_t* rest) override;
  void SniffNetscape(const wchar_t* mozillaVersion) override;
  void SniffOpera(const wchar_t* rest) override;

  // The URL and path of a companion file: the resource base and the publish path joined
  // to the root name and `fileName`. A publish path naming a file that is not a directory
  // puts the file beside it, named after it. A missing directory is made (one level); a
  // publish path that stays a file keeps its place, so that writing there fails. A
  // missing resource base or publish path is told to a user who can answer it (not for a
  // nested run).
  void ComposeFileLocation(std::wstring* url, std::wstring* path, const std::wstring& resourceBase,
                           const std::wstring& publishPath, const std::wstring& fileName);

  std::wstring rootName;
  int32_t serialBase = 0;
  int32_t generationCount = 0;
  int32_t runNumber = 0;
  int32_t firstGeneration = 0;
  int32_t refreshStyleFiles = 0;
  int32_t documentsOnly = 0;
  int32_t nested = 0;
  std::wstring parentFormName;
  int32_t nestedRowOffset = 0;
  std::wstring clientName;
  int32_t useResourceLocator = 0;
  std::wstring scriptResourceBase, scriptPublishPath;
  std::wstring cssUrl, cssPath, css2Url, css2Path, xmlUrl, xmlPath, xslUrl, xslPath;
  std::wstring controlScriptUrl, controlScriptPath, rowScriptUrl, rowScriptPath;
  std::wstring cssResourceBase, cssPublishPath, xmlResourceBase, xmlPublishPath, xslResourceBase, xslPublishPath;
  int32_t oldExplorerXsl = 0;
  int32_t oldExplorerTransform = 0;
  int32_t geckoTransform = 0;
  int32_t inlineXmlData = 0;
  int32_t pagingMethod = 0;  // GV_PAGING_*
  int32_t secondPass = 0;
  int32_t templateRow = 0;  // the last primary row is the client's template for new rows
  int32_t stylesSuppressed = 0;
  int32_t rowScriptSuppressed = 0;
  int32_t sessionSpecific = 0;
  int32_t numberedStyleFiles = 0;
  IKcXmlService* xmlService = nullptr;              // owned reference
  GVXHTML10* writer = nullptr;                      // owned
  GVXHTMLTemplateParser* templateParser = nullptr;  // owned; the user template, or null
  GVXHTMLGenState* state = nullptr;                 // the report's

 private:
  bool quietLocations_ = false;  // compositions of the previous run's files show no message

  void ApplyBrowserFlags();
  void ReadLocations(GVInstance* instance, const GVXHTMLRunOptions& options);
  void TakeSerials(GVInstance* instance);
  void ComposeLocations();
  void ChooseNames(GVInstance* instance);
  // The user template the export settings name, loaded; null without one or when it
  // does not load.
  void LoadTemplate(GVInstance* instance);
};
