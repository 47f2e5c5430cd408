// The XHTML generation arguments: browser flags, companion file names and locations,
// the serial numbers of each run and the element writer.
#include "xhtml/xhtml_gen_args.h"

#include <windows.h>

#include <wchar.h>

#include <new>

#include "core/band_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/message_box.h"
#include "expr/attr_eval.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_serial.h"
#include "model/gridvale.h"
#include "model/settings/settings_records.h"
#include "model/settings/template_lists.h"
#include "rowstore/item_access.h"
#include "xhtml/template_parser.h"
#include "xhtml/xhtml_writer.h"

namespace {

std::wstring Text(GVInstance* instance, GVExprNode* attribute) {
  const wchar_t* text = attribute ? gvEvalAttrString(instance, attribute) : nullptr;
  return text ? text : L"";
}

int32_t Rows(const GVInstance* instance) {
  const int32_t rows = instance && instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  return rows > 0 ? rows : 0;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Numbered(const wchar_t* format, long number) {
  wchar_t text[64];
  swprintf(text, 64, format, number);
  return text;
}

// The browser the settings name: the xhtmlgen settings' before the htmlgen ones.
std::wstring BrowserText(GVInstance* instance) {
  std::wstring text;
  if (GVXHTMLGenRecord* record = gvXhtmlGenRecord(instance, 0)) text = Text(instance, record->browser);
  if (text.empty())
    if (GVHTMLGenRecord* record = gvHtmlGenRecord(instance, 0)) text = Text(instance, record->browser);
  return text;
}

// The instance whose companion file and template settings a crosstab uses: the report
// generated for it, when it has one.
GVInstance* GeneratedInstance(GVInstance* instance) {
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource &&
      instance->crosstabSource != instance)
    return instance->crosstabSource;
  return nullptr;
}

// `word` with every "-" made "_" when it is then a script identifier ([A-Za-z_][A-Za-z0-9_]*),
// else empty.
std::wstring ScriptName(const wchar_t* word) {
  std::wstring name = word;
  for (wchar_t& c : name) {
    if (c == L'-') c = L'_';
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
    if (!letter && !(c >= L'0' && c <= L'9' && &c != &name[0])) return L"";
  }
  return name;
}

// The host shows generation errors to a user who can answer them: never while the
// run-time is quiet, nor for an instance that may not prompt.
bool ErrorsShown(const GVInstance* instance) { return !KcIsQuiet() && gvDialogsAllowed(instance); }

}  // namespace

GVXHTMLGenState* gvXHTMLGenState(GVInstance* instance) {
  GVXHTMLGenRecord* record = gvXhtmlGenRecord(instance, 1);
  if (!record) return nullptr;
  if (!record->state) {
    void* block = gvInstanceAlloc(instance, sizeof(GVXHTMLGenState));
    if (!block) return nullptr;
    record->state = new (block) GVXHTMLGenState{};
  }
  return static_cast<GVXHTMLGenState*>(record->state);
}

GVXHTMLGenArgs::GVXHTMLGenArgs(GVInstance* instance_, const GVXHTMLRunOptions& options) : GVWebGenArgs(instance_) {
  xslMode = options.xslMode;
  secondPass = options.secondPass;
  documentsOnly = options.documentsOnly;
  nested = options.nested;
  parentFormName = options.parentFormName ? options.parentFormName : L"";
  nestedRowOffset = options.nestedRowOffset;
  if (!instance) return;
  rootName = instance->entryName && *instance->entryName ? instance->entryName : L"webGV";

  // The xhtmlgen browser comes before the htmlgen one; a nested child without either
  // is meant for its parent's browser.
  std::wstring text = BrowserText(instance);
  if (text.empty() && gvHasNestedParent(instance))
    text = BrowserText(static_cast<GVNestedEntry*>(instance->nestedBlock)->parent);
  if (!text.empty() && !(browser && text == browser)) {
    delete[] browser;
    browser = new wchar_t[text.size() + 1];
    wmemcpy(browser, text.c_str(), text.size() + 1);
  }
  SniffBrowser();
  ApplyBrowserFlags();
  ReadLocations(instance, options);

  const GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0);
  if (xslMode && !instance->window && gen) pagingMethod = gen->pagingMethod;
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  templateRow = options.templateRow && !options.secondPass ? 1 : 0;
  const int32_t rows = Rows(instance) - templateRow;
  if (pagingMethod == GV_PAGING_XMLCLIENTSIDE) {
    if (pageSize == 0 || rows < pageSize * perDetail) pagingMethod = GV_PAGING_POSTBACK;
    else firstRowOnPage = 0;
  }
  state = gvXHTMLGenState(instance);
  TakeSerials(instance);
  // Resource references of a page holding other reports' go through the host's locator.
  const bool holdsReports =
      (instance->modeFlags & GV_MODE_HAS_NESTED) || instance->presentationStyle == GV_PRESENTATION_COMPOSITE || nested;
  useResourceLocator = !xslMode && holdsReports && instance->report && instance->report->HasResourceLocator() ? 1 : 0;
  if (xslMode) {
    if (pagingMethod == GV_PAGING_CALLBACK && !firstGeneration && !refreshStyleFiles) {
      stylesSuppressed = 1;
      rowScriptSuppressed = 1;
    }
    if (pagingMethod == GV_PAGING_XMLCLIENTSIDE) (secondPass ? rowScriptSuppressed : stylesSuppressed) = 1;
  }
  // The names come first: the control script of a report with a script sink is named by
  // the object.
  ChooseNames(instance);
  ComposeLocations();
  dynamicPage = 1;
  if (!generateJavaScript) inputForm = 0;
  KcXmlServiceCreate(&xmlService);
  if (!documentsOnly) LoadTemplate(instance);
  writer = new GVXHTML10(instance, xmlService, objectName, stylesSuppressed, clientName.c_str(), isExplorer, isNetscape,
                         gridStyle, options.cssDocument, options.classTable);
  writer->browserVersion = browserVersion;
  writer->SetTemplateParser(templateParser);
  // A plain page is written and nothing else: its rows need no tree once ended. The
  // XSLT generator walks an XSLT page, a parent imports a nested page, a caller of the
  // documents reads them, and a user template places the page's elements.
  writer->SetRowsWrittenInPlace(!xslMode && !documentsOnly && !nested && !templateParser);
  writer->SetPageWalked(xslMode != 0);
}

GVXHTMLGenArgs::~GVXHTMLGenArgs() {
  delete writer;
  delete templateParser;
  if (xmlService) xmlService->Release();
}

void GVXHTMLGenArgs::SniffInternetExplorer(const wchar_t* rest) { GVWebGenArgs::SniffInternetExplorer(rest); }
void GVXHTMLGenArgs::SniffNetscape(const wchar_t* mozillaVersion) { GVWebGenArgs::SniffNetscape(mozillaVersion); }
void GVXHTMLGenArgs::SniffOpera(const wchar_t* rest) { GVWebGenArgs::SniffOpera(rest); }

void GVXHTMLGenArgs::ApplyBrowserFlags() {
  oldExplorerXsl = oldExplorerTransform = geckoTransform = 0;
  if (isExplorer && browserVersion >= 4 && browserVersion <= 5) oldExplorerXsl = oldExplorerTransform = 1;
  if (isNetscape && browserVersion >= 6 && browserVersion <= 9) geckoTransform = 1;
}

void GVXHTMLGenArgs::ReadLocations(GVInstance* instance, const GVXHTMLRunOptions& options) {
  const GVCSSGenRecord* css = gvCssGenRecord(instance, 0);
  // A crosstab without a style sheet folder of its own publishes where its generated
  // report's settings say, all four of them.
  if (GVInstance* generated = GeneratedInstance(instance);
      generated && (!css || Text(instance, css->publishPath).empty())) {
    instance = generated;
    css = gvCssGenRecord(instance, 0);
  }
  const GVXMLGenRecord* xml = gvXmlGenRecord(instance, 0);
  const GVXSLTGenRecord* xsl = gvXsltGenRecord(instance, 0);
  const GVXSLTGenRecord* js = reinterpret_cast<const GVXSLTGenRecord*>(gvJsGenRecord(instance, 0));
  if (css) {
    cssPublishPath = Text(instance, css->publishPath);
    cssResourceBase = Text(instance, css->resourceBase);
    sessionSpecific = css->sessionSpecific ? gvEvalAttrLong(instance, css->sessionSpecific) : 0;
  }
  if (xml) {
    xmlPublishPath = Text(instance, xml->publishPath);
    xmlResourceBase = Text(instance, xml->resourceBase);
    inlineXmlData = xml->inlineData ? gvEvalAttrBool(instance, xml->inlineData) : 0;
  }
  if (xsl) {
    xslPublishPath = Text(instance, xsl->publishPath);
    xslResourceBase = Text(instance, xsl->resourceBase);
  }
  if (js) {
    scriptPublishPath = Text(instance, js->publishPath);
    scriptResourceBase = Text(instance, js->resourceBase);
  }
  if (options.scriptPublishPath) scriptPublishPath = options.scriptPublishPath;
  if (options.scriptResourceBase) scriptResourceBase = options.scriptResourceBase;
  if (!xslMode && pagingState && pagingState->pageCallbackRendering) inlineXmlData = 1;
}

void GVXHTMLGenArgs::TakeSerials(GVInstance* instance) {
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  const int32_t rows = Rows(instance);
  const bool labels = instance->presentationStyle == GV_PRESENTATION_LABEL;
  const int32_t pageRows = labels ? perDetail : pageSize * perDetail;
  const bool lastPage = firstRowOnPage >= rows - pageRows;
  const bool pastEnd = firstRowOnPage > rows - pageRows;
  const bool groups = instance->groups != nullptr;
  const bool summary = instance->summaryBand && instance->summaryBand->firstGob;
  const int32_t restyle = state ? state->restyle : 0;
  // A page holding other reports (not a composite one) is styled again each run outside
  // XSLT mode: the children's rules share its style sheet.
  const bool nestedReports = (instance->modeFlags & GV_MODE_HAS_NESTED) &&
                             instance->presentationStyle != GV_PRESENTATION_COMPOSITE && !xslMode;
  const bool steady =
      pageSize != 0 && rows > pageRows && !nestedReports && !(lastPage && !xslMode) && !groups && restyle == 0;
  refreshStyleFiles = steady ? 0 : (pagingMethod != GV_PAGING_XMLCLIENTSIDE ? 1 : 0);
  if (pagingMethod == GV_PAGING_POSTBACK && lastPage && summary) refreshStyleFiles = 1;
  if (pagingMethod == GV_PAGING_CALLBACK && state && state->clientTransform && !refreshStyleFiles)
    refreshStyleFiles = 1;

  if (pageSize == 0) {
    numberedStyleFiles = pagingMethod != GV_PAGING_XMLCLIENTSIDE ? 1 : 0;
  } else {
    const bool steadyNumbers =
        rows >= pageSize * perDetail && !(pastEnd && !xslMode) && !(lastPage && summary) && !groups && restyle == 0;
    numberedStyleFiles = steadyNumbers ? 0 : (pagingMethod != GV_PAGING_XMLCLIENTSIDE ? 1 : 0);
  }
  if (state) state->restyle = 0;

  if (!state) {
    firstGeneration = 1;
    return;
  }
  if (documentsOnly || nested) {
    // A run that writes no files leaves the numbered files of the page runs alone.
    runNumber = state->serialBase + state->generationCount;
    firstGeneration = state->serialBase == 0 ? 1 : 0;
  } else if (secondPass) {
    runNumber = state->serialBase;
    firstGeneration = state->generationCount == 0 ? 1 : 0;
  } else if (state->serialBase) {
    runNumber = state->serialBase + state->generationCount;
    // The previous run's numbered files go: this run writes the next number.
    std::wstring url, path;
    // The previous run's locations were told about already.
    quietLocations_ = true;
    auto remove = [&](const std::wstring& base, const std::wstring& publish, const std::wstring& name) {
      ComposeFileLocation(&url, &path, base, publish, name);
      if (!path.empty()) KcFileDelete(path.c_str());
    };
    if (xslMode) remove(xmlResourceBase, xmlPublishPath, Numbered(L"%ld.xml", runNumber));
    remove(scriptResourceBase, scriptPublishPath, Numbered(L"_rows%ld.js", runNumber));
    // Style files written again leave none of the previous run's numbered ones behind,
    // whatever names this run's take.
    if (refreshStyleFiles) {
      remove(cssResourceBase, cssPublishPath, Numbered(L"%ld.css", runNumber));
      remove(cssResourceBase, cssPublishPath, Numbered(L"2%ld.css", runNumber));
      if (xslMode)
        remove(xslResourceBase, xslPublishPath, Numbered(oldExplorerXsl ? L"2%ld.xsl" : L"%ld.xsl", runNumber));
    }
    quietLocations_ = false;
    ++runNumber;
    ++state->generationCount;
  } else {
    firstGeneration = 1;
    if (Rows(instance) > 0 || pagingMethod == GV_PAGING_XMLCLIENTSIDE) {
      state->serialBase = static_cast<int32_t>(KcNextSerial());
      runNumber = state->serialBase;
    }
    state->generationCount = 0;
  }
  serialBase = state->serialBase;
  generationCount = state->generationCount;
}

void GVXHTMLGenArgs::ComposeLocations() {
  const long run = runNumber;
  const bool bySerial = !numberedStyleFiles && sessionSpecific;
  const long styleNumber = numberedStyleFiles ? run : serialBase;
  const bool numbered = numberedStyleFiles || sessionSpecific;
  ComposeFileLocation(&cssUrl, &cssPath, cssResourceBase, cssPublishPath,
                      numbered ? Numbered(L"%ld.css", styleNumber) : L".css");
  ComposeFileLocation(&css2Url, &css2Path, cssResourceBase, cssPublishPath,
                      numbered ? Numbered(L"2%ld.css", styleNumber) : L"2.css");
  (void)bySerial;
  if (xslMode) {
    ComposeFileLocation(&xmlUrl, &xmlPath, xmlResourceBase, xmlPublishPath, Numbered(L"%ld.xml", run));
    const wchar_t* prefix = oldExplorerXsl ? L"2" : L"";
    ComposeFileLocation(&xslUrl, &xslPath, xslResourceBase, xslPublishPath,
                        numbered ? prefix + Numbered(L"%ld.xsl", styleNumber) : std::wstring(prefix) + L".xsl");
  }
  std::wstring control = L"_control.js";
  if (instance && instance->report && instance->report->ScriptSink())
    control = L"_control_" + std::wstring(objectName ? objectName : L"") + Numbered(L"_%ld.js", serialBase);
  else if (sessionSpecific) control = Numbered(L"_control%ld.js", serialBase);
  ComposeFileLocation(&controlScriptUrl, &controlScriptPath, scriptResourceBase, scriptPublishPath, control);
  ComposeFileLocation(&rowScriptUrl, &rowScriptPath, scriptResourceBase, scriptPublishPath,
                      Numbered(L"_rows%ld.js", run));
}

void GVXHTMLGenArgs::LoadTemplate(GVInstance* instance) {
  // A crosstab's templates are its generated report's.
  GVInstance* settings = GeneratedInstance(instance);
  if (!settings) settings = instance;
  CGV_ExportDataXHTMLTemplateList* list = gvExportXhtmlList(settings, 0);
  if (!list || !xmlService) return;
  std::wstring name;
  if (GVExprNode* use = list->UseTemplateAttribute()) name = Text(settings, use);
  else if (IKcString* use = list->GetUseTemplate()) {
    use->AddRef();
    name = gvXmlTakeText(use);
  }
  if (name.empty()) return;
  for (IGV_ExportDataXHTMLTemplate* item = list->First(); item;) {
    IKcString* itemName = item->GetName();
    if (itemName) itemName->AddRef();
    if (gvXmlTakeText(itemName) == name) {
      IKcString* xhtml = item->GetXhtml();
      if (xhtml) xhtml->AddRef();
      const std::wstring text = gvXmlTakeText(xhtml);
      auto* parser = new (std::nothrow) GVXHTMLTemplateParser(instance, xmlService);
      if (parser && parser->Load(text.c_str()) == 0) templateParser = parser;
      else delete parser;
      return;
    }
    IGV_ExportDataXHTMLTemplate* next = nullptr;
    if (item->GetNext(&next) < 0) break;
    item = next;
  }
}

void GVXHTMLGenArgs::ChooseNames(GVInstance* instance) {
  if (!objectName || !*objectName) {
    std::wstring name = instance->entryName && *instance->entryName ? instance->entryName : L"";
    for (wchar_t& c : name)
      if (c == L'-') c = L'_';
    // Documents for a caller are named after the last word of the report's title, when
    // that word can name the page's elements and script objects.
    const wchar_t* title = instance->messageTitle;
    if (name.empty() && documentsOnly && title && wcscmp(title, L"Preview - (untitled)") != 0)
      if (const wchar_t* blank = wcsrchr(title, L' ')) name = ScriptName(blank + 1);
    if (name.empty()) {
      name = L"webGV";
      clientName = Numbered(L"webGV%ld", serialBase);
    }
    delete[] objectName;
    objectName = new wchar_t[name.size() + 1];
    wmemcpy(objectName, name.c_str(), name.size() + 1);
  }
  if (nested && nestedRowOffset >= 0) {
    // A nested child is written once for every row of its parent: its ids carry the row,
    // so that they stay one element each on the parent's page.
    const std::wstring name = std::wstring(objectName) + L"_" + std::to_wstring(nestedRowOffset);
    delete[] objectName;
    objectName = new wchar_t[name.size() + 1];
    wmemcpy(objectName, name.c_str(), name.size() + 1);
    if (!clientName.empty()) clientName += L"_" + std::to_wstring(nestedRowOffset);
  }
  if (clientName.empty()) clientName = objectName;
  if (clientName.rfind(L"objWebGridvaleControl", 0) == 0) clientName = L"gv" + clientName.substr(21);
}

void GVXHTMLGenArgs::ComposeFileLocation(std::wstring* url, std::wstring* path, const std::wstring& resourceBase,
                                         const std::wstring& publishPath, const std::wstring& fileName) {
  std::wstring base = resourceBase;
  std::wstring directory = publishPath;
  if ((base.empty() || directory.empty()) && !nested && !quietLocations_ && ErrorsShown(instance))
    gvShowMessage(instance, GV_XHTML_MSG_PUBLISH_LOCATION, GV_XHTML_MSG_CAPTION, MB_OK | MB_ICONERROR | MB_TASKMODAL,
                  IDOK, fileName.c_str());
  if (base.empty() && directory.find(L'\\') != std::wstring::npos) {
    base = L"file:///" + directory;
    for (wchar_t& c : base) {
      if (c == L':' && &c != &base[4]) c = L'|';
      if (c == L'\\') c = L'/';
    }
  }
  std::wstring root = rootName;
  if (!directory.empty() && !IsDirectory(directory)) {
    const size_t slash = directory.rfind(L'\\');
    const std::wstring last = slash == std::wstring::npos ? directory : directory.substr(slash + 1);
    const size_t dot = last.rfind(L'.');
    if (dot != std::wstring::npos) {
      directory = slash == std::wstring::npos ? L"" : directory.substr(0, slash + 1);
      root = last.substr(0, dot);
    }
  }
  *url = base;
  *path = L"";
  // A publish path that names a file (and no page) keeps its place in the path: the
  // file itself is never written over, and writing into it fails and is reported.
  if (!directory.empty() && !IsDirectory(directory)) CreateDirectoryW(directory.c_str(), nullptr);
  if (!url->empty()) {
    if (url->back() != L'/') *url += L'/';
    *url += root + fileName;
  }
  if (!directory.empty()) {
    *path = directory;
    if (path->back() != L'\\') *path += L'\\';
    *path += root + fileName;
  }
}
