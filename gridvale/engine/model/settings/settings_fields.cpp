// Where each web settings keyword is kept: the attribute fields of the records
// and the switches of the HTML generation state block.
#include <stddef.h>

#include "model/settings/settings_internal.h"

namespace {

// Maps settings keywords to the places that hold their values, so that other code can reach a
// field by token instead of by name. One set of tables covers the attribute fields of the web
// records, another the switches in the HTML generation state block. Both store byte offsets taken
// with offsetof, which keeps them in step with the structures but leaves the value kind and the
// text mark to be kept right by hand. gvSettingsAttrs picks the table of a kind,
// gvFindSettingsAttr searches it, and gvFindHtmlGenSwitch searches the switches. The tables are
// constant, so the returned pointers stay valid.
#define GV_ATTR(record, token, kind, field, name, carried) \
  { token, kind, static_cast<uint16_t>(offsetof(record, field)), name, carried }

// The style sheet text of the record has no entry, since it is a plain string and not an attribute
// expression. A table keyword without an entry makes gvFindSettingsAttr return null, and Describe
// then turns to the style sheet generator.
const GVSettingsAttr kHtmlTable[] = {
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_BORDER, GV_ATTR_INTEGER, border, L"border", 0),
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_CELLPADDING, GV_ATTR_INTEGER, cellPadding, L"cellPadding", 0),
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_CELLSPACING, GV_ATTR_INTEGER, cellSpacing, L"cellSpacing", 0),
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_GENERATECSS, GV_ATTR_BOOLEAN, generateCSS, L"generateCSS", 0),
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_NOWRAP, GV_ATTR_BOOLEAN, noWrap, L"noWrap", 0),
    GV_ATTR(GVHTMLTableRecord, GV_HTMLTABLE_WIDTH, GV_ATTR_INTEGER, width, L"width", 1),
};

// In the order of the section; pagingMethod follows pageSize and the self link
// resourceBase (the writer puts them there).
const GVSettingsAttr kHtmlGen[] = {
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_BROWSER, GV_ATTR_TEXT, browser, L"browser", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_CLIENTCOMPUTEDFIELDS, GV_ATTR_BOOLEAN, clientComputedFields,
            L"clientComputedFields", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_CLIENTEVENTS, GV_ATTR_BOOLEAN, clientEvents, L"clientEvents", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_CLIENTFORMATTING, GV_ATTR_BOOLEAN, clientFormatting, L"clientFormatting", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_CLIENTSCRIPTABLE, GV_ATTR_BOOLEAN, clientScriptable, L"clientScriptable", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_CLIENTVALIDATION, GV_ATTR_BOOLEAN, clientValidation, L"clientValidation", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_COMMONJSFILE, GV_ATTR_TEXT, commonJSFile, L"commonJSFile", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_DATEJSFILE, GV_ATTR_TEXT, dateJSFile, L"dateJSFile", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_ENCODESELFLINKARGS, GV_ATTR_BOOLEAN, encodeSelfLinkArgs, L"encodeSelfLinkArgs",
            0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_FIRSTONPAGE, GV_ATTR_BOOLEAN, firstOnPage, L"firstOnPage", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_GENERATEDDGVFRAMES, GV_ATTR_BOOLEAN, generateDDGVFrames, L"generateDDGVFrames",
            0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_GENERATEJAVASCRIPT, GV_ATTR_BOOLEAN, generateJavaScript, L"generateJavaScript",
            0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_HTMLVERSION, GV_ATTR_TEXT, htmlVersion, L"htmlVersion", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_NETSCAPELAYERS, GV_ATTR_BOOLEAN, netscapeLayers, L"netscapeLayers", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_NUMBERJSFILE, GV_ATTR_TEXT, numberJSFile, L"numberJSFile", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_OBJECTNAME, GV_ATTR_TEXT, objectName, L"objectName", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_PAGESIZE, GV_ATTR_INTEGER, pageSize, L"pageSize", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_RESOURCEBASE, GV_ATTR_TEXT, resourceBase, L"resourceBase", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_STRINGJSFILE, GV_ATTR_TEXT, stringJSFile, L"stringJSFile", 1),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_TABINDEXBASE, GV_ATTR_INTEGER, tabIndexBase, L"tabIndexBase", 0),
    GV_ATTR(GVHTMLGenRecord, GV_HTMLGEN_USERJSFILE, GV_ATTR_TEXT, userJSFile, L"userJSFile", 0),
};

// The token decides which record type an offset belongs to only through the table it stands in.
// This browser entry must be applied to a GVXHTMLGenRecord, although the HTML generation record
// has a browser field as well.
const GVSettingsAttr kXhtmlGen[] = {
    GV_ATTR(GVXHTMLGenRecord, GV_XHTMLGEN_BROWSER, GV_ATTR_TEXT, browser, L"browser", 0),
};

// The entry order here is not the order in the binary image, where the resource base comes before
// the publish path. The image code names its fields itself, so reordering this table does not
// change stored images.
const GVSettingsAttr kCssGen[] = {
    GV_ATTR(GVCSSGenRecord, GV_CSSGEN_PUBLISHPATH, GV_ATTR_TEXT, publishPath, L"publishPath", 0),
    GV_ATTR(GVCSSGenRecord, GV_CSSGEN_RESOURCEBASE, GV_ATTR_TEXT, resourceBase, L"resourceBase", 0),
    GV_ATTR(GVCSSGenRecord, GV_CSSGEN_SESSIONSPECIFIC, GV_ATTR_BOOLEAN, sessionSpecific, L"sessionSpecific", 0),
};

// The field is called inlineData because inline is a reserved word in C++; the keyword text in the
// entry stays "inline".
const GVSettingsAttr kXmlGen[] = {
    GV_ATTR(GVXMLGenRecord, GV_XMLGEN_PUBLISHPATH, GV_ATTR_TEXT, publishPath, L"publishPath", 0),
    GV_ATTR(GVXMLGenRecord, GV_XMLGEN_RESOURCEBASE, GV_ATTR_TEXT, resourceBase, L"resourceBase", 0),
    GV_ATTR(GVXMLGenRecord, GV_XMLGEN_INLINE, GV_ATTR_BOOLEAN, inlineData, L"inline", 0),
};

// Serves two kinds, XSLT and JavaScript generation. An entry added here appears in both, and its
// token must then be valid in the keyword tables of both.
const GVSettingsAttr kXsltGen[] = {
    GV_ATTR(GVXSLTGenRecord, GV_XSLTGEN_PUBLISHPATH, GV_ATTR_TEXT, publishPath, L"publishPath", 0),
    GV_ATTR(GVXSLTGenRecord, GV_XSLTGEN_RESOURCEBASE, GV_ATTR_TEXT, resourceBase, L"resourceBase", 0),
};

#undef GV_ATTR

// The offset is taken in GVHTMLGenState, not in the generation record, so it must be added to the
// record's state pointer. The cast to 16 bits requires each field to start within the first 65536
// bytes of the block.
#define GV_SWITCH(token, field, text, inverted, carried, answered) \
  { token, static_cast<uint16_t>(offsetof(GVHTMLGenState, field)), text, inverted, carried, answered }

// Entries with text 1 point at a string pointer, the others at a 32-bit flag.
// RENDERGOBSINZEROHEIGHTBAND is the one inverted entry: its field records that such bands are
// skipped, the opposite of what the keyword says. That entry and the two tree view icon entries
// have answered 0, so a Describe request for them fails.
const GVHtmlGenSwitch kSwitches[] = {
    GV_SWITCH(GV_HTMLGEN_CLIENTCALLBACKABLE, clientCallbackable, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_CONTROLDISABLE, controlDisable, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_CONTROLSASKXSTYLE, controlsAsKxStyle, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_DISABLEDATACONTEXT, disableDataContext, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_DISABLEROWSELECTEDSTATE, disableRowSelectedState, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_DISPLAYONLY, displayOnly, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_DOUBLECLICKEDEVENT, doubleClickedEvent, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_DYNAMICEVENTHOOK, dynamicEventHook, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_EXEMPTEDSCRIPTCALLBACKDDGV, exemptedScriptCallbackDDGV, 1, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_FOURGLWEB, fourGLWeb, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_HIGHLIGHTTEXT, highlightText, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_MASTEROBJECTNAME, masterObjectName, 1, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_PAGECALLBACKRENDERING, pageCallbackRendering, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_KXNETBUTTONRENDERING, kxNetButtonRendering, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_KXNETREADONLYEVENTS, kxNetReadOnlyEvents, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_QUERYMODERENDERING, queryModeRendering, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_RBUTTONDOWNEVENT, rButtonDownEvent, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_RENDERBACKGROUND, renderBackground, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_RENDERFOREGROUND, renderForeground, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_RENDERGOBSINZEROHEIGHTBAND, skipZeroHeightBands, 0, 1, 0, 0),
    GV_SWITCH(GV_HTMLGEN_RENDERGRAPH, renderGraph, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_SCRIPTCALLBACKDDGV, scriptCallbackDDGV, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_SHAREDATARENDERING, shareDataRendering, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_SHAREDATARENDERINGASSLAVE, shareDataRenderingAsSlave, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_STANDARDCOMPLIANT, standardCompliant, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_SUPPRESSDYNAMICOPTIONS, suppressDynamicOptions, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_SUPPRESSEDITEDITFORMAT, suppressEditEditFormat, 0, 0, 1, 1),
    GV_SWITCH(GV_HTMLGEN_TREEVIEWMINUSICONURL, treeViewMinusIconUrl, 1, 0, 1, 0),
    GV_SWITCH(GV_HTMLGEN_TREEVIEWPLUSICONURL, treeViewPlusIconUrl, 1, 0, 1, 0),
};

#undef GV_SWITCH

// Takes the table by reference to array, which lets the compiler deduce its length. A bare pointer
// does not match, so a count can never drift from its table.
template <size_t N>
GVSettingsAttrList listOf(const GVSettingsAttr (&attrs)[N]) {
  return {attrs, static_cast<int>(N)};
}

}  // namespace

// Returns a view of a constant table, nothing the caller has to free.
GVSettingsAttrList gvSettingsAttrs(GVSettingsKind kind) {
  switch (kind) {
    case GV_SETTINGS_HTMLTABLE:
      return listOf(kHtmlTable);
    case GV_SETTINGS_HTMLGEN:
      return listOf(kHtmlGen);
    case GV_SETTINGS_XHTMLGEN:
      return listOf(kXhtmlGen);
    case GV_SETTINGS_CSSGEN:
      return listOf(kCssGen);
    case GV_SETTINGS_XMLGEN:
      return listOf(kXmlGen);
    // Both kinds use one table because GVJSGenRecord and GVXSLTGenRecord are laid out alike; the
    // image code passes pointers to one as the other without a cast.
    case GV_SETTINGS_XSLTGEN:
    case GV_SETTINGS_JSGEN:
      return listOf(kXsltGen);
    default:
      // The export and import lists end here, as do values outside the enumeration. The count of 0
      // lets callers loop over the result without a test for null.
      return {nullptr, 0};
  }
}

// Null means that the keyword has no attribute field, or that the kind has no table. It is no
// error in itself: describeWeb goes on to its special cases then.
const GVSettingsAttr* gvFindSettingsAttr(GVSettingsKind kind, int16_t token) {
  const GVSettingsAttrList list = gvSettingsAttrs(kind);
  // Tokens are compared within the table of one kind only, so equal numbers in the keyword tables
  // of two objects do not collide.
  for (int i = 0; i < list.count; ++i)
    if (list.attrs[i].token == token) return &list.attrs[i];
  return nullptr;
}

// The token must come from the HTML generation keywords, since the table holds no kind to check
// against. The caller must also see that the state block exists before it applies the offset.
const GVHtmlGenSwitch* gvFindHtmlGenSwitch(int16_t token) {
  for (const GVHtmlGenSwitch& entry : kSwitches)
    if (entry.token == token) return &entry;
  return nullptr;
}
