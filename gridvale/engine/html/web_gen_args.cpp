/*
 * Gathers the settings that steer one web rendering of a report and decides which HTML writer the
 * page gets. The base constructor reads the paging state and the evaluated htmlgen attributes, and
 * carries the page position over to the next run through that state. The derived constructor adds
 * the table attributes, then lets the browser text override the output flags, and creates the
 * writer last because those flags select its class. Script references are resolved against
 * resourceBase into one shared buffer, resolvedReference, which each new resolution replaces, and
 * the included ones are remembered so that a page loads them once.
 */
#include "html/web_gen_args.h"

#include <windows.h>

#include <cwchar>
#include <initializer_list>
#include <new>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "model/settings/settings_records.h"
#include "html/element_writer.h"
#include "html/style_sheet_writers.h"
#include "kxcommon/kc_serial.h"
#include "rowstore/table_data.h"

namespace {

wchar_t* CopyText(const wchar_t* text) {
  // Null comes back for a null text and also when memory runs out; any other result is the
  // caller's to free with delete[].
  if (!text) return nullptr;
  const size_t length = std::wcslen(text);
  wchar_t* copy = new (std::nothrow) wchar_t[length + 1];
  if (copy) std::wmemcpy(copy, text, length + 1);
  return copy;
}

// Replaces an owned text by a copy of another.
void SetText(wchar_t*& field, const wchar_t* text) {
  // The old text goes first, so `text` must not point into the field being replaced.
  delete[] field;
  field = CopyText(text);
}

bool IsEmpty(const wchar_t* text) { return !text || !text[0]; }

int EvalBool(GVInstance* instance, GVExprNode* attr, int fallback) {
  return attr ? gvEvalAttrBool(instance, attr) : fallback;
}

int32_t EvalLong(GVInstance* instance, GVExprNode* attr, int32_t fallback) {
  return attr ? gvAttrLong(instance, attr) : fallback;
}

const wchar_t* EvalText(GVInstance* instance, GVExprNode* attr) {
  // Callers copy a text they keep and do not free the one returned here.
  return attr ? gvEvalAttrString(instance, attr) : nullptr;
}

// The number at the start of at most 15 characters of `text` that end at one of
// `stops`: its whole part.
int32_t LeadingNumber(const wchar_t* text, const wchar_t* stops) {
  wchar_t piece[16];
  int n = 0;
  // The terminator is tested before wcschr, which would otherwise find it in `stops`. With ";" as
  // the stop, "5.5; Windows" yields the piece "5.5" and the number 5; a piece without leading
  // digits yields 0.
  while (n < 15 && text[n] && !std::wcschr(stops, text[n])) {
    piece[n] = text[n];
    ++n;
  }
  piece[n] = 0;
  return static_cast<int32_t>(std::wcstol(piece, nullptr, 10));
}

// The creation values of a paging state, for a report that has no htmlgen settings.
GVHTMLGenState NoState() {
  GVHTMLGenState state{};
  // -1 marks a value not yet settled; the constructor below replaces it in the first and third
  // words.
  state.leading[0] = state.leading[1] = state.leading[2] = -1;
  state.postedActionRow = -1;
  return state;
}

}  // namespace

GVWebGenArgs::GVWebGenArgs(GVInstance* instance_) : instance(instance_) {
  // The serial is drawn even without an instance; nothing else is set in that case.
  serial = static_cast<int32_t>(KcNextSerial());
  if (!instance) return;
  instance->webGenSerial = serial;
  KcPropBagCreate(&includedFiles);

  GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0);
  GVHTMLGenState local = NoState();
  // Everything below goes through `state`, so it need not ask again whether the report has
  // settings. What is written to `local` is lost when the constructor returns.
  GVHTMLGenState* state = gen && gen->state ? gen->state : &local;

  // The paging words of the state.
  stateMode = state->fourGLWeb ? 1 : 0;
  fourGLWeb = static_cast<int32_t>(state->fourGLWeb);
  disableDataContext = static_cast<int32_t>(state->disableDataContext);
  disableRowSelectedState = static_cast<int32_t>(state->disableRowSelectedState);
  controlDisable = static_cast<int32_t>(state->controlDisable);
  displayOnly = static_cast<int32_t>(state->displayOnly);
  renderBackground = static_cast<int32_t>(state->renderBackground);
  renderForeground = static_cast<int32_t>(state->renderForeground);
  renderGraphs = static_cast<int32_t>(state->renderGraph);
  // The flag is inverted here: skipping zero-height bands turns layer bands off.
  layerBands = state->skipZeroHeightBands ? 0 : 1;
  queryModeRendering = static_cast<int32_t>(state->queryModeRendering);
  shareDataRendering = static_cast<int32_t>(state->shareDataRendering);
  shareDataRenderingAsSlave = static_cast<int32_t>(state->shareDataRenderingAsSlave);
  kxNetButtonRendering = static_cast<int32_t>(state->kxNetButtonRendering);
  kxNetReadOnlyEvents = static_cast<int32_t>(state->kxNetReadOnlyEvents);
  selectionHighlight = static_cast<int32_t>(state->highlightText);
  containerBlock = static_cast<int32_t>(state->clientCallbackable);
  controlsAsKxStyle = static_cast<int32_t>(state->controlsAsKxStyle);
  // `local` ends with this constructor, so its address must not be kept.
  pagingState = state == &local ? nullptr : state;

  const int16_t style = instance->presentationStyle;
  gridStyle =
      style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE ? 1 : 0;
  const bool preview = (instance->stateFlags & GV_STATE_PRINT_PREVIEW) != 0;
  // More than one slot per row is required, so a row with a single slot does not count as having
  // columns.
  const bool hasColumns = instance->rowData && instance->rowData->slotsPerRow > 1;
  inputForm = !preview && hasColumns && !state->displayOnly ? 1 : 0;
  rowFocusIndicator = !preview && instance->rowFocusKind != 0 ? 1 : 0;

  // The third arguments apply when the record exists but lacks the attribute. Without a record the
  // members keep their initial values.
  if (gen) {
    generateJavaScript = EvalBool(instance, gen->generateJavaScript, 1);
    generateDDGVFrames = EvalBool(instance, gen->generateDDGVFrames, 1);
    clientEvents = EvalBool(instance, gen->clientEvents, 1);
    clientValidation = EvalBool(instance, gen->clientValidation, 1);
    clientScriptable = EvalBool(instance, gen->clientScriptable, 0);
    clientFormatting = EvalBool(instance, gen->clientFormatting, 1);
    clientComputedFields = EvalBool(instance, gen->clientComputedFields, 1);
    firstOnPage = EvalBool(instance, gen->firstOnPage, 1);
    encodeSelfLinkArgs = EvalBool(instance, gen->encodeSelfLinkArgs, 1);
    tabIndexBase = EvalLong(instance, gen->tabIndexBase, 0);
    htmlPagingMethod = gen->pagingMethod;
    // Taken over from the record unevaluated, and not among the texts the destructor frees.
    selfLink = gen->selfLink;
    resourceBase = CopyText(EvalText(instance, gen->resourceBase));
    commonJSFile = CopyText(EvalText(instance, gen->commonJSFile));
    dateJSFile = CopyText(EvalText(instance, gen->dateJSFile));
    numberJSFile = CopyText(EvalText(instance, gen->numberJSFile));
    stringJSFile = CopyText(EvalText(instance, gen->stringJSFile));
    userJSFile = CopyText(EvalText(instance, gen->userJSFile));
    objectName = CopyText(EvalText(instance, gen->objectName));
    browser = CopyText(EvalText(instance, gen->browser));
  }
  // A hyphen would read as a minus sign in a script identifier: "my-grid" becomes "my_grid".
  HyphensToUnderscores(objectName);

  if (state->leading[0] == -1) state->leading[0] = 0;
  // The page size is evaluated once and then stays in the report's state, so later runs over that
  // state reuse it. A negative size becomes 0.
  if (state->leading[2] == -1) {
    const int32_t size = gen ? EvalLong(instance, gen->pageSize, 0) : 0;
    state->leading[2] = size < 0 ? 0 : size;
  }
  firstRowOnPage = state->leading[0];
  pageSize = state->leading[2];
  // The first row of the page before this one, kept in the generation's word.
  previousFirstRow = static_cast<int32_t>(state->generation1);
  // Written after the old value has been read. If the pages start at rows 0, 20 and 40, the run at
  // 40 finds 20 here and leaves 40 for the next one.
  state->generation1 = static_cast<uint32_t>(firstRowOnPage);

  collapsePicture =
      CopyText(IsEmpty(state->treeViewMinusIconUrl) ? GV_WEB_COLLAPSE_PICTURE : state->treeViewMinusIconUrl);
  expandPicture = CopyText(IsEmpty(state->treeViewPlusIconUrl) ? GV_WEB_EXPAND_PICTURE : state->treeViewPlusIconUrl);
}

GVWebGenArgs::~GVWebGenArgs() {
  if (includedFiles) includedFiles->Release();
  // Every text listed must come from new[]; null entries are harmless to delete[].
  for (wchar_t* text : {resourceBase, commonJSFile, dateJSFile, numberJSFile, stringJSFile, userJSFile,
                        resolvedReference, postTarget, objectName, browser, collapsePicture, expandPicture})
    delete[] text;
}

void GVWebGenArgs::HyphensToUnderscores(wchar_t* text) {
  for (wchar_t* p = text; p && *p; ++p)
    if (*p == L'-') *p = L'_';
}

// --- references ---

int32_t GVWebGenArgs::Resolve(const wchar_t* reference) {
  // The previous result is dropped before `reference` is read, so a caller must not pass
  // resolvedReference itself.
  delete[] resolvedReference;
  resolvedReference = nullptr;
  if (IsEmpty(reference)) return GV_WEB_EMPTY_REFERENCE;
  // Matches the room ResolveResource demands when it joins: a base of 10 and a reference of 8
  // characters need 28.
  const size_t capacity = (resourceBase ? std::wcslen(resourceBase) : 0) + std::wcslen(reference) + 10;
  resolvedReference = new (std::nothrow) wchar_t[capacity];
  if (!resolvedReference) return E_OUTOFMEMORY;
  if (ResolveResource(reference, resolvedReference, static_cast<int>(capacity)) != 0) {
    delete[] resolvedReference;
    resolvedReference = nullptr;
    return E_FAIL;
  }
  return 0;
}

// On success these leave the address in resolvedReference, where it stays until the next
// resolution or include.
int32_t GVWebGenArgs::ResolveCommonJSFile() { return Resolve(commonJSFile); }
int32_t GVWebGenArgs::ResolveDateJSFile() { return Resolve(dateJSFile); }
int32_t GVWebGenArgs::ResolveNumberJSFile() { return Resolve(numberJSFile); }
int32_t GVWebGenArgs::ResolveStringJSFile() { return Resolve(stringJSFile); }
int32_t GVWebGenArgs::ResolveUserJSFile() { return Resolve(userJSFile); }

int32_t GVWebGenArgs::ResolveResource(const wchar_t* reference, wchar_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return E_FAIL;
  if (!reference) reference = L"";
  const size_t referenceLength = std::wcslen(reference);
  // A reference containing "//" counts as a full address and is copied unchanged, as is any
  // reference when there is no base.
  if (IsEmpty(resourceBase) || std::wcsstr(reference, L"//")) {
    if (referenceLength + 1 > static_cast<size_t>(capacity)) return E_FAIL;
    std::wmemcpy(buffer, reference, referenceLength + 1);
    return 0;
  }
  const size_t baseLength = std::wcslen(resourceBase);
  if (static_cast<size_t>(capacity) < baseLength + referenceLength + 10) return E_FAIL;
  // Exactly one "/" between the base and the reference.
  size_t length = baseLength;
  while (length > 0 && resourceBase[length - 1] == L'/') --length;
  while (*reference == L'/') ++reference;
  // Slashes at the joint have been trimmed on both sides: "/scripts/" and "/common.js" give
  // "/scripts/common.js".
  std::wmemcpy(buffer, resourceBase, length);
  buffer[length++] = L'/';
  std::wcscpy(buffer + length, reference);
  return 0;
}

int32_t GVWebGenArgs::IncludeScriptFile(const wchar_t* reference, int insideScript) {
  const int32_t resolved = Resolve(reference);
  if (resolved != 0) return resolved;
  GVHTML32* writer = ScriptWriter();
  // The key is the resolved address, so two references that lead to the same file load it once.
  // Without a property bag the file is written each time, and without a writer the call still
  // returns 0.
  if (writer && (!includedFiles || includedFiles->HasKey(resolvedReference) != S_OK)) {
    // Script elements cannot nest. An open one is closed before the file's own element and a new
    // one opened after it, so `insideScript` has to match what the writer has open.
    if (insideScript) writer->EndScript();
    writer->BeginScript(L"JavaScript", resolvedReference);
    writer->EndScript();
    if (insideScript) writer->BeginScript(L"JavaScript", nullptr);
    if (includedFiles) includedFiles->SetValue(resolvedReference, L"");
  }
  // Unlike the Resolve calls, an include leaves no address behind.
  delete[] resolvedReference;
  resolvedReference = nullptr;
  return 0;
}

int32_t GVWebGenArgs::IncludeCommonJSFile(int insideScript) { return IncludeScriptFile(commonJSFile, insideScript); }
int32_t GVWebGenArgs::IncludeDateJSFile(int insideScript) { return IncludeScriptFile(dateJSFile, insideScript); }
int32_t GVWebGenArgs::IncludeNumberJSFile(int insideScript) { return IncludeScriptFile(numberJSFile, insideScript); }
int32_t GVWebGenArgs::IncludeStringJSFile(int insideScript) { return IncludeScriptFile(stringJSFile, insideScript); }
int32_t GVWebGenArgs::IncludeUserJSFile(int insideScript) { return IncludeScriptFile(userJSFile, insideScript); }

// --- browsers ---

void GVWebGenArgs::SniffBrowser() {
  browserVersion = 0;
  const wchar_t* text = browser;
  if (IsEmpty(text) || std::wcsncmp(text, L"Mozilla", 7) != 0) return;
  wchar_t mozillaVersion[16] = {};
  // Index 8 lies just past "Mozilla/", so the length is checked before reading there. "Mozilla/4.0
  // (compatible; MSIE 6.0; Windows NT 5.1)" gives "4.0".
  if (std::wcslen(text) > 8) {
    int n = 0;
    for (const wchar_t* p = text + 8; *p && *p != L' ' && n < 15; ++p) mozillaVersion[n++] = *p;
    mozillaVersion[n] = 0;
  }
  const wchar_t* open = std::wcschr(text, L'(');
  if (!open) return;
  // A parenthesis that does not open with "compatible;" is taken as Netscape's form.
  if (std::wcsncmp(open + 1, L"compatible;", 11) != 0) {
    SniffNetscape(mozillaVersion);
    return;
  }
  // Skips the parenthesis and the 11 characters of "compatible;".
  const wchar_t* rest = open + 12;
  if (*rest) ++rest;  // the blank after "compatible;"
  // Opera is looked for first because it can also present itself as MSIE; the other order would
  // take it for Internet Explorer.
  if (std::wcsstr(rest, L"Opera")) SniffOpera(rest);
  else if (std::wcsncmp(rest, L"MSIE", 4) == 0) SniffInternetExplorer(rest);
}

void GVWebGenArgs::SniffInternetExplorer(const wchar_t* rest) {
  isExplorer = 1;
  // Skips "MSIE " to reach the number: "MSIE 6.0; Windows" gives 6. With nothing after it the
  // version stays 0.
  if (std::wcslen(rest) > 5) browserVersion = LeadingNumber(rest + 5, L";");
}

void GVWebGenArgs::SniffOpera(const wchar_t* rest) {
  isOpera = 1;
  const wchar_t* opera = std::wcsstr(rest, L"Opera");
  if (!opera) return;
  const wchar_t* number = opera + 5;
  // "Opera 9.5" and "Opera/9.5" both name the version after one separator.
  if (*number == L' ' || *number == L'/') ++number;
  browserVersion = LeadingNumber(number, L"; ");
}

void GVWebGenArgs::SniffNetscape(const wchar_t* mozillaVersion) {
  isNetscape = 1;
  const int32_t mozilla = LeadingNumber(mozillaVersion ? mozillaVersion : L"", L" ");
  if (mozilla > 4) {
    // Version 6 is assumed for Mozilla 5 and up unless the text names its own: "Netscape/7.1"
    // gives 7, while "Mozilla/4.7" takes the other branch and gives 4.
    browserVersion = 6;
    if (const wchar_t* name = browser ? std::wcsstr(browser, L"Netscape") : nullptr) {
      if (const wchar_t* slash = std::wcschr(name, L'/')) browserVersion = LeadingNumber(slash + 1, L" ");
    }
  } else {
    browserVersion = mozilla;
  }
}

// --- the HTML page's arguments ---

GVHTMLGenArgs::GVHTMLGenArgs(GVInstance* instance_, const wchar_t* fallbackName) : GVWebGenArgs(instance_) {
  if (instance) {
    webPage = (instance->viewFlags & GV_VIEW_WEB_PAGES) ? 1 : 0;
    if (GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0))
      netscapeLayers = EvalBool(instance, gen->netscapeLayers, 0);
    if (GVHTMLTableRecord* table = gvHtmlTableRecord(instance, 0)) {
      noWrap = EvalBool(instance, table->noWrap, 0);
      // On web pages the border attribute is read for the grid styles alone.
      if (!webPage || gridStyle) border = EvalLong(instance, table->border, -1);
      cellSpacing = EvalLong(instance, table->cellSpacing, -1);
      cellPadding = EvalLong(instance, table->cellPadding, -1);
      width = EvalLong(instance, table->width, 0);
      generateCSS = EvalBool(instance, table->generateCSS, 0);
    }
  }
  if (IsEmpty(objectName)) SetText(objectName, IsEmpty(fallbackName) ? L"htmlgv" : fallbackName);

  // Must follow the attribute reads, since it overrides generateCSS and generateJavaScript and
  // consults netscapeLayers, and must precede the choice of writer.
  SniffBrowser();
  // The htmlVersion attribute counts only when no browser was recognized; "4.0" then switches on
  // all four flags.
  if (!isExplorer && !isNetscape && !isOpera && instance) {
    GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0);
    const wchar_t* version = gen ? EvalText(instance, gen->htmlVersion) : nullptr;
    if (version && _wcsicmp(version, L"4.0") == 0) dynamicPage = generateJavaScript = html40 = generateCSS = 1;
  }
  // Tested after the browser checks, which may have changed generateJavaScript.
  if (webPage && !generateJavaScript) inputForm = 0;

  // html40 is tested first because it is usually set together with generateCSS, which alone
  // selects the style sheet variant of HTML 3.2.
  if (html40) writer = new (std::nothrow) GVHTML40(instance, objectName, isExplorer, isNetscape, gridStyle);
  else if (generateCSS)
    writer = new (std::nothrow) GVHTML32WithStyleSheet(instance, objectName, isExplorer, isNetscape, gridStyle);
  else writer = new (std::nothrow) GVHTML32(isExplorer, isNetscape, gridStyle);
  if (writer) {
    writer->browserVersion = browserVersion;
    writer->controlsAsKxStyle = controlsAsKxStyle;
  }
}

// Runs before the base destructor, so the writer is gone before the objectName it was given is
// freed.
GVHTMLGenArgs::~GVHTMLGenArgs() { delete writer; }

void GVHTMLGenArgs::SniffInternetExplorer(const wchar_t* rest) {
  GVWebGenArgs::SniffInternetExplorer(rest);
  // An Explorer without a readable version has 0 and gets the plainest page. Version 3 adds
  // scripts and style sheets, 4 to 9 switch on everything, and other versions keep the flags the
  // settings gave.
  if (browserVersion >= 0 && browserVersion <= 2) {
    dynamicPage = html40 = generateCSS = generateJavaScript = 0;
  } else if (browserVersion == 3) {
    dynamicPage = html40 = 0;
    generateJavaScript = generateCSS = 1;
  } else if (browserVersion >= 4 && browserVersion <= 9) {
    dynamicPage = html40 = generateCSS = generateJavaScript = 1;
  }
}

void GVHTMLGenArgs::SniffNetscape(const wchar_t* mozillaVersion) {
  GVWebGenArgs::SniffNetscape(mozillaVersion);
  if (browserVersion >= 1 && browserVersion <= 3) {
    html40 = generateCSS = dynamicPage = 0;
  } else if (browserVersion == 4) {
    // Netscape 4 gets HTML 4.0 output only if the netscapeLayers attribute asked for it.
    html40 = netscapeLayers;
    generateCSS = dynamicPage = 1;
  } else if (browserVersion >= 5 && browserVersion <= 9) {
    html40 = generateCSS = dynamicPage = 1;
  } else {
    return;
  }
  // Reached for versions 1 to 9; the others have returned with their flags unchanged.
  generateJavaScript = 1;
}

void GVHTMLGenArgs::SniffOpera(const wchar_t* rest) {
  GVWebGenArgs::SniffOpera(rest);
  // Applies to every Opera version and overrides a generateCSS set by the table attributes, so
  // Opera gets the plain HTML 3.2 writer with scripts.
  generateCSS = html40 = dynamicPage = 0;
  generateJavaScript = 1;
}
