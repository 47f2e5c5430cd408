// The records of a report's web generation settings: HTML tables and pages,
// XHTML, style sheets, XML data, XSLT and client script. They live in the
// instance's pool as long as the instance; the HTML and XHTML generation read
// them. Attribute values are GVAttrValue nodes of kind 34 (boolean), 36 (number)
// or 37 (text); null means not set.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"
#include "expr/expr_node.h"
#include "model/settings/settings.h"
#include "expr/syntax_context.h"

struct GVInstance;

struct GVHTMLTableRecord {
  GVExprNode* generateCSS;  // 34
  GVExprNode* noWrap;       // 34
  GVExprNode* border;       // 36
  GVExprNode* cellSpacing;  // 36
  GVExprNode* cellPadding;  // 36
  wchar_t* styleSheet;      // plain text in the instance's pool
  GVExprNode* width;        // 36
};

// A node of the web-generation state's key list.
struct GVWebStateKey {
  GVWebStateKey* next;
  GVWebStateKey* previous;
  int32_t key;
};

// The run-time switches of the HTML generation. They are not kept in the syntax
// or the image: every compile and image load starts them from their creation
// values. The fields marked as the generation's belong to the HTML generation.
struct GVHTMLGenState {
  int32_t leading[3];  // -1 at creation; the third again whenever pageSize is modified
  uint32_t fourGLWeb;
  uint32_t disableDataContext;
  uint32_t disableRowSelectedState;
  uint32_t controlDisable;
  uint32_t displayOnly;
  uint32_t renderBackground;
  uint32_t renderForeground;
  uint32_t renderGraph;
  uint32_t skipZeroHeightBands;  // RENDERGOBSINZEROHEIGHTBAND stored inverted
  uint32_t queryModeRendering;
  uint32_t shareDataRendering;
  uint32_t shareDataRenderingAsSlave;
  uint32_t kxNetButtonRendering;
  uint32_t kxNetReadOnlyEvents;
  wchar_t* masterObjectName;
  uint32_t standardCompliant;
  uint32_t generation1;  // the generation's
  uint32_t clientCallbackable;
  uint32_t pageCallbackRendering;
  uint32_t highlightText;
  wchar_t* treeViewMinusIconUrl;
  wchar_t* treeViewPlusIconUrl;
  uint32_t suppressEditEditFormat;
  uint32_t suppressDynamicOptions;
  uint32_t dynamicEventHook;
  uint32_t doubleClickedEvent;
  uint32_t rButtonDownEvent;
  uint32_t controlsAsKxStyle;
  // The posted context's, kept for the page and the action that follow it: the row a
  // row action acts on (0-based, -1 none) and the sort text (pool text, or null).
  int32_t postedActionRow;
  wchar_t* postedSortText;
  uint32_t generation2[6];  // the generation's
  uint32_t scriptCallbackDDGV;
  wchar_t* exemptedScriptCallbackDDGV;
  uint32_t generation3[8];  // the generation's
  // The host's, kept through the external table: two words, the marked group items
  // (keys sorted ascending, nodes in the instance's pool) and a text (pool text, or null).
  int32_t hostWordA;
  int32_t hostWordB;
  GVWebStateKey* keys;
  wchar_t* hostText;
  // The host's picture callback for graphs on pages (gvSetPictureCallback), or null.
  GV_PICTURE_CALLBACK pictureCallback;
  // The expanded tree nodes (their first rows) an XHTML page's posted context listed, for
  // the page of the first row it named (pool block, or null; `postedTreeGiven` 0: none).
  int32_t* postedTreeNodes;
  int32_t postedTreeNodeCount;
  int32_t postedTreeFirstRow;
  int32_t postedTreeGiven;
  // Per posted node, the level it names (1 the outermost group), 0 for every node starting
  // on its row (pool block beside `postedTreeNodes`, or null when every entry is 0).
  int32_t* postedTreeLevels;
  // The selected tree node text a posted context named (pool text, or null).
  wchar_t* postedSelectedNode;
  // Set when a posted action rebuilt the report's tree (rows retrieved, sorted, inserted or
  // deleted): the next page takes the tree's own state, not the posted list, and clears it.
  int32_t treeReset;
};

// Paging methods of the HTML generation.
enum : uint16_t { GV_PAGING_POSTBACK = 0, GV_PAGING_CALLBACK = 1, GV_PAGING_XMLCLIENTSIDE = 2 };

struct GVHTMLGenRecord {
  GVExprNode* generateJavaScript;    // 34
  GVExprNode* clientEvents;          // 34
  GVExprNode* clientValidation;      // 34
  GVExprNode* clientComputedFields;  // 34
  GVExprNode* clientFormatting;      // 34
  GVExprNode* clientScriptable;      // 34
  GVExprNode* firstOnPage;           // 34
  GVExprNode* pageSize;              // 36
  // The self link: `first` the selfLink attribute (37), `text` the selfLinkArgs
  // text as written, the entries the name = expression pairs parsed from it.
  GVNamedExprList* selfLink;
  GVExprNode* encodeSelfLinkArgs;  // 34
  GVExprNode* objectName;          // 37
  GVExprNode* browser;             // 37
  GVExprNode* htmlVersion;         // 37
  GVExprNode* resourceBase;        // 37
  GVExprNode* commonJSFile;        // 37
  GVExprNode* dateJSFile;          // 37
  GVExprNode* numberJSFile;        // 37
  GVExprNode* stringJSFile;        // 37
  GVExprNode* userJSFile;          // 37
  GVExprNode* netscapeLayers;      // 34
  GVExprNode* tabIndexBase;        // 36
  uint16_t pagingMethod;           // GV_PAGING_*, as given
  GVExprNode* generateDDGVFrames;  // 34
  GVHTMLGenState* state;
};

struct GVXHTMLGenRecord {
  GVExprNode* browser;  // 37
  void* state;          // made and owned by the XHTML generation; null from syntax or image
};

struct GVCSSGenRecord {
  GVExprNode* resourceBase;     // 37
  GVExprNode* publishPath;      // 37
  GVExprNode* sessionSpecific;  // 34
};

struct GVXMLGenRecord {
  GVExprNode* resourceBase;  // 37
  GVExprNode* publishPath;   // 37
  GVExprNode* inlineData;    // 34, INLINE
};

// The XSLT generation record; the script generation record has the same fields.
struct GVXSLTGenRecord {
  GVExprNode* resourceBase;  // 37
  GVExprNode* publishPath;   // 37
};

// The instance's record of each kind; with `create` a missing one is made zeroed
// (the HTML generation record with its state block). Null when missing or memory
// is exhausted.
GVHTMLTableRecord* gvHtmlTableRecord(GVInstance* instance, int create);
GVHTMLGenRecord* gvHtmlGenRecord(GVInstance* instance, int create);
GVXHTMLGenRecord* gvXhtmlGenRecord(GVInstance* instance, int create);
GVCSSGenRecord* gvCssGenRecord(GVInstance* instance, int create);
GVXMLGenRecord* gvXmlGenRecord(GVInstance* instance, int create);
GVXSLTGenRecord* gvXsltGenRecord(GVInstance* instance, int create);
GVJSGenRecord* gvJsGenRecord(GVInstance* instance, int create);

// A new zeroed HTML generation state block in the instance's pool with its
// creation values (three -1, the switches 0).
GVHTMLGenState* gvNewHtmlGenState(GVInstance* instance);
// Sets a state block back to its creation values, keeping nothing of its texts.
void gvResetHtmlGenState(GVHTMLGenState* state);
