// The web generation arguments: the htmlgen and htmltable settings and the paging
// state evaluated once, for the current row, before a page is written; every
// renderer and region reads them instead of the settings. They also detect the
// requesting browser from its user-agent text and lower the page's features to
// what it supports, resolve the script library references against the resource
// base, and own the page's element writer.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_propbag.h"

struct GVInstance;
struct GVHTMLGenState;
class GVHTML32;

// Tree icons when the paging state names none.
#define GV_WEB_COLLAPSE_PICTURE L"./fn1498minusxp.bmp"
#define GV_WEB_EXPAND_PICTURE L"./fn1499plusxp.bmp"
// What a resolver answers for an empty reference.
#define GV_WEB_EMPTY_REFERENCE ((int32_t)0x80000000)

class GVWebGenArgs {
 public:
  explicit GVWebGenArgs(GVInstance* instance);
  GVWebGenArgs(const GVWebGenArgs&) = delete;
  GVWebGenArgs& operator=(const GVWebGenArgs&) = delete;
  virtual ~GVWebGenArgs();

  // Each resolves its reference into resolvedReference: 0, or GV_WEB_EMPTY_REFERENCE.
  virtual int32_t ResolveCommonJSFile();
  virtual int32_t ResolveDateJSFile();
  virtual int32_t ResolveNumberJSFile();
  virtual int32_t ResolveStringJSFile();
  virtual int32_t ResolveUserJSFile();
  // The detectors, given the text after "compatible; " (Explorer, Opera) or the
  // Mozilla version text (Netscape).
  virtual void SniffInternetExplorer(const wchar_t* rest);
  virtual void SniffNetscape(const wchar_t* mozillaVersion);
  virtual void SniffOpera(const wchar_t* rest);

  // A reference joined to the resource base (exactly one "/" between them; one
  // holding "//" stands as it is) into `buffer`: 0, or E_FAIL when it does not fit.
  int32_t ResolveResource(const wchar_t* reference, wchar_t* buffer, int capacity);
  // Reads the browser text and runs the detectors.
  void SniffBrowser();
  // A script element for each file, once per page: 0, or GV_WEB_EMPTY_REFERENCE.
  // Inside an open script block (`insideScript` 1) the block is ended first and a
  // new inline one opened after.
  int32_t IncludeCommonJSFile(int insideScript);
  int32_t IncludeDateJSFile(int insideScript);
  int32_t IncludeNumberJSFile(int insideScript);
  int32_t IncludeStringJSFile(int insideScript);
  int32_t IncludeUserJSFile(int insideScript);
  // "-" of a name made "_", in place.
  static void HyphensToUnderscores(wchar_t* text);

  // The writer scripts are included through (the HTML arguments' own; the XHTML
  // side gives its own).
  virtual GVHTML32* ScriptWriter() { return nullptr; }

  wchar_t* resourceBase = nullptr;  // owned copies of the evaluated texts
  wchar_t* commonJSFile = nullptr;
  wchar_t* dateJSFile = nullptr;
  wchar_t* numberJSFile = nullptr;
  wchar_t* stringJSFile = nullptr;
  wchar_t* userJSFile = nullptr;
  wchar_t* resolvedReference = nullptr;  // owned result of the last resolution
  IKcPropBag* includedFiles = nullptr;   // references written on this page
  GVInstance* instance;
  int32_t serial = 0;
  int32_t xslMode = 0;
  int32_t stateMode = 0;
  int32_t gridStyle = 0;
  int32_t inputForm = 0;
  int32_t nestedPage = 0;
  int32_t rowFocusIndicator = 0;
  int32_t renderBackground = 0;
  int32_t renderForeground = 0;
  int32_t renderGraphs = 0;
  int32_t layerBands = 0;
  // The paging words copied from the paging state, each under the name of its
  // modify keyword; stateMode is the 4GL web word, selectionHighlight the
  // highlight-text word, containerBlock the client-callback word.
  int32_t fourGLWeb = 0;
  int32_t disableDataContext = 0;
  int32_t disableRowSelectedState = 0;
  int32_t controlDisable = 0;
  int32_t displayOnly = 0;
  int32_t selectionHighlight = 0;
  int32_t containerBlock = 0;
  int32_t thinLines = 0;
  int32_t queryModeRendering = 0;
  int32_t shareDataRendering = 0;
  int32_t shareDataRenderingAsSlave = 0;
  int32_t htmlPagingMethod = 0;
  wchar_t* postTarget = nullptr;  // action URL of the plain form, none
  int32_t firstRow = -1;          // an explicit 0-based row range, -1 none
  int32_t lastRow = -1;
  int32_t generateJavaScript = 1;
  int32_t generateDDGVFrames = 1;
  int32_t clientEvents = 1;
  int32_t clientValidation = 1;
  int32_t clientScriptable = 0;
  int32_t clientFormatting = 1;
  int32_t clientComputedFields = 1;
  int32_t firstOnPage = 1;
  int32_t dynamicPage = 0;  // equals JAVASCRIPT40
  int32_t isExplorer = 0;
  int32_t isNetscape = 0;
  int32_t isOpera = 0;
  int32_t browserVersion = 0;
  int32_t tabIndexBase = 0;
  int32_t pageSize = 0;  // detail rows
  int32_t firstRowOnPage = 0;
  int32_t previousFirstRow = 0;
  wchar_t* objectName = nullptr;  // "-" made "_"
  wchar_t* browser = nullptr;
  wchar_t* collapsePicture = nullptr;
  wchar_t* expandPicture = nullptr;
  const void* selfLink = nullptr;  // the htmlgen selfLink record (GVNamedExprList)
  int32_t encodeSelfLinkArgs = 1;
  int32_t kxNetButtonRendering = 0;
  int32_t kxNetReadOnlyEvents = 0;
  int32_t controlsAsKxStyle = 0;
  // The report's paging state the words came from (model/settings/settings_records.h), which
  // the page and the posted context read and keep; null without htmlgen settings.
  GVHTMLGenState* pagingState = nullptr;

 protected:
  int32_t Resolve(const wchar_t* reference);
  int32_t IncludeScriptFile(const wchar_t* reference, int insideScript);
};

class GVHTMLGenArgs : public GVWebGenArgs {
 public:
  // `fallbackName` is the object name of a report whose settings give none ("htmlgv"
  // when null).
  explicit GVHTMLGenArgs(GVInstance* instance, const wchar_t* fallbackName = nullptr);
  ~GVHTMLGenArgs() override;

  void SniffInternetExplorer(const wchar_t* rest) override;
  void SniffNetscape(const wchar_t* mozillaVersion) override;
  void SniffOpera(const wchar_t* rest) override;
  GVHTML32* ScriptWriter() override { return writer; }

  int32_t netscapeLayers = 0;
  int32_t webPage = 0;
  int32_t generateCSS = 0;
  int32_t html40 = 0;
  int32_t alwaysOne = 1;
  int32_t noWrap = 0;
  int32_t border = -1;
  int32_t cellSpacing = -1;
  int32_t cellPadding = -1;
  int32_t width = 0;
  GVHTML32* writer = nullptr;  // owned; GVHTML40, GVHTML32WithStyleSheet or GVHTML32
};
