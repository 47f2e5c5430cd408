// Probes of the client script in a browser, driven through dispatched events: each
// function answers an object of named results that browser_check.py compares.

// A key press as the browser delivers it; true when a handler took it (default prevented).
function gvKey(target, code, shift)
{
    var event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, shiftKey: !!shift });
    Object.defineProperty(event, "keyCode", { get: function() { return code; } });
    target.dispatchEvent(event);
    return event.defaultPrevented;
}
function gvField(name) { return document.getElementsByName(name)[0]; }
function gvActiveName() { return document.activeElement ? document.activeElement.name || document.activeElement.id : null; }

// A page written for the dynamic event hook: Tab, Shift+Tab and arrow keys, the focus
// events they raise, the edits they accept, the context they post; then a callback.
function gvNavigationProbe(pageB)
{
    var out = { events: [] };
    window.nav_ItemFocusChanged = function(row, name) { out.events.push("focus " + row + " " + name); };
    window.nav_RowFocusChanged = function(row) { out.events.push("row " + row); };
    var s0 = gvField("s_0");
    s0.focus();
    s0.value = "typed ~ 'q'";
    s0.dispatchEvent(new Event("change"));
    out.tabTaken = gvKey(s0, 9);
    out.afterTab = gvActiveName();
    out.afterShiftTab = (gvKey(document.activeElement, 9, true), gvActiveName());
    gvKey(document.activeElement, 9);
    out.arrowTaken = gvKey(document.activeElement, 40);
    out.arrowValue = gvField("code_0").value;
    out.arrowData = nav.rows[0][3];
    gvKey(document.activeElement, 9);
    out.nextRow = gvActiveName();
    out.current = [nav.currRow, nav.currCol];
    out.edited = nav.rows[0][2];
    out.context = nav.GetFullContext();

    // The host's callback hands the regenerated page to the page object's handler.
    window.callback = function(handler, action) { out.callbackAction = action; return handler(pageB); };
    var old = nav;
    out.callbackResult = callback(nav.callbackHandlerOf(), "PageNext");
    out.replaced = window.nav !== old;
    out.callbackRows = [];
    for (var i = 0; i < window.nav.rows.length; i++) out.callbackRows.push(window.nav.rows[i][2]);
    out.callbackShown = gvField("s_0") ? gvField("s_0").value : null;
    out.callbackHooked = gvField("s_0") && gvField("s_0").onkeydown ? true : false;
    return out;
}

// The library file alone: the XML renderer's paging, insert, delete and tree filter, the
// drop-down frame and the calendar, over elements made as the page writers make them.
function gvLibraryProbe()
{
    var out = {};
    var parser = new DOMParser();
    function xml(text) { return parser.parseFromString(text, "text/xml"); }
    var xsl = xml('<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">' +
        '<xsl:template match="/"><ul><xsl:for-each select="r/*"><li><xsl:value-of select="name()"/>:' +
        '<xsl:value-of select="s"/></li></xsl:for-each></ul></xsl:template></xsl:stylesheet>');
    function shown(id) {
        var items = document.getElementById(id).getElementsByTagName("li"), list = [];
        for (var i = 0; i < items.length; i++) list.push(items[i].textContent);
        return list;
    }
    function place(id) {
        var div = document.createElement("div");
        div.id = id;
        document.body.appendChild(div);
    }

    // Client-side paging, two rows a page.
    place("xp");
    var xp = new HTGV_GridvaleClass("xp");
    xp.pagingMode = GV_PAGING_XMLCLIENTSIDE;
    xp.context = "(xp 0)(xsl 1 1 1 )";
    xp.cols[1] = new HTGV_ColumnClass(1, "s", GV_StringParse, GV_IsString, null, null, null, "s");
    xp.gobs.s = new HTGV_ColumnGob("s", 1, 0, 0, false, false, false, false, null, null, null, xp.cols[1]);
    xp.rows[0] = new HTGV_RowClass("((1 0 '1'))", 0, "a");
    xp.rows[1] = new HTGV_RowClass("((1 0 '2'))", 0, "b");
    xp.rows[2] = new HTGV_RowClass("((1 0 '3'))", 0, "c");
    xp.rowCreation = "new HTGV_RowClass('',2,'new');";
    xp.firstRow = 0;
    xp.lastRow = 1;
    XMLGV_Transform(xp, "xp", "", 0, false, true, '<r><detail row="0"><s>a</s></detail><detail row="1"><s>b</s></detail>' +
        '<detail row="2"><s>c</s></detail><detail row="-1"><s/></detail></r>', true, null, false);
    xp.xmlRenderer.xsl = xsl;
    xp.xmlRenderer.transformClientSidePage(0);
    out.firstPage = shown("xp");
    xp.ScrollNextPage();
    out.nextPage = shown("xp");
    xp.InsertRow(1);
    out.inserted = shown("xp");
    xp.DeleteRow(3);
    out.afterDelete = [];
    for (var r = 0; r < xp.rows.length; r++) out.afterDelete.push(xp.rows[r][1]);
    out.deletedPage = (xp.ScrollLastPage(), shown("xp"));
    out.xmlContext = xp.GetFullContext();

    // A tree: two group nodes; collapsing one, filtering by band, a level.
    place("tp");
    var tp = new HTGV_GridvaleClass("tp");
    tp.context = "(tp 0)(xsl 1 1 (tree 0 2) 1 )";
    var events = [];
    window.tp_Collapsing = function(row) { events.push("collapsing " + row); };
    window.tp_Collapsed = function(row) { events.push("collapsed " + row); };
    XMLGV_Transform(tp, "tp", "", 1, false, true, '<r><band_header1 row="0"><s>G1</s></band_header1>' +
        '<detail row="0"><s>a</s></detail><detail row="1"><s>b</s></detail><band_header1 row="2"><s>G2</s></band_header1>' +
        '<detail row="2"><s>c</s></detail></r>', true, null, false);
    tp.xmlRenderer.xsl = xsl;
    tp.xmlRenderer.renderTree();
    out.tree = shown("tp");
    tp.xmlRenderer.TVCollapseByClick({ id: "tp_minus1_0" });
    out.collapsed = shown("tp");
    out.treeEvents = events;
    out.treeContext = tp.GetFullContext();
    tp.xmlRenderer.TVExpandByClick({ id: "tp_plus1_0" });
    tp.xmlRenderer.TVFilterByBand("band_header1");
    out.filtered = shown("tp");
    tp.xmlRenderer.TVFilterByBand(null);
    tp.xmlRenderer.TVExpandLevel(1);
    out.level = shown("tp");

    // A drop-down frame as the drop-down writer makes it, chosen by keys and by a click.
    var host = document.createElement("div");
    host.innerHTML = '<input type="text" name="code_0" value="Apple" readonly tabindex="1">' +
        '<iframe src="javascript:false;" id="dd_code_frame" style="position:absolute;display:none;"></iframe>' +
        '<div id="dd_code_ddgv" selected="0" style="position:absolute;display:none;width:100px;height:40px;' +
        'overflow:auto"><div id="kid_detail_0">Apple</div><div id="kid_detail_1">Banana</div>' +
        '<div id="kid_detail_2">Cherry</div></div>';
    document.body.appendChild(host);
    var dd = new HTGV_GridvaleClass("dd");
    dd.cols[1] = new HTGV_ColumnClass(1, "code", GV_StringParse, GV_IsString, null, null, null, "code");
    dd.gobs.code = new HTGV_ColumnGob("code", 1, 0, 0, false, false, false, false, null, null, null, dd.cols[1]);
    dd.rows[0] = new HTGV_RowClass("((1 0 '1'))", 0, "a");
    dd.code_options = [["Apple", "a"], ["Banana", "b"], ["Cherry", "c"]];
    var input = gvField("code_0");
    input.focus();
    dd.itemGainFocus(0, 1, input, dd.gobs.code);
    dd.setDDGVVisible("code", true, 0, 1, input, dd.code_options);
    var frame = document.getElementById("dd_code_ddgv");
    out.ddOpen = frame.style.display;
    gvKey(input, 40);
    out.ddMarked = document.getElementById("kid_detail_1").style.backgroundColor != "";
    gvKey(input, 13);
    out.ddChosen = [input.value, dd.rows[0][1], frame.style.display];
    dd.setDDGVVisible("code", true, 0, 1, input, dd.code_options);
    gvKey(input, 27);
    out.ddEscape = frame.style.display;
    dd.setDDGVVisible("code", true, 0, 1, input, dd.code_options);
    document.getElementById("kid_detail_2").dispatchEvent(new MouseEvent("click", { bubbles: true }));
    out.ddClicked = [input.value, dd.rows[0][1], dd.GetFullContext()];

    // The calendar frame of a date input: opened on focus, moved and chosen by keys.
    var cal = document.createElement("div");
    cal.innerHTML = '<input type="text" name="when_0" value="" tabindex="1">' +
        '<iframe src="javascript:false;" style="display:none;position:absolute;width:172px;height:182px;' +
        'z-index:32767;" id="cp_calFrame" frameborder="0" scrolling="no"></iframe>';
    document.body.appendChild(cal);
    var cp = new HTGV_GridvaleClass("cp");
    cp.cols[1] = new HTGV_ColumnClass(1, "when", GV_DateParse, GV_IsDate, null, null, null, "when");
    cp.gobs.when = new HTGV_ColumnGob("when", 1, 0, 0, false, false, false, true, GV_FormatDate,
        "yyyy-mm-dd", "yyyy-mm-dd", cp.cols[1]);
    cp.rows[0] = new HTGV_RowClass("((1 0 '1'))", 0, new GV_DateClass(124, 2, 5));
    var when = gvField("when_0");
    when.focus();
    cp.itemGainFocus(0, 1, when, cp.gobs.when);
    var calFrame = document.getElementById("cp_calFrame");
    out.calOpen = calFrame.style.display;
    var marked = function() {
        var cells = calFrame.contentDocument.getElementsByTagName("td");
        for (var i = 0; i < cells.length; i++) if (cells[i].style.backgroundColor) return cells[i].textContent;
        return null;
    };
    out.calMarked = marked();
    gvKey(when, 39);
    gvKey(when, 40);
    out.calMoved = marked();
    gvKey(when, 13);
    out.calChosen = [when.value, String(cp.rows[0][1]), calFrame.style.display];
    return out;
}
