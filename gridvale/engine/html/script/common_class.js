//#s CommonClass
// The page object model: rows, columns, controls and the page object that posts them.
var GV_ITEMSTATUS_NOCHANGE = 0;
var GV_ITEMSTATUS_MODIFIED = 1;
var GV_ITEMSTATUS_NEW = 2;
var GV_ITEMSTATUS_NEW_MODIFIED = 3;
var GV_PAGING_POSTBACK = 0;
var GV_PAGING_CALLBACK = 1;
var GV_PAGING_XMLCLIENTSIDE = 2;
//#ifdef INPUTFORM
var GV_shortDayNames = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
var GV_longDayNames = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
var GV_shortMonthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
var GV_longMonthNames = ["January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"];
var GV_PARSEDT_monseq = 0;
var GV_PARSEDT_dayseq = 1;
var GV_PARSEDT_yearseq = 2;
//#endif // INPUTFORM

// The context escapes: quotes, line breaks, "<" and the tilde itself.
function GV_EscapeContext(text)
{
    var s = String(text), out = "";
    for (var i = 0; i < s.length; i++) {
        var c = s.charAt(i);
        if (c == "~") out += "~~";
        else if (c == "\"" || c == "'") out += "~" + c;
        else if (c == "\r") out += "~r";
        else if (c == "\n") out += "~n";
        else if (c == "<") out += "~060";
        else out += c;
    }
    return out;
}

// A value in the form the server reads back from a posted context.
function GV_ContextValueText(value)
{
    if (value != null && typeof(value) == "object" && value.toContextString)
        return value.toContextString();
    if (typeof(value) == "boolean") return value ? "1" : "0";
    return String(value);
}

// Element 0 of a row: its id, status and modified marks, and the values as retrieved
// (original, indexed like the row), which translated expressions read.
function HTGV_Col0Class(rowId, itemStatus, numCols)
{
    this.rowId = rowId;
    this.itemStatus = itemStatus;
    this.colModified = new Array(numCols + 1);
    for (var i = 0; i <= numCols; i++) this.colModified[i] = false;
    this.original = [];
}
// The state word of translated expressions: 4 unchanged, else the item status.
Object.defineProperty(HTGV_Col0Class.prototype, "state", {
    get: function() { return this.itemStatus == GV_ITEMSTATUS_NOCHANGE ? 4 : this.itemStatus; }
});

function HTGV_RowClass(rowId, itemStatus)
{
    var n = arguments.length - 2;
    this.numCols = arguments.length - 1;
    this[0] = new HTGV_Col0Class(rowId, itemStatus, n);
    for (var i = 1; i <= n; i++) {
        this[i] = arguments[i + 1];
        this[0].original[i] = arguments[i + 1];
    }
    this.length = n + 1;
}

function HTGV_RowInfoClass(key, idNumber, backColor, selected)
{
    this.key = key;
    this.idNumber = idNumber;
    this.backColor = backColor;
    this.initialSelected = selected ? true : false;
    this.selected = this.initialSelected;
}

function HTGV_ColumnClass(colNum, name, parseFunc, typeCheckFunc, validateFunc, validateMsgFunc, computeFunc, gobName)
{
    this.colNum = colNum;
    this.name = name;
    this.parseFunc = parseFunc;
    this.typeCheckFunc = typeCheckFunc;
    this.validateFunc = validateFunc;
    this.validateMsgFunc = validateMsgFunc;
    this.computeFunc = computeFunc;
    this.gobName = gobName;
    this.dependents = [];
    this.displayValue = [];
    this.dataValue = [];
}
HTGV_ColumnClass.prototype.addDepend = function(dependent) { this.dependents[this.dependents.length] = dependent; };
HTGV_ColumnClass.prototype.updateDependents = function(page, row, except)
{
    for (var i = 0; i < this.dependents.length; i++)
        this.dependents[i].refresh(page, row, except);
};

function HTGV_ColumnGob(name, colNum, rowInDetail, region, required, nilIsNull, focusRect, ddCalendar,
    formatFunc, displayFormat, editFormat, column)
{
    this.name = name;
    this.colNum = colNum;
    this.rowInDetail = rowInDetail;
    this.region = region;
    this.required = required;
    this.nilIsNull = nilIsNull;
    this.focusRect = focusRect;
    this.ddCalendar = ddCalendar;
    this.formatFunc = formatFunc;
    this.displayFormat = displayFormat;
    this.editFormat = editFormat;
    this.column = column;
    this.bEditMask = false;
    if (column && !column.gobName) column.gobName = name;
}
HTGV_ColumnGob.prototype.isCompute = false;
HTGV_ColumnGob.prototype.format = function(value, useEdit)
{
    var f = useEdit ? this.editFormat : this.displayFormat;
    if (typeof(f) == "function") f = f();
    if (this.formatFunc && f != null) return this.formatFunc(f, value, this.column);
    return value == null ? "" : GV_ValueText(value);
};

function HTGV_ComputeGob(name, region, computeFunc, formatFunc, displayFormat)
{
    this.name = name;
    this.region = region;
    this.computeFunc = computeFunc;
    this.formatFunc = formatFunc;
    this.displayFormat = displayFormat;
}
HTGV_ComputeGob.prototype.isCompute = true;
HTGV_ComputeGob.prototype.compute = function(exprCtx)
{
    if (!this.computeFunc) return null;
    try { return this.computeFunc(exprCtx); } catch (e) { return null; }
};
HTGV_ComputeGob.prototype.format = HTGV_ColumnGob.prototype.format;

function HTGV_DependCompute(gob) { this.gob = gob; }
HTGV_DependCompute.prototype.refresh = function(page, row, except) { page.refreshControl(this.gob, row, except); };
function HTGV_DependColumn(gob) { this.gob = gob; }
HTGV_DependColumn.prototype.refresh = HTGV_DependCompute.prototype.refresh;

// An element's tag name in upper case: a page parsed as XML names its elements in lower case.
function GV_TagName(e) { return e && e.tagName ? String(e.tagName).toUpperCase() : ""; }

// The plain text of a value: numbers with ".", date-times in their own form.
function GV_ValueText(value)
{
    if (value == null) return "";
    if (typeof(value) == "object" && value.toString) return value.toString();
    return String(value);
}

function HTGV_GridvaleClass(name)
{
    this.name = name;
    this.submitForm = null;
    this.actionField = null;
    this.contextField = null;
    this.dataForm = null;
    this.context = "";
    this.sortString = "";
    this.sortCol = "";
    this.sortAscending = true;
    this.action = "";
    this.gvControlId = name + "_gridvale";
    this.clientName = null;
    this.indicatorRow = -1;
    this.rowCount = 0;
    this.deletedCount = 0;
    this.filteredCount = 0;
    this.modifiedCount = 0;
    this.rowsPerDetail = 1;
    this.pagingMode = GV_PAGING_POSTBACK;
    this.b4GLWeb = false;
    this.bGvDotNet = false;
    this.printPreview = false;
    this.processing = 0;
    this.renderFormat = 0;
    this.firstRow = 0;
    this.lastRow = -1;
    this.rowHeight = 0;
    this.currPage = 1;
    this.pageCount = 1;
    this.navLayerForms = [];
    this.events = {};
//#ifdef CLIENTEVENTS
    this.autoEventBind = true;
//#endif
//#ifdef INPUTFORM
    this.currRow = -1;
    this.currCol = -1;
    this.actionRow = -1;
    this.currentControl = null;
    this.acceptControl = null;
    this.gobs = {};
    this.rows = [];
    this.cols = [];
    this.exprCtx = { gv: this, row: -1, currentText: "" };
//#endif // INPUTFORM
//#ifdef CLIENTSCRIPTABLE
    this.rowInfos = [];
//#endif
//#ifdef SHAREDATARENDERING
    this.linkedGridvales = [];
    this.bIsSlaveSharedGridvale = false;
//#endif
//#ifdef QUERYMODERENDERING
    this.bIsQueryMode = false;
    this.bIsQuerySort = false;
//#endif
}
(function() {
    var nav = typeof(navigator) == "object" && navigator ? navigator : null;
    var version = nav ? parseInt(nav.appVersion, 10) : 0;
    HTGV_GridvaleClass.isNav4 = nav != null && nav.appName == "Netscape" && version >= 4;
    HTGV_GridvaleClass.isIE4 = nav != null && nav.appName == "Microsoft Internet Explorer" && version >= 4;
})();

// Raises a client event; the handler's missing answer counts as 0.
HTGV_GridvaleClass.prototype.fireEvent = function(eventName, args)
{
    var handler = this.events[eventName];
    if (handler === undefined) {
        handler = null;
        if (typeof(this[eventName]) == "function") handler = this[eventName];
        else if (this.autoEventBind && typeof(window) == "object" && typeof(window[this.name + "_" + eventName]) == "function")
            handler = window[this.name + "_" + eventName];
        this.events[eventName] = handler;
    }
    if (!handler) return 0;
    var list = [];
    if (!this.autoEventBind) list[0] = this;
    for (var i = 0; i < args.length; i++) list[list.length] = args[i];
    var answer = handler.apply(this, list);
    return answer == null ? 0 : answer;
};

HTGV_GridvaleClass.prototype.getRowHtmlElement = function(row)
{
    if (typeof(document) != "object") return null;
    return document.getElementById(this.name + "_detail_" + row);
};

// The row focus marker: a picture moved to the row's top, or four sides round the row.
HTGV_GridvaleClass.prototype.showRowFocusIndicator = function(row)
{
    this.indicatorRow = row;
    if (typeof(document) != "object") return;
    var id = this.name + "_rowfocusindicator", picture = document.getElementById(id), sides = [];
    var names = ["_left", "_top", "_right", "_bottom"];
    for (var i = 0; i < 4; i++) if (document.getElementById(id + names[i])) sides.push(document.getElementById(id + names[i]));
    var marks = picture ? sides.concat([picture]) : sides, element = this.getRowHtmlElement(row);
    if (!marks.length) return;
    if (row < 0 || !element) { for (var h = 0; h < marks.length; h++) marks[h].style.visibility = "hidden"; return; }
    var box = GV_PlaceInParentOf(element, marks[0]), y = box.top + (this.rowFocusIndicatorY || 0);
    if (picture) { picture.style.top = y + "px"; picture.style.visibility = "visible"; }
    if (sides.length != 4) return;
    var x = box.left, w = box.width, ht = box.height, r = x + Math.max(w - 1, 0), b = y + Math.max(ht - 1, 0);
    var places = [[x, y, 0, ht], [x, y, w, 0], [r, y, 0, ht], [x, b, w, 0]];
    for (var s = 0; s < 4; s++) {
        var style = sides[s].style;
        style.left = places[s][0] + "px"; style.top = places[s][1] + "px";
        style.width = places[s][2] + "px"; style.height = places[s][3] + "px"; style.visibility = "visible";
    }
};

// ELEMENT's box, as wide as the controls in it, where MARK is placed (its positioned parent, else the page).
function GV_PlaceInParentOf(element, mark)
{
    if (!element.getBoundingClientRect)
        return {left: element.offsetLeft, top: element.offsetTop, width: element.offsetWidth, height: element.offsetHeight};
    var r = element.getBoundingClientRect(), parent = mark.offsetParent, right = r.right, inside = element.getElementsByTagName("*");
    for (var i = 0; i < inside.length; i++) right = Math.max(right, inside[i].getBoundingClientRect().right);
    var x = window.pageXOffset || 0, y = window.pageYOffset || 0;
    if (parent && parent != document.body && window.getComputedStyle && getComputedStyle(parent, null).position != "static") {
        var p = parent.getBoundingClientRect();
        x = parent.scrollLeft - p.left - parent.clientLeft;
        y = parent.scrollTop - p.top - parent.clientTop;
    }
    return {left: Math.round(r.left + x), top: Math.round(r.top + y), width: Math.round(right - r.left), height: Math.round(r.height)};
}

HTGV_GridvaleClass.prototype.getTreeContext = function()
{
    return this.xmlRenderer && this.xmlRenderer.treeContext ? this.xmlRenderer.treeContext : null;
};

// The text posted in the context field: the server's context and the client's changes.
HTGV_GridvaleClass.prototype.GetFullContext = function()
{
    var tree = this.getTreeContext();
    var text = tree != null ? tree : this.context;
    if (text.indexOf("((DeleteRow") < 0) text += "(";
//#ifdef INPUTFORM
    text += this.getChanges();
    if (this.actionRow >= 0) {
        text += "(row " + this.actionRow;
        if (this.action == "DeleteRow" && this.rows[this.actionRow])
            text += " (" + this.rows[this.actionRow][0].rowId + ")";
        text += ")";
    }
//#endif // INPUTFORM
    if (this.bGvDotNet) {
        text += "(currentrow " + this.currRow + ")";
        text += "(currentcol " + this.currCol + ")";
    }
    if (this.sortString) text += "(sortString '" + GV_EscapeContext(this.sortString) + "')";
//#ifdef CLIENTSCRIPTABLE
    for (var r = 0; r < this.rowInfos.length; r++) {
        var info = this.rowInfos[r];
        if (info && info.selected != info.initialSelected)
            text += "(SelectRow " + info.key + " " + r + " " + info.idNumber + " " + (info.selected ? 1 : 0) + ")";
    }
//#endif // CLIENTSCRIPTABLE
    return text + ")";
};

// CONTEXT with its selected tree node group naming WORD, which follows the tree group; a
// context without a tree group stays as it is.
function GV_SelectNodeContext(context, word)
{
    var group = /\(SelectNode [^()\s]*\)/, tree = /\(tree(?: -?\d+| \(\d+ \d+\))*\)/;
    if (group.test(context)) return context.replace(group, function() { return "(SelectNode " + word + ")"; });
    var m = tree.exec(context);
    if (!m) return context;
    var end = m.index + m[0].length;
    return context.substring(0, end) + "(SelectNode " + word + ")" + context.substring(end);
}

HTGV_GridvaleClass.prototype.performAction = function(action)
{
    if (this.printPreview && (action == "InsertRow" || action == "AppendRow" || action == "DeleteRow")) return;
//#ifdef CLIENTCALLBACK
    if (action.indexOf("DDGVCB|") == 0) { if (this.ddgvCallback) this.ddgvCallback(action.substring(7)); return; }
//#endif
    this.action = action;
//#if XMLWEB
    if (this.pagingMode == GV_PAGING_XMLCLIENTSIDE && this.xmlRenderer && this.xmlRenderer.clientAction(action)) return;
    if (this.xmlRenderer && this.xmlRenderer.treeState && this.xmlRenderer.clientTreeAction(action, this.actionRow)) return;
//#eif
    if (typeof(GVTree_Action) == "function" && GVTree_Action(this, action, this.actionRow)) return;
    if (this.b4GLWeb) {
        if (this.pagingMode == GV_PAGING_CALLBACK && typeof(callback) == "function") callback(this.callbackHandlerOf(), action);
        else if (typeof(document) == "object" && document.forms.length > 0) document.forms[0].submit();
        return;
    }
    if (this.fireEvent("OnSubmit", []) == 1) return;
    if (this.actionField) this.actionField.value = action;
    if (this.contextField) this.contextField.value = this.GetFullContext();
    if (this.submitForm) this.submitForm.submit();
};

HTGV_GridvaleClass.prototype.buttonPress = function(action, row, name, band, group)
{
    if (this.bGvDotNet && band >= 1 && band <= 3) row = -1;
    if (this.itemClicked && !this.itemClicked(row, -1, name, band, group)) return;
    if (this.fireEvent("ButtonClicking", [row + 1, name]) != 0) return;
//#ifdef INPUTFORM
    if (action != "" && this.AcceptText() != 1) return;
//#endif
    if (action == "Update" && this.fireEvent("UpdateStart", []) == 1) return;
    if (action == "Print") { if (typeof(window) == "object" && window.print) window.print(); return; }
    if (action == "") { this.fireEvent("ButtonClicked", [row + 1, name]); return; }
//#ifdef INPUTFORM
    this.actionRow = band == 0 && (action == "DeleteRow" || action == "InsertRow") ? row : this.currRow;
//#endif
    this.performAction(action);
};

//#ifdef CLIENTEVENTS
HTGV_GridvaleClass.prototype.eventImplemented = function(eventName)
{
    if (this.events[eventName] === undefined) {
        var own = typeof(this[eventName]) == "function" ? this[eventName] : null;
        if (!own && this.autoEventBind && typeof(window) == "object" && typeof(window[this.name + "_" + eventName]) == "function")
            own = window[this.name + "_" + eventName];
        this.events[eventName] = own;
    }
    return this.events[eventName] != null;
};
HTGV_GridvaleClass.prototype.addEventImplementation = function(eventName, functionName)
{
    this.events[eventName] = typeof(functionName) == "function" ? functionName : window[functionName];
};
HTGV_GridvaleClass.prototype.itemClicked = function(row, col, name, band, group)
{
//#if INPUTFORM
    var control = this.currentControl;
    if (control && (control.type == "checkbox" || control.type == "radio" || GV_TagName(control) == "SELECT"))
        if (this.AcceptText() != 1) return false;
//#eif
    this.clickedRow = row;
    this.clickedCol = col;
    if (this.fireEvent("Clicked", [row + 1, name]) == 1) return false;
    return true;
};
HTGV_GridvaleClass.prototype.itemDoubleClicked = function(row, col, name, band)
{
    return this.fireEvent("DoubleClicked", [row + 1, name]);
};
HTGV_GridvaleClass.prototype.itemRButtonDown = function(row, col, name, band)
{
    return this.fireEvent("RButtonDown", [row + 1, name]);
};
//#endif // CLIENTEVENTS

//#ifdef INPUTFORM
HTGV_GridvaleClass.prototype.getChanges = function()
{
    var text = "";
//#if SHAREDATARENDERING
    if (this.bIsSlaveSharedGridvale) return text;
//#eif
    // Rows deleted on the client (XML client-side paging) go by their keys.
    if (this.clientDeleted)
        for (var d = 0; d < this.clientDeleted.length; d++) text += "(DeleteRow " + this.clientDeleted[d] + ")";
    for (var r = 0; r < this.rows.length; r++) {
        var row = this.rows[r];
        if (!row) continue;
        var status = row[0].itemStatus, cols = "", c;
        if (this.pagingMode == GV_PAGING_XMLCLIENTSIDE && (status == GV_ITEMSTATUS_NEW || status == GV_ITEMSTATUS_NEW_MODIFIED)) {
            for (c = 1; c < row.length; c++) cols += this.changeValue(c, row[c]);
            text += "(InsertRow " + r + " (" + cols + "))";
        } else if (status == GV_ITEMSTATUS_MODIFIED || status == GV_ITEMSTATUS_NEW_MODIFIED) {
            for (c = 1; c < row.length; c++)
                if (row[0].colModified[c]) cols += this.changeValue(c, row[c]);
            if (cols == "") continue;
            var word = "(ModifyRow ";
//#if QUERYMODERENDERING
            if (this.bIsQueryMode) word = r == 0 && this.bIsQuerySort ? "(QuerySort " : "(Query ";
//#eif
            text += word + r + " " + row[0].rowId + " (" + cols + "))";
        }
    }
    return text;
};
HTGV_GridvaleClass.prototype.changeValue = function(col, value)
{
    if (value == null) return "(" + col + " 1)";
    return "(" + col + " 0 '" + GV_EscapeContext(GV_ContextValueText(value)) + "')";
};

HTGV_GridvaleClass.prototype.findColumn = function(col)
{
    if (typeof(col) == "number") return col >= 1 && this.cols[col] ? col : -1;
    for (var c = 1; c < this.cols.length; c++)
        if (this.cols[c] && this.cols[c].name == col) return c;
    return -1;
};
// The element of GOB on ROW. An XHTML page names its elements with its client name, the
// control's name and, in row-bound bands, the row counted from the page's first row.
HTGV_GridvaleClass.prototype.findControl = function(gob, row)
{
    if (typeof(document) != "object" || !gob) return null;
    if (this.clientName)
        return document.getElementById(this.clientName + "_" + gob.name + "_" + (row - this.firstRow)) ||
               document.getElementById(this.clientName + "_" + gob.name);
    return document.getElementById(this.name + "_" + row + "_" + gob.colNum) || document.getElementById(this.name + "_" + gob.name);
};
HTGV_GridvaleClass.prototype.refreshControl = function(gob, row, except)
{
    if (!gob || !this.rows[row]) return;
    var value = gob.isCompute ? (gob.computeFunc ? this.compute(gob, row) : null) : this.rows[row][gob.colNum];
    var element = this.findControl(gob, row);
    if (!element || element == except) return;
    var text = gob.format(value, false);
    if ("value" in element) element.value = text; else element.innerHTML = GV_HtmlText(text);
};
HTGV_GridvaleClass.prototype.compute = function(gob, row)
{
    this.exprCtx.row = row;
    return gob.compute(this.exprCtx);
};

// The gob of control NAME: the page names controls with their row ("name_3"), the gobs go
// without it; the column's gob when the name finds none.
HTGV_GridvaleClass.prototype.gobOf = function(name, col)
{
    if (name && this.gobs[name]) return this.gobs[name];
    var plain = name ? /^(.*)_\d+$$/.exec(name) : null;
    if (plain && this.gobs[plain[1]]) return this.gobs[plain[1]];
    for (var g in this.gobs)
        if (this.gobs.hasOwnProperty(g) && !this.gobs[g].isCompute && this.gobs[g].colNum == col) return this.gobs[g];
    return null;
};
HTGV_GridvaleClass.prototype.itemGainFocus = function(row, col, control, gob)
{
    if (control.tabIndex < 0) { control.blur(); return; }
    if (!gob) gob = this.gobOf(control.name, col);
    if (row != this.currRow && this.currRow >= 0) {
        if (this.fireEvent("RowFocusChanging", [this.currRow + 1, row + 1]) == 1) { this.restoreFocus(); return; }
    }
    var oldRow = this.currRow;
    this.currRow = row;
    this.actionRow = row;
    this.currCol = col;
    this.currentControl = control;
    this.currentGob = gob;
    var kind = control.type;
    if (gob && this.rows[row] && (kind == "text" || kind == "password" || kind == "textarea" || kind == "hidden")) {
        var text = this.ddgvDisplayText(control, this.rows[row][col], gob.format(this.rows[row][col], true));
        if (control.value != text) { control.value = text; control.bChanged = true; }
    }
    if (gob && gob.focusRect && control.style) control.style.border = "1px dotted";
    if (gob && gob.ddCalendar) this.showCalendar(control, gob, row);
    this.showRowFocusIndicator(row);
    if (oldRow != row) this.fireEvent("RowFocusChanged", [row + 1]);
    this.fireEvent("ItemFocusChanged", [row + 1, this.cols[col] ? this.cols[col].name : ""]);
};
HTGV_GridvaleClass.prototype.itemLoseFocus = function(control)
{
    if (control.readOnly || control.tabIndex < 0) return;
    if (control.style) control.style.border = "";
    if (control.bChanged) this.AcceptText();
};
HTGV_GridvaleClass.prototype.selectControlContent = function(control) { if (control.select) control.select(); };
HTGV_GridvaleClass.prototype.restoreFocus = function()
{
    if (this.currentControl && this.currentControl.focus) this.currentControl.focus();
};
HTGV_GridvaleClass.prototype.forceBackFocus = function(control)
{
    var self = this;
    if (typeof(setTimeout) == "function") setTimeout(function() { if (control.focus) control.focus(); }, 0);
    self.currentControl = control;
};
HTGV_GridvaleClass.prototype.setCheckboxValue = function(control, values)
{
    control.value = control.checked ? values[0] : values[1];
};
HTGV_GridvaleClass.prototype.positionComboBox = function(control) { return control; };
HTGV_GridvaleClass.prototype.addDDGVOptions = function(control, options)
{
    if (!options || !control.options || control.options.length > 1) return;
    for (var i = 0; i < options.length; i++) control.options[control.options.length] = new Option(options[i][0], options[i][1]);
};
HTGV_GridvaleClass.prototype.removeDDGVOptions = function(control)
{
    if (!control.options) return;
    while (control.options.length > 1) control.options[control.options.length - 1] = null;
};
HTGV_GridvaleClass.prototype.overrideDDGVSelect = function(control)
{
    return this.fireEvent("OnDropDownDDGV", [this.currRow + 1]) != 1;
};
HTGV_GridvaleClass.prototype.findReadOnlyRadioButtonControl = function(row, col)
{
    if (typeof(document) != "object") return null;
    return document.getElementById(this.name + "_" + row + "_" + col);
};

// The message of a value the row refuses; "ItemError" may take it over.
HTGV_GridvaleClass.prototype.itemError = function(row, col, context, required)
{
    var name = this.cols[col] ? this.cols[col].name : "";
    var answer = this.fireEvent("ItemError", [row + 1, name, context]);
    if (answer < 0 || answer > 3) answer = 0;
    if (answer == 0) {
        var message;
        var column = this.cols[col];
        if (column && column.validateMsgFunc) {
            this.exprCtx.row = row;
            message = column.validateMsgFunc(this.exprCtx);
        }
        if (!message) message = required ? "Value required for item '" + name + "'."
            : "Item '" + context + "' does not pass validation test.";
        this.lastError = message;
        if (typeof(alert) == "function") alert(message);
    }
    return answer;
};

// The current control's value into its row: 1 accepted (or nothing to do), -1 refused.
HTGV_GridvaleClass.prototype.AcceptText = function()
{
    var control = this.currentControl;
    if (!control || this.rows.length == 0 || this.acceptControl == control) return 1;
    var row = this.currRow, col = this.currCol, gob = this.currentGob;
    if (!gob || !this.rows[row] || !this.cols[col]) return 1;
    this.acceptControl = control;
    try {
        return this.acceptValue(control, row, col, gob);
    } finally {
        this.acceptControl = null;
    }
};
HTGV_GridvaleClass.prototype.acceptValue = function(control, row, col, gob)
{
    var column = this.cols[col], old = this.rows[row][col];
    var text = control.value == null ? "" : String(control.value);
    var isList = GV_TagName(control) == "SELECT";
    if (isList && !control.bChanged) return 1;
    var shown = gob.format(old, false), edited = gob.format(old, true);
    if (isList) text = text.replace(/\s+$$/, "");
    var changed = text != shown && text != edited;
    if (text == "" && gob.nilIsNull) changed = old != null;
    if ((gob.required && old == null && !changed) || (text == "" && gob.required && gob.nilIsNull)) {
        return this.acceptRefused(control, row, col, text, true);
    }
    if (!changed) { control.bChanged = false; return 1; }
    var value = null;
    if (!(text == "" && gob.nilIsNull)) {
        var typeOk = true;
//#if QUERYMODERENDERING
        if (this.bIsQueryMode) typeOk = this.ValidateQueryCriterion(text);
        else
//#eif
        typeOk = !column.typeCheckFunc || column.typeCheckFunc(text);
        if (!typeOk) return this.acceptRefused(control, row, col, text, false);
        var data = this.ddgvDataText(control, text);
        value = column.parseFunc ? column.parseFunc(data) : data;
    }
    if (GV_SameValue(old, value)) { control.bChanged = false; return 1; }
    if (column.validateFunc) {
        // The rule sees the new value in its row while it runs.
        this.exprCtx.row = row;
        this.exprCtx.currentText = text;
        this.rows[row][col] = value;
        var valid;
        try { valid = column.validateFunc(this.exprCtx); } catch (e) { valid = false; }
        this.rows[row][col] = old;
        if (!valid) return this.acceptRefused(control, row, col, text, false);
    }
    var answer = this.fireEvent("ItemChanged", [row + 1, column.name, text]);
    if (answer == 1) { this.forceBackFocus(control); return -1; }
    if (answer == 2) return -1;
    var r = this.rows[row];
    r[col] = value;
    if (r[0].itemStatus == GV_ITEMSTATUS_NOCHANGE) { r[0].itemStatus = GV_ITEMSTATUS_MODIFIED; this.modifiedCount++; }
    else if (r[0].itemStatus == GV_ITEMSTATUS_NEW) { r[0].itemStatus = GV_ITEMSTATUS_NEW_MODIFIED; this.modifiedCount++; }
    r[0].colModified[col] = true;
    control.bChanged = false;
    column.updateDependents(this, row, control);
//#if SHAREDATARENDERING
    this.refreshSharedGridvales();
//#eif
    return 1;
};
HTGV_GridvaleClass.prototype.acceptRefused = function(control, row, col, text, required)
{
    var answer = this.itemError(row, col, text, required);
    if (answer <= 1) this.forceBackFocus(control);
    return -1;
};

function GV_SameValue(a, b)
{
    if (a == null || b == null) return a == null && b == null;
    if (typeof(a) == "object" || typeof(b) == "object") return String(a) == String(b);
    return a === b;
}

function GV_HtmlText(text)
{
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

// Key presses of an edit: case 1 upper, 2 lower; the rest goes through.
function GV_EditKeyPressed(event, control, caseType)
{
    if (!event || !caseType) return true;
    var code = event.which || event.keyCode;
    if (!code || code < 32) return true;
    var c = String.fromCharCode(code), to = caseType == 1 ? c.toUpperCase() : c.toLowerCase();
    if (to == c) return true;
    if (control.setRangeText && control.selectionStart != null) {
        control.setRangeText(to, control.selectionStart, control.selectionEnd, "end");
        control.bChanged = true;
        return false;
    }
    return true;
}

function GV_HideCalendar(frameName)
{
    if (typeof(GV_CloseCalendar) == "function") { GV_CloseCalendar(frameName); return; }
    var frame = typeof(document) == "object" ? document.getElementById(frameName) : null;
    if (frame) frame.style.display = "none";
}

var GV_editMasks = {};
function GV_RegisterEditMask(elementName, type, mask) { GV_editMasks[elementName] = { mask: mask, type: type }; }
//#endif // INPUTFORM

//#ifdef DYNAMICEVENTHOOK
HTGV_GridvaleClass.prototype.hookElementsEvent = function()
{
    if (typeof(document) != "object") return;
    var page = document.getElementById(this.gvControlId);
    if (!page) return;
    this.hookBandElementsEvent(page);
    if (GV_TagName(page) == "TABLE") {
        var footer = document.getElementById(this.name + "_footer");
        if (footer) this.hookBandElementsEvent(footer);
    }
};
HTGV_GridvaleClass.prototype.hookBandElementsEvent = function(band)
{
    var self = this, all = band.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
        var e = all[i];
        if (!e.getAttribute || e.getAttribute("rowno") == null) continue;
        GV_HookElement(self, e);
    }
};
HTGV_GridvaleClass.prototype.unhookElementsEvent = function()
{
    if (typeof(document) == "object") {
        var page = document.getElementById(this.gvControlId);
        if (page) this.unhookBandElementsEvent(page);
    }
    this.gobs = {};
    this.cols = [];
    this.rows = [];
};
HTGV_GridvaleClass.prototype.unhookBandElementsEvent = function(band)
{
    var all = band.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
        var e = all[i];
        e.onfocus = e.onclick = e.onblur = e.onchange = e.onkeypress = e.onkeydown = e.ondblclick = e.onmousedown = null;
    }
};
function GV_HookAttributes(page, e)
{
    if (e.gvAttrs) return e.gvAttrs;
    function num(name) { var v = e.getAttribute(name); return v == null ? -1 : parseInt(v, 10); }
    var name = e.getAttribute("gobname") || "gridvale";
    e.gvAttrs = { row: num("rowno"), col: num("colno"), band: num("bandid"), group: num("grouplevel"),
        autoSelect: e.getAttribute("autoselect") == "1", name: name, gob: null };
    if (page.gobs && name != "gridvale") e.gvAttrs.gob = page.gobOf(name, e.gvAttrs.col);
    return e.gvAttrs;
}
function GV_HookElement(page, e)
{
    var tag = GV_TagName(e), type = (e.type || "").toLowerCase();
    var edit = tag == "INPUT" && (type == "text" || type == "password") || tag == "TEXTAREA" || tag == "SELECT";
    var choice = tag == "INPUT" && (type == "checkbox" || type == "radio") && e.getAttribute("kxnetreadonly") == null;
    if (edit || choice) {
        e.onfocus = function() { var a = GV_HookAttributes(page, e); page.itemGainFocus(a.row, a.col, e, a.gob); if (a.autoSelect) page.selectControlContent(e); };
        e.onblur = function() {
            page.itemLoseFocus(e);
            if (e.getAttribute("iscalendar") != null) GV_HideCalendar(page.name + "_calFrame");
        };
    }
    if (edit) {
        e.onchange = function() { e.bChanged = true; };
        e.onkeypress = function(event) { var ct = parseInt(e.getAttribute("casetype") || "0", 10); return GV_EditKeyPressed(event, e, ct == 1 || ct == 2 ? ct : 0); };
    }
    if (tag == "INPUT" || tag == "TEXTAREA" || tag == "SELECT")
        e.onkeydown = function(event) { return page.navigationKeyDown(event || window.event, e); };
    e.onclick = function() {
        var a = GV_HookAttributes(page, e);
        var action = e.getAttribute("gvaction");
        if (action != null) { page.buttonPress(action, a.row, a.name, a.band, a.group); return false; }
        if (choice) {
            var check = e.getAttribute("checkvalue");
            if (type == "checkbox" && check != null) page.setCheckboxValue(e, [check, e.getAttribute("uncheckvalue")]);
            e.bChanged = true;
            page.AcceptText();
        }
        return page.itemClicked ? page.itemClicked(a.row, a.col, a.name, a.band, a.group) : true;
    };
}

// Tab and Shift+Tab move the focus among the page's inputs by tab index; arrow up and
// down step a drop-down input through its options. Other keys go through.
HTGV_GridvaleClass.prototype.navigationKeyDown = function(event, control)
{
    if (!event) return true;
    var code = event.keyCode || event.which;
    var target = null;
    if (code == 9 && !event.ctrlKey && !event.altKey) {
        target = this.nextTabControl(control, event.shiftKey);
        if (target) target.focus(); else control.blur();
    } else if ((code == 38 || code == 40) && control.getAttribute && control.getAttribute("isddgv") == "1") {
        this.stepDDGVOption(control, code == 38 ? -1 : 1);
    } else {
        return true;
    }
    if (event.preventDefault) event.preventDefault();
    event.returnValue = false;
    return false;
};
function GV_IsTabStop(e)
{
    if (e.disabled || !(e.tabIndex > 0)) return false;
    var type = (e.type || "").toLowerCase();
    if (GV_TagName(e) == "INPUT" && type == "hidden") return false;
    if (e.readOnly && GV_TagName(e) == "INPUT" && (type == "text" || type == "password") &&
        !(e.getAttribute && e.getAttribute("isddgv") == "1")) return false;
    return true;
}
// The control Tab (or Shift+Tab) reaches from CURRENT: the nearest tab index in that
// direction among INPUT, then SELECT, then TEXTAREA elements of the page; one of the
// same tab index next to the current one in its own kind's order wins at once.
HTGV_GridvaleClass.prototype.nextTabControl = function(current, backwards)
{
    if (typeof(document) != "object") return null;
    var root = document.getElementById(this.gvControlId);
    if (!root) return null;
    var own = current.tabIndex, best = null, kinds = ["INPUT", "SELECT", "TEXTAREA"];
    for (var k = 0; k < kinds.length; k++) {
        var list = root.getElementsByTagName(kinds[k]), passed = false;
        for (var n = 0; n < list.length; n++) {
            var e = list[backwards ? list.length - 1 - n : n];
            if (e == current) { passed = true; continue; }
            if (!GV_IsTabStop(e)) continue;
            var t = e.tabIndex;
            if (t == own) {
                if (passed) return e;
                continue;
            }
            if (backwards ? t < own && (!best || t > best.tabIndex) : t > own && (!best || t < best.tabIndex)) best = e;
        }
    }
    return best;
};
//#endif // DYNAMICEVENTHOOK

//#ifdef INPUTFORM
// Arrow keys on a drop-down input: the previous or next option becomes its value.
HTGV_GridvaleClass.prototype.stepDDGVOption = function(control, step)
{
    if (GV_TagName(control) == "SELECT") {
        var index = control.selectedIndex + step;
        if (index < 0 || index >= control.options.length) return;
        control.selectedIndex = index;
    } else {
        var options = this.ddgvOptionsOf(control);
        if (!options || options.length == 0) return;
        var at = -1;
        for (var i = 0; i < options.length; i++) if (options[i][0] == control.value) { at = i; break; }
        at += step;
        if (at < 0 || at >= options.length) return;
        control.value = options[at][0];
        if (this.ddgvFrame && this.ddgvControl == control) this.highlightDDGVRow(at);
    }
    control.bChanged = true;
    this.AcceptText();
};

// The option array of a drop-down input: [display, data] pairs the page wrote under the
// control's (or its column's) name.
HTGV_GridvaleClass.prototype.ddgvOptionsOf = function(control)
{
    var gob = control == this.currentControl ? this.currentGob : null;
    var names = [gob ? gob.name : null, control.getAttribute ? control.getAttribute("gobname") : null, control.name];
    if (gob && gob.column) names[names.length] = gob.column.name;
    for (var i = 0; i < names.length; i++)
        if (names[i] && this[names[i] + "_options"]) return this[names[i] + "_options"];
    return null;
};
// A drop-down input shows the display text of its data value, else TEXT.
HTGV_GridvaleClass.prototype.ddgvDisplayText = function(control, value, text)
{
    var options = value == null ? null : this.ddgvOptionsOf(control);
    if (options)
        for (var i = 0; i < options.length; i++) if (options[i][1] == String(value)) return options[i][0];
    return text;
};
// The data value of a text chosen from a drop-down's options, else the text itself.
HTGV_GridvaleClass.prototype.ddgvDataText = function(control, text)
{
    var options = this.ddgvOptionsOf(control);
    if (options)
        for (var i = 0; i < options.length; i++) if (options[i][0] == text) return options[i][1];
    return text;
};

// The drop-down report frame of control NAME: shown under its input, the current value's
// row marked; keys in the input move the mark, Enter chooses, Escape closes.
var GV_DDGVOwner = null;
HTGV_GridvaleClass.prototype.setDDGVVisible = function(name, visible, row, col, control, options)
{
    if (typeof(document) != "object") return;
    var frame = document.getElementById(this.name + "_" + name + "_ddgv");
    var mask = document.getElementById(this.name + "_" + name + "_frame");
    if (!visible) {
        if (frame) frame.style.display = "none";
        if (mask) mask.style.display = "none";
        if (this.ddgvControl && this.ddgvKeys && this.ddgvControl.removeEventListener)
            this.ddgvControl.removeEventListener("keydown", this.ddgvKeys, false);
        this.ddgvFrame = this.ddgvControl = this.ddgvKeys = null;
        this.bPointerInside = false;
        if (GV_DDGVOwner == this) GV_DDGVOwner = null;
        return;
    }
    if (!frame || !control) return;
    if (this.ddgvFrame && this.ddgvFrame != frame) this.setDDGVVisible(this.ddgvName, false);
    var self = this;
    this.ddgvFrame = frame;
    this.ddgvMask = mask;
    this.ddgvName = name;
    this.ddgvControl = control;
    this.ddgvOptions = options || this.ddgvOptionsOf(control);
    GV_DDGVOwner = this;
    GV_PlaceUnder(frame, control);
    frame.style.display = "block";
    frame.style.visibility = "visible";
    if (mask) {
        GV_PlaceUnder(mask, control);
        mask.style.width = frame.offsetWidth + "px";
        mask.style.height = frame.offsetHeight + "px";
        mask.style.display = "block";
    }
    frame.onmouseover = function() { self.bPointerInside = true; };
    frame.onmouseout = function() { self.bPointerInside = false; };
    var at = parseInt(frame.getAttribute("selected") || "-1", 10);
    if (this.ddgvOptions)
        for (var i = 0; i < this.ddgvOptions.length; i++) if (this.ddgvOptions[i][0] == control.value) { at = i; break; }
    this.highlightDDGVRow(at);
    this.ddgvKeys = function(event) {
        var code = event.keyCode || event.which;
        if (code == 13 && self.ddgvRow >= 0) self.setDDGVItem(self.ddgvRow);
        else if (code == 27) self.setDDGVVisible(self.ddgvName, false);
        else if ((code == 38 || code == 40) && !control.onkeydown) self.stepDDGVOption(control, code == 38 ? -1 : 1);
        else return true;
        if (event.preventDefault) event.preventDefault();
        return false;
    };
    if (control.addEventListener) control.addEventListener("keydown", this.ddgvKeys, false);
};
// Places ELEMENT, absolutely positioned, right under CONTROL.
function GV_PlaceUnder(element, control)
{
    var box = control.getBoundingClientRect ? control.getBoundingClientRect() : null;
    if (!box) return;
    var parent = element.offsetParent, left = box.left, top = box.bottom;
    if (parent && parent.getBoundingClientRect && parent != document.body) {
        var p = parent.getBoundingClientRect();
        left -= p.left - parent.scrollLeft;
        top -= p.top - parent.scrollTop;
    } else {
        left += window.pageXOffset || 0;
        top += window.pageYOffset || 0;
    }
    element.style.position = "absolute";
    element.style.left = Math.round(left) + "px";
    element.style.top = Math.round(top) + "px";
}
// The row elements of the open drop-down: the child page's detail rows, in order.
HTGV_GridvaleClass.prototype.ddgvRows = function()
{
    var list = [], frame = this.ddgvFrame;
    if (!frame) return list;
    var all = frame.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
        var m = /_detail_(\d+)/.exec(all[i].id || "");
        if (m) list[parseInt(m[1], 10)] = all[i];
    }
    return list;
};
HTGV_GridvaleClass.prototype.highlightDDGVRow = function(row)
{
    var rows = this.ddgvRows();
    if (this.ddgvRow != null && rows[this.ddgvRow]) rows[this.ddgvRow].style.backgroundColor = "";
    this.ddgvRow = row;
    if (rows[row]) rows[row].style.backgroundColor = this.selectedRowColor || "highlight";
    this.scrollDDGV();
};
HTGV_GridvaleClass.prototype.scrollDDGV = function()
{
    var owner = this.ddgvFrame ? this : GV_DDGVOwner;
    if (!owner || !owner.ddgvFrame) return;
    var element = owner.ddgvRows()[owner.ddgvRow], frame = owner.ddgvFrame;
    if (!element) return;
    if (element.offsetTop < frame.scrollTop) frame.scrollTop = element.offsetTop;
    else if (element.offsetTop + element.offsetHeight > frame.scrollTop + frame.clientHeight)
        frame.scrollTop = element.offsetTop + element.offsetHeight - frame.clientHeight;
};
// Row ROW of the drop-down chosen: its display text into the input, accepted, closed.
HTGV_GridvaleClass.prototype.setDDGVItem = function(row)
{
    var owner = this.ddgvFrame ? this : GV_DDGVOwner;
    if (!owner || !owner.ddgvControl) return -1;
    var control = owner.ddgvControl, options = owner.ddgvOptions;
    if (!options || row < 0 || row >= options.length) return -1;
    owner.highlightDDGVRow(row);
    control.value = options[row][0];
    control.bChanged = true;
    var answer = owner.AcceptText();
    owner.setDDGVVisible(owner.ddgvName, false);
    if (control.focus) control.focus();
    return answer;
};
HTGV_GridvaleClass.prototype.focusCurrentCell = function()
{
    var owner = this.ddgvFrame ? this : GV_DDGVOwner || this;
    var control = owner.ddgvControl || owner.currentControl;
    if (control && control.focus) control.focus();
};
HTGV_GridvaleClass.prototype.hide = function()
{
    var owner = this.ddgvFrame ? this : GV_DDGVOwner;
    if (owner && owner.ddgvFrame) owner.setDDGVVisible(owner.ddgvName, false);
};

// The drop-down calendar of a date input, when its gob asks for one.
HTGV_GridvaleClass.prototype.showCalendar = function(control, gob, row)
{
    if (typeof(GV_ShowCalendar) != "function" || !gob || !gob.ddCalendar) return;
    var format = gob.editFormat;
    if (typeof(format) == "function") format = format();
    GV_ShowCalendar(this.name + "_calFrame", control, this.rows[row] ? this.rows[row][gob.colNum] : null, this, format);
};
//#endif // INPUTFORM

// The handler a hosting page's callback(handler, action) hands the regenerated page to.
HTGV_GridvaleClass.prototype.callbackHandlerOf = function()
{
    var self = this;
    return function(text) { return self.callbackHandler ? self.callbackHandler(text) : -1; };
};
//#ifdef CLIENTCALLBACK
// A regenerated page from a callback: the rows go, the page part is rebuilt from TEXT
// (HTML and XHTML: style sheet, scripts and the object's DIV; XML: the data document)
// and the page object the new scripts made takes over.
HTGV_GridvaleClass.prototype.callbackHandler = function(text)
{
    if (typeof(this.preCallback) == "function") {
        var replaced = this.preCallback(text);
        if (typeof(replaced) == "string") text = replaced;
    }
    text = text == null ? "" : String(text);
    var oldFirst = this.firstRow, indicator = this.indicatorRow;
    this.rows = [];
    this.rowInfos = [];
    this.currRow = -1;
    this.showRowFocusIndicator(-1);
    var answer;
    if (this.renderFormat == 0 || this.renderFormat == 1) answer = GV_RefreshPagePart(this.name, text);
    else answer = this.xmlRenderer ? this.xmlRenderer.refresh(text) : -1;
    var now = this;
    if (typeof(window) == "object" && window[this.name] instanceof HTGV_GridvaleClass) now = window[this.name];
    now.currentControl = null;
    now.showRowFocusIndicator(now.rows[indicator] ? indicator : -1);
    if (now.firstRow != oldFirst && typeof(document) == "object") {
        var element = document.getElementById(now.gvControlId);
        if (element) element.scrollTop = 0;
    }
    return answer;
};
// Runs script text as a script element of id ID at the end of PARENT.
function GV_RunScript(parent, id, body)
{
    var old = id ? document.getElementById(id) : null;
    if (old && old.parentNode) old.parentNode.removeChild(old);
    var script = document.createElement("script");
    if (id) script.id = id;
    script.text = body;
    parent.appendChild(script);
    return script;
}
var GV_scriptPattern = /<script\b[^>]*>([\s\S]*?)<\/script\s*>/gi;
function GV_ScriptBodies(text)
{
    var list = [], m;
    GV_scriptPattern.lastIndex = 0;
    while ((m = GV_scriptPattern.exec(text)) != null)
        if (!/^<script\b[^>]*\bsrc\s*=/i.test(m[0])) list[list.length] = m[1];
    return list;
}
// The page part of object NAME rebuilt from a regenerated page: 0 done, -1 when the text
// holds no DIV of that id. Library references are on the page already and are not loaded.
function GV_RefreshPagePart(name, text)
{
    if (typeof(document) != "object") return -1;
    var style = new RegExp("<style\\b[^>]*\\bid\\s*=\\s*[\"']?" + name + "_stylesheet\\b[^>]*>([\\s\\S]*?)</style\\s*>", "i").exec(text);
    if (style) {
        var sheet = document.getElementById(name + "_stylesheet");
        if (!sheet) {
            sheet = document.createElement("style");
            sheet.id = name + "_stylesheet";
            (document.head || document.getElementsByTagName("head")[0] || document.body).appendChild(sheet);
        }
        sheet.textContent = style[1];
    }
    var open = new RegExp("<div\\b[^>]*\\bid\\s*=\\s*[\"']?" + name + "(?![A-Za-z0-9_])[^>]*>", "i").exec(text);
    var target = document.getElementById(name);
    if (!open || !target) return -1;
    var start = open.index + open[0].length, end = text.toLowerCase().lastIndexOf("</div>");
    if (end < start) end = text.length;
    var before = GV_ScriptBodies(text.substring(0, open.index)), i;
    for (i = 0; i < before.length; i++) GV_RunScript(document.body, name + "_bscript" + i, before[i]);
    target.innerHTML = text.substring(start, end);
    // Scripts set as markup do not run: each one inside the part runs where it stands.
    var inner = target.getElementsByTagName("script"), list = [];
    for (i = 0; i < inner.length; i++) list[list.length] = inner[i];
    for (i = 0; i < list.length; i++) {
        if (list[i].src) continue;
        var script = document.createElement("script");
        script.text = list[i].text;
        list[i].parentNode.replaceChild(script, list[i]);
    }
    var after = GV_ScriptBodies(end < text.length ? text.substring(end) : "");
    for (i = 0; i < after.length; i++) GV_RunScript(document.body, name + "_escript" + i, after[i]);
    return 0;
}
//#endif // CLIENTCALLBACK

//#ifdef SHAREDATARENDERING
HTGV_GridvaleClass.prototype.share = function(master)
{
    this.rows = master.rows;
    this.rowInfos = master.rowInfos;
    this.bIsSlaveSharedGridvale = true;
    master.linkedGridvales[master.linkedGridvales.length] = this;
};
HTGV_GridvaleClass.prototype.refreshSharedGridvales = function()
{
    for (var i = 0; i < this.linkedGridvales.length; i++) this.linkedGridvales[i].fireEvent("OnShareDataRefresh", []);
};
//#endif // SHAREDATARENDERING

//#ifdef QUERYMODERENDERING
HTGV_GridvaleClass.prototype.ValidateQueryCriterion = function(text)
{
    var tokens = new GVQRYTokenizer(text).tokens();
    return tokens != null;
};
function GVQRYTokenizer(text) { this.text = String(text); }
GVQRYTokenizer.prototype.tokens = function()
{
    var list = [], s = this.text, i = 0;
    while (i < s.length) {
        var c = s.charAt(i);
        if (c == " " || c == "\t") { i++; continue; }
        if (c == "'" || c == "\"") {
            var end = s.indexOf(c, i + 1);
            if (end < 0) return null;
            list[list.length] = s.substring(i, end + 1);
            i = end + 1;
        } else if ("<>=!".indexOf(c) >= 0) {
            var op = c;
            if (i + 1 < s.length && "<>=".indexOf(s.charAt(i + 1)) >= 0) op += s.charAt(i + 1);
            list[list.length] = op;
            i += op.length;
        } else {
            var j = i;
            while (j < s.length && " \t<>=!'\"".indexOf(s.charAt(j)) < 0) j++;
            list[list.length] = s.substring(i, j);
            i = j;
        }
    }
    return list;
};
//#endif // QUERYMODERENDERING

//#ifdef CLIENTSCRIPTABLE
HTGV_GridvaleClass.prototype.rowIndex = function(row) { return typeof(row) == "number" && row >= 1 && row <= this.rows.length ? row - 1 : -1; };
HTGV_GridvaleClass.prototype.RowCount = function() { return this.rows.length; };
HTGV_GridvaleClass.prototype.DeletedCount = function() { return this.deletedCount; };
HTGV_GridvaleClass.prototype.ModifiedCount = function() { return this.modifiedCount; };
HTGV_GridvaleClass.prototype.GetRow = function() { return this.currRow + 1; };
HTGV_GridvaleClass.prototype.GetColumn = function() { return this.currCol; };
HTGV_GridvaleClass.prototype.GetClickedRow = function() { return this.clickedRow == null ? 0 : this.clickedRow + 1; };
HTGV_GridvaleClass.prototype.GetClickedColumn = function() { return this.clickedCol == null ? 0 : this.clickedCol; };
HTGV_GridvaleClass.prototype.GetItem = function(row, col)
{
    var r = this.rowIndex(row), c = this.findColumn(col);
    if (r < 0 || c < 0) return -1;
    return this.rows[r][c];
};
HTGV_GridvaleClass.prototype.GetItemStatus = function(row, col)
{
    var r = this.rowIndex(row), c = col == 0 ? 0 : this.findColumn(col);
    if (r < 0 || c < 0) return -1;
    if (c == 0) return this.rows[r][0].itemStatus;
    return this.rows[r][0].colModified[c] ? GV_ITEMSTATUS_MODIFIED : GV_ITEMSTATUS_NOCHANGE;
};
HTGV_GridvaleClass.prototype.SetItem = function(row, col, value)
{
    var r = this.rowIndex(row), c = this.findColumn(col);
    if (r < 0 || c < 0) return -1;
    var line = this.rows[r];
    if (GV_SameValue(line[c], value)) return 1;
    line[c] = value;
    if (line[0].itemStatus == GV_ITEMSTATUS_NOCHANGE) { line[0].itemStatus = GV_ITEMSTATUS_MODIFIED; this.modifiedCount++; }
    else if (line[0].itemStatus == GV_ITEMSTATUS_NEW) { line[0].itemStatus = GV_ITEMSTATUS_NEW_MODIFIED; this.modifiedCount++; }
    line[0].colModified[c] = true;
    this.cols[c].updateDependents(this, r, null);
    if (this.cols[c].gobName && this.gobs[this.cols[c].gobName]) this.refreshControl(this.gobs[this.cols[c].gobName], r, null);
    return 1;
};
HTGV_GridvaleClass.prototype.GetNextModified = function(start)
{
    for (var r = start < 0 ? 0 : start; r < this.rows.length; r++) {
        var s = this.rows[r][0].itemStatus;
        if (s == GV_ITEMSTATUS_MODIFIED || s == GV_ITEMSTATUS_NEW_MODIFIED) return r + 1;
    }
    return 0;
};
HTGV_GridvaleClass.prototype.IsRowSelected = function(row)
{
    var r = this.rowIndex(row);
    return r >= 0 && this.rowInfos[r] ? this.rowInfos[r].selected : false;
};
HTGV_GridvaleClass.prototype.SelectRow = function(row, select)
{
    var from = row == 0 ? 0 : this.rowIndex(row), to = row == 0 ? this.rowInfos.length - 1 : from;
    if (from < 0) return -1;
    for (var r = from; r <= to; r++) if (this.rowInfos[r]) this.rowInfos[r].selected = select ? true : false;
    return 1;
};
HTGV_GridvaleClass.prototype.SetColumn = function(col)
{
    var c = this.findColumn(col);
    if (c < 0) return -1;
    this.currCol = c;
    return 1;
};
HTGV_GridvaleClass.prototype.SetRow = function(row)
{
    var r = this.rowIndex(row);
    if (r < 0) return -1;
    this.currRow = r;
    this.showRowFocusIndicator(r);
    return 1;
};
HTGV_GridvaleClass.prototype.SetSort = function(text) { this.sortString = text; return 1; };
HTGV_GridvaleClass.prototype.acceptedAction = function(action, row)
{
    if (this.AcceptText() != 1) return -1;
    if (row != null) this.actionRow = row;
    this.performAction(action);
    return 1;
};
HTGV_GridvaleClass.prototype.DeleteRow = function(row)
{
    var r = row == 0 ? this.currRow : this.rowIndex(row);
    if (r < 0 && row != 0) return -1;
    return this.acceptedAction("DeleteRow", r);
};
HTGV_GridvaleClass.prototype.InsertRow = function(row)
{
    return this.acceptedAction(row == 0 ? "AppendRow" : "InsertRow", row == 0 ? this.rows.length : row - 1);
};
HTGV_GridvaleClass.prototype.Retrieve = function() { return this.acceptedAction("Retrieve", null); };
HTGV_GridvaleClass.prototype.Update = function() { return this.acceptedAction("Update", null); };
HTGV_GridvaleClass.prototype.Sort = function() { return this.acceptedAction("Sort", null); };
HTGV_GridvaleClass.prototype.ScrollFirstPage = function() { return this.acceptedAction("PageFirst", null); };
HTGV_GridvaleClass.prototype.ScrollLastPage = function() { return this.acceptedAction("PageLast", null); };
HTGV_GridvaleClass.prototype.ScrollNextPage = function() { return this.acceptedAction("PageNext", null); };
HTGV_GridvaleClass.prototype.ScrollPriorPage = function() { return this.acceptedAction("PagePrior", null); };
HTGV_GridvaleClass.prototype.SetScroll = function(how, where)
{
    if (typeof(document) != "object") return -1;
    var page = document.getElementById(this.gvControlId);
    if (!page) return -1;
    if (how == 1) {
        var element = this.getRowHtmlElement(Math.floor((where - 1) / (this.rowsPerDetail || 1)));
        if (element) page.scrollTop = element.offsetTop;
    } else if (how == 2) {
        page.scrollTop += (where ? 1 : -1) * page.clientHeight;
    }
    return 1;
};
// A tree call of the page object: ROW from 1 (null for calls without a row), LEVEL from 1
// for the level calls. A page that holds its tree on the client acts there; any other tree
// page posts the action, a level call as the word, a blank and the level.
HTGV_GridvaleClass.prototype.treeAction = function(action, row, level)
{
    if (this.processing != 8 && this.processing != 9) return -1;
    var levelCall = action.indexOf("Level") > 0;
    if (levelCall && !(typeof(level) == "number" && level >= 1 && Math.floor(level) == level)) return -1;
    var cancel = action.indexOf("Collapse") == 0 ? "Collapsing" : action.indexOf("Expand") == 0 ? "Expanding" : "TreeNodeSelecting";
    if (this.fireEvent(cancel, row == null ? [] : [row]) == 1) return -1;
    if (this.AcceptText() != 1) return -1;
    var r = row == null ? -1 : row - 1, done;
    if (this.xmlRenderer && this.xmlRenderer.treeState) done = this.xmlRenderer.clientTreeAction(action, r, level);
    else if (typeof(GVTree_Action) == "function") done = GVTree_Action(this, action, r, level);
    else {
        if (row != null) this.actionRow = r;
        this.performAction(levelCall ? action + " " + level : action);
        return 1;
    }
    // A row the client's tree lacks is never the action row of a page posted later.
    if (!done) return -1;
    if (row != null) this.actionRow = r;
    this.action = action;
    return 1;
};
HTGV_GridvaleClass.prototype.Collapse = function(row) { return this.treeAction("Collapse", row); };
HTGV_GridvaleClass.prototype.CollapseAll = function() { return this.treeAction("CollapseAll", null); };
HTGV_GridvaleClass.prototype.CollapseAllChildren = function(row) { return this.treeAction("CollapseAllChildren", row); };
HTGV_GridvaleClass.prototype.CollapseLevel = function(level) { return this.treeAction("CollapseLevel", null, level); };
HTGV_GridvaleClass.prototype.Expand = function(row) { return this.treeAction("Expand", row); };
HTGV_GridvaleClass.prototype.ExpandAll = function() { return this.treeAction("ExpandAll", null); };
HTGV_GridvaleClass.prototype.ExpandAllChildren = function(row) { return this.treeAction("ExpandAllChildren", row); };
HTGV_GridvaleClass.prototype.ExpandLevel = function(level) { return this.treeAction("ExpandLevel", null, level); };
HTGV_GridvaleClass.prototype.SelectTreeNode = function(row) { return this.treeAction("SelectTreeNode", row); };
//#endif // CLIENTSCRIPTABLE

//#ifdef XMLWEB
// Client-side transforms of an XML page through the browser's own XSLT processor.
function XMLGV_RendererClass(page, name, cssName, groupCount, bMSXML25, bMozilla)
{
    this.page = page;
    this.name = name;
    this.cssName = cssName;
    this.groupCount = groupCount;
    this.bMSXML25 = bMSXML25;
    this.bMozilla = bMozilla;
    this.xml = null;
    this.xsl = null;
    this.treeContext = null;
    this.sortColumn = "";
    this.sortOrder = "";
    this.sortType = "text";
}
XMLGV_RendererClass.prototype.parse = function(text)
{
    if (typeof(DOMParser) == "function") return new DOMParser().parseFromString(text, "text/xml");
    return null;
};
XMLGV_RendererClass.prototype.load = function(url)
{
    if (typeof(XMLHttpRequest) != "function" || !url) return null;
    try {
        var request = new XMLHttpRequest();
        request.open("GET", url, false);
        request.send(null);
        return request.responseXML;
    } catch (e) {
        return null;
    }
};
XMLGV_RendererClass.prototype.loadXML = function(url) { this.xml = this.load(url); };
XMLGV_RendererClass.prototype.loadXMLText = function(text) { this.xml = this.parse(text); };
XMLGV_RendererClass.prototype.loadXSL = function(url) { this.xsl = this.load(url); };
// Sorts the page's rows by COLUMN, the name of their data elements, as TYPE ("number" or
// "text"); a second click on the same column turns the order round.
XMLGV_RendererClass.prototype.orderBy = function(column, type)
{
    column = String(column);
    if (!/^[A-Za-z_]/.test(column) || column.replace(/[A-Za-z0-9_.-]/g, "") != "") return;
    this.sortOrder = this.sortColumn == column && this.sortOrder == "ascending" ? "descending" : "ascending";
    this.sortColumn = column;
    this.sortType = type == "number" ? "number" : "text";
    this.transform();
};
// The style sheet, with the sort column ahead of the row order wherever the rows are sorted.
XMLGV_RendererClass.prototype.sortedSheet = function()
{
    if (!this.sortColumn || !this.xsl || !this.xsl.getElementsByTagNameNS) return this.xsl;
    var XSL = "http://www.w3.org/1999/XSL/Transform", sheet = this.xsl.cloneNode(true);
    var sorts = sheet.getElementsByTagNameNS(XSL, "sort"), rowSorts = [];
    for (var i = 0; i < sorts.length; i++) if (sorts[i].getAttribute("select") == "@row") rowSorts.push(sorts[i]);
    for (var j = 0; j < rowSorts.length; j++) {
        var key = sheet.createElementNS(XSL, "xsl:sort");
        key.setAttribute("select", this.sortColumn);
        key.setAttribute("data-type", this.sortType);
        key.setAttribute("order", this.sortOrder);
        rowSorts[j].parentNode.insertBefore(key, rowSorts[j]);
    }
    return sheet;
};
// The "detail" elements of the data document in document order.
XMLGV_RendererClass.prototype.details = function(doc)
{
    var list = [], root = doc && doc.documentElement;
    for (var e = root ? root.firstChild : null; e; e = e.nextSibling)
        if (e.nodeType == 1 && e.nodeName == "detail") list[list.length] = e;
    return list;
};
function XMLGV_Row(element) { var v = element.getAttribute("row"); return v == null || v == "" ? -1 : parseInt(v, 10); }
// Rows of one client page: the page's own range when it was written, else every row.
XMLGV_RendererClass.prototype.pageRows = function()
{
    if (!this.rowsPerPage) {
        var p = this.page, n = p.lastRow - p.firstRow + 1;
        this.rowsPerPage = n > 0 ? n : 0;
    }
    return this.rowsPerPage > 0 ? this.rowsPerPage : Math.max(this.page.rows.length, 1);
};
// Shows the page that starts at FIRSTROW: a copy of the data document keeps the details of
// that page (edited values written in) and the tree's visible nodes, and is transformed.
XMLGV_RendererClass.prototype.transformClientSidePage = function(firstRow)
{
    var p = this.page, per = this.pageRows(), count = p.rows.length;
    if (firstRow > count - 1) firstRow = Math.floor(Math.max(count - 1, 0) / per) * per;
    if (firstRow < 0) firstRow = 0;
    p.firstRow = firstRow;
    p.lastRow = Math.min(firstRow + per, count) - 1;
    p.bSingleRow = p.firstRow == p.lastRow;
    this.firstRow = firstRow;
    this.transform();
    return 1;
};
XMLGV_RendererClass.prototype.pageCopy = function()
{
    if (!this.xml) return null;
    var copy = this.xml.cloneNode(true), p = this.page, paged = p.pagingMode == GV_PAGING_XMLCLIENTSIDE;
    var details = this.details(copy);
    for (var i = 0; i < details.length; i++) {
        var e = details[i], row = XMLGV_Row(e);
        if (row < 0 || paged && (row < p.firstRow || row > p.lastRow)) { e.parentNode.removeChild(e); continue; }
        this.writeValues(e, p.rows[row], false);
    }
    if (this.treeState) this.filterTree(copy);
    return copy;
};
// The row's values into the children of its data element named after column controls
// (only the edited ones unless ALL).
XMLGV_RendererClass.prototype.writeValues = function(element, row, all)
{
    var gobs = this.page.gobs || {};
    if (!row) return;
    for (var c = element.firstChild; c; c = c.nextSibling) {
        var gob = c.nodeType == 1 ? gobs[c.nodeName] : null;
        if (!gob || gob.isCompute || !(gob.colNum >= 1)) continue;
        if (all || row[0].colModified[gob.colNum]) c.textContent = gob.format(row[gob.colNum], false);
    }
};
XMLGV_RendererClass.prototype.transform = function()
{
    var doc = this.pageCopy();
    if (!doc || !this.xsl || typeof(XSLTProcessor) != "function" || typeof(document) != "object") return;
    var processor = new XSLTProcessor();
    processor.importStylesheet(this.sortedSheet());
    var target = document.getElementById(this.name);
    if (!target) return;
    target.innerHTML = "";
    target.appendChild(processor.transformToFragment(doc, document));
};
// A page action done on the client: true when it was one.
XMLGV_RendererClass.prototype.clientAction = function(action)
{
    var p = this.page, per = this.pageRows(), count = p.rows.length;
    switch (action) {
    case "PageFirst": this.transformClientSidePage(0); return true;
    case "PagePrior": this.transformClientSidePage(p.firstRow - per); return true;
    case "PageNext": if (p.firstRow + per < count) this.transformClientSidePage(p.firstRow + per); return true;
    case "PageLast": this.transformClientSidePage(Math.floor(Math.max(count - 1, 0) / per) * per); return true;
    case "InsertRow": this.insertRow(p.actionRow < 0 ? 0 : p.actionRow); return true;
    case "AppendRow": this.insertRow(count); return true;
    case "DeleteRow": this.deleteRow(p.actionRow); return true;
    }
    return false;
};
// Renumbers the data document's details at or after FROM by STEP.
XMLGV_RendererClass.prototype.shiftRows = function(from, step)
{
    var details = this.details(this.xml);
    for (var i = 0; i < details.length; i++) {
        var row = XMLGV_Row(details[i]);
        if (row >= from) details[i].setAttribute("row", String(row + step));
    }
};
// A new row before ROW (0-based; the row count appends): made from the page's row template,
// its data element copied from the template detail, shown on its page. The new row number.
XMLGV_RendererClass.prototype.insertRow = function(row)
{
    var p = this.page, count = p.rows.length;
    if (!this.xml || row < 0 || row > count) return -1;
    var line = null;
    if (typeof(p.rowCreation) == "string" && p.rowCreation) {
        try { line = new Function("return " + p.rowCreation)(); } catch (e) { line = null; }
    }
    if (!line) line = new HTGV_RowClass("", GV_ITEMSTATUS_NEW);
    line[0].itemStatus = GV_ITEMSTATUS_NEW;
    var details = this.details(this.xml), template = null, before = null, i;
    for (i = 0; i < details.length; i++) {
        var at = XMLGV_Row(details[i]);
        if (at < 0) template = details[i];
        else if (at >= row && !before) before = details[i];
    }
    if (!template) template = details.length ? details[details.length - 1] : null;
    if (!template) return -1;
    this.shiftRows(row, 1);
    var element = template.cloneNode(true);
    element.setAttribute("row", String(row));
    this.writeValues(element, line, true);
    if (before) before.parentNode.insertBefore(element, before);
    else if (template.getAttribute("row") == "-1") template.parentNode.insertBefore(element, template);
    else template.parentNode.appendChild(element);
    p.rows.splice(row, 0, line);
    if (p.rowInfos && p.rowInfos.length > row) p.rowInfos.splice(row, 0, null);
    p.rowCount = p.rows.length;
    p.currRow = p.actionRow = row;
    this.transformClientSidePage(Math.floor(row / this.pageRows()) * this.pageRows());
    return row;
};
// Deletes row ROW (0-based) on the client; a retrieved row's key goes into the posted
// context. 1 deleted, -1 no such row.
XMLGV_RendererClass.prototype.deleteRow = function(row)
{
    var p = this.page, line = p.rows[row];
    if (!this.xml || !line) return -1;
    var status = line[0].itemStatus;
    if (status != GV_ITEMSTATUS_NEW && status != GV_ITEMSTATUS_NEW_MODIFIED) {
        if (!p.clientDeleted) p.clientDeleted = [];
        p.clientDeleted[p.clientDeleted.length] = line[0].rowId;
        p.deletedCount++;
    }
    if ((status == GV_ITEMSTATUS_MODIFIED || status == GV_ITEMSTATUS_NEW_MODIFIED) && p.modifiedCount > 0) p.modifiedCount--;
    var details = this.details(this.xml);
    for (var i = 0; i < details.length; i++)
        if (XMLGV_Row(details[i]) == row) details[i].parentNode.removeChild(details[i]);
    this.shiftRows(row + 1, -1);
    p.rows.splice(row, 1);
    if (p.rowInfos && p.rowInfos.length > row) p.rowInfos.splice(row, 1);
    p.rowCount = p.rows.length;
    if (p.currRow >= p.rows.length) p.currRow = p.rows.length - 1;
    p.actionRow = -1;
    p.currentControl = null;
    this.transformClientSidePage(p.firstRow);
    return 1;
};
// The data document again, from a callback's text; a row script inside it runs first.
XMLGV_RendererClass.prototype.refresh = function(text)
{
    var m = /<!\[CDATA\[([\s\S]*?)\]\]>/.exec(text);
    if (m) {
        if (typeof(document) == "object") GV_RunScript(document.body, this.name + "_rscript", m[1]);
        text = text.substring(0, m.index) + text.substring(m.index + m[0].length);
    }
    this.loadXMLText(text);
    if (!this.xml) return -1;
    this.transform();
    return 0;
};

// Tree views. The nodes are the group rows of the data document: flat "band_header" + level
// elements keyed by their row attribute, or, as an XSLT tree page's data nests them, "band_" +
// number elements holding their group's bands and details, a level deeper than the band
// around them and keyed by their first detail's row (a "band_" element without details that
// follows a group's is the group's trailer). A node's key is a row, shared by the
// nodes of every level that start at that row; the client keeps each node's state by level and
// key. A collapsed node hides what follows it up to the next node of its level or above; a
// band filter keeps one band's rows and the nodes above them; a level shows the nodes above it.
// Flat elements that are hidden leave the transformed copy; nested ones stay in it (the style
// sheet numbers a group's ids by its first detail) and their group rows and details are
// hidden on the page.
var XMLGV_DETAIL_LEVEL = 0x7fffffff;
function XMLGV_BandLevel(name)
{
    var m = /^band_(header|trailer)(\d+)/.exec(name);
    return m ? { header: m[1] == "header", level: parseInt(m[2], 10) } : null;
}
// The row of the first detail inside ELEMENT, -1 without one.
function XMLGV_FirstDetailRow(element)
{
    var list = element.getElementsByTagName("detail");
    return list.length ? XMLGV_Row(list[0]) : -1;
}
// The tree's nodes and rows of DOC in document order: { element, header, level, row, band }
// where band is the name a band filter gives ("band_header" + level, "band_trailer" + level
// or "detail").
XMLGV_RendererClass.prototype.treeNodes = function(doc)
{
    var list = [];
    function walk(parent, depth) {
        for (var e = parent.firstChild; e; e = e.nextSibling) {
            if (e.nodeType != 1) continue;
            var name = e.nodeName, kind = XMLGV_BandLevel(name);
            if (kind) list[list.length] = { element: e, header: kind.header, level: kind.level, row: XMLGV_Row(e), band: name };
            else if (name == "detail") list[list.length] = { element: e, header: false, level: XMLGV_DETAIL_LEVEL, row: XMLGV_Row(e), band: name, nested: depth > 1 };
            else if (/^band_\d+$$/.test(name) && e.getElementsByTagName("detail").length) {
                list[list.length] = { element: e, header: true, level: depth, row: XMLGV_FirstDetailRow(e), band: "band_header" + depth, nested: true };
                walk(e, depth + 1);
            } else if (/^band_\d+$$/.test(name)) {
                // A group's trailer follows the group's band, numbered by its last detail.
                var before = e.previousSibling, details;
                while (before && before.nodeType != 1) before = before.previousSibling;
                details = before ? before.getElementsByTagName("detail") : [];
                list[list.length] = { element: e, header: false, level: depth, row: details.length ? XMLGV_Row(details[details.length - 1]) : -1,
                                      band: "band_trailer" + depth, nested: true };
            }
        }
    }
    if (doc && doc.documentElement) walk(doc.documentElement, 1);
    return list;
};
function XMLGV_NodeKey(level, row) { return level + ":" + row; }
// The tree group of a page context; its first group holds the entries, bare rows and
// "(row level)" pairs.
var XMLGV_TREE_GROUP = /\(tree((?: -?\d+| \(\d+ \d+\))*)\)/;
XMLGV_RendererClass.prototype.tree = function()
{
    if (!this.treeState) {
        var chosen = /\(SelectNode ([^()\s]+)\)/.exec(this.page.context || "");
        this.treeState = { collapsed: {}, band: null, selected: chosen ? chosen[1] : null };
        var m = XMLGV_TREE_GROUP.exec(this.page.context || "");
        if (m && this.xml) {
            // A bare row: every node starting on it is expanded; "(row level)": that node.
            var open = {}, entry, entries = /\((\d+) (\d+)\)|(-?\d+)/g, nodes = this.treeNodes(this.xml);
            while ((entry = entries.exec(m[1])) != null) {
                if (entry[3] != null) open[entry[3]] = true;
                else open[XMLGV_NodeKey(entry[2], entry[1])] = true;
            }
            for (var i = 0; i < nodes.length; i++) {
                var n = nodes[i];
                if (n.header && !open[String(n.row)] && !open[XMLGV_NodeKey(n.level, n.row)])
                    this.treeState.collapsed[XMLGV_NodeKey(n.level, n.row)] = n.level;
            }
        }
    }
    return this.treeState;
};
// Marks each of NODES hidden that the collapsed nodes and the band filter hide.
XMLGV_RendererClass.prototype.markHidden = function(nodes)
{
    var state = this.tree(), hideBelow = 0;
    var bandLevel = state.band ? (XMLGV_BandLevel(state.band) || { level: XMLGV_DETAIL_LEVEL }).level : 0;
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i], level = n.level;
        if (hideBelow && n.header && level <= hideBelow) hideBelow = 0;
        n.hidden = hideBelow && level > hideBelow || !n.header && n.band != "detail" && hideBelow && level >= hideBelow;
        if (!n.hidden && state.band && n.band != state.band && !(n.header && level < bandLevel)) n.hidden = true;
        if (!n.hidden && n.header && state.collapsed[XMLGV_NodeKey(level, n.row)] != null) hideBelow = level;
    }
    return nodes;
};
XMLGV_RendererClass.prototype.filterTree = function(doc)
{
    var nodes = this.markHidden(this.treeNodes(doc)), remove = [];
    for (var i = 0; i < nodes.length; i++) if (nodes[i].hidden && !nodes[i].nested) remove[remove.length] = nodes[i].element;
    for (var r = 0; r < remove.length; r++) if (remove[r].parentNode) remove[r].parentNode.removeChild(remove[r]);
};
// After a transform: the group rows and details of hidden nested nodes are hidden, the others
// shown; each group row shows the icon and the node picture of its state: the plus icon and
// the collapsed picture when collapsed, else the minus icon and the expanded picture.
XMLGV_RendererClass.prototype.showTreeState = function()
{
    if (typeof(document) != "object" || !this.xml) return;
    var state = this.tree(), nodes = this.markHidden(this.treeNodes(this.xml));
    function show(id, visible) {
        var element = document.getElementById(id);
        if (element) element.style.visibility = visible ? "visible" : "hidden";
    }
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i];
        if (n.nested) {
            var kind = n.header ? "_groupheader" + n.level : n.band == "detail" ? "_detail" : "_grouptrailer" + n.level;
            var row = document.getElementById(this.name + kind + "_" + n.row);
            if (row) row.style.display = n.hidden ? "none" : "";
        }
        if (!n.header || n.band.indexOf("band_header") != 0) continue;
        var collapsed = state.collapsed[XMLGV_NodeKey(n.level, n.row)] != null, at = n.level + "_" + n.row;
        show(this.name + "_plusicon" + at, collapsed);
        show(this.name + "_minusicon" + at, !collapsed);
        show(this.name + "_clpsdicon" + at, collapsed);
        show(this.name + "_expdicon" + at, !collapsed);
    }
};
XMLGV_RendererClass.prototype.transformTree = function()
{
    this.transform();
    this.showTreeState();
};
// The tree context posted back: the page's context with the expanded nodes' rows in its tree
// list (a row once, when the outermost node that starts there is expanded).
XMLGV_RendererClass.prototype.updateTreeContext = function()
{
    var state = this.tree(), rows = [], byRow = {}, nodes = this.xml ? this.treeNodes(this.xml) : [];
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i];
        if (!n.header || n.band.indexOf("band_header") != 0) continue;
        if (!byRow[n.row]) { byRow[n.row] = []; rows[rows.length] = n.row; }
        byRow[n.row][byRow[n.row].length] = n;
    }
    // A row whose nodes are all expanded is listed once, else each expanded node with its level.
    var list = "";
    for (var r = 0; r < rows.length; r++) {
        var row = byRow[rows[r]], every = true, part = "";
        for (var k = 0; k < row.length; k++) {
            if (state.collapsed[XMLGV_NodeKey(row[k].level, row[k].row)] != null) every = false;
            else part += " (" + row[k].row + " " + row[k].level + ")";
        }
        list += every ? " " + rows[r] : part;
    }
    var context = this.page.context || "";
    if (XMLGV_TREE_GROUP.test(context)) context = context.replace(XMLGV_TREE_GROUP, function() { return "(tree" + list + ")"; });
    else context = context.replace(/\((xsl|xml) -?\d+ -?\d+ /, function(head) { return head + "(tree" + list + ") "; });
    if (state.selected) context = GV_SelectNodeContext(context, state.selected);
    this.treeContext = context;
};
// Expands or collapses the node of row ROW at LEVEL (the first node of that row when LEVEL is
// left out or names none); "Expanding"/"Collapsing" may cancel by 1.
XMLGV_RendererClass.prototype.TVSetExpanded = function(row, expand, level)
{
    var p = this.page, state = this.tree(), nodes = this.xml ? this.treeNodes(this.xml) : [], found = 0;
    if (p.fireEvent(expand ? "Expanding" : "Collapsing", [row + 1]) == 1) return -1;
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i];
        if (!n.header || n.band.indexOf("band_header") != 0 || n.row != row) continue;
        if (!found) found = n.level;
        if (n.level == level) { found = level; break; }
    }
    if (!found) return -1;
    var key = XMLGV_NodeKey(found, row);
    if (expand) delete state.collapsed[key]; else state.collapsed[key] = found;
    this.updateTreeContext();
    this.transformTree();
    p.fireEvent(expand ? "Expanded" : "Collapsed", [row + 1]);
    return 1;
};
// The innermost node whose group holds row ROW's detail, or null.
XMLGV_RendererClass.prototype.rowNode = function(row)
{
    var nodes = this.xml ? this.treeNodes(this.xml) : [], open = [];
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i];
        if (n.header && n.band.indexOf("band_header") == 0) {
            while (open.length && open[open.length - 1].level >= n.level) open.length--;
            open[open.length] = n;
        } else if (n.band == "detail" && n.row == row) return open.length ? open[open.length - 1] : null;
    }
    return null;
};
// The page object's tree action ACTION for row ROW (0-based) done on the client, whose
// "Expanding" or "Collapsing" event has been raised: true when it was one. Expand and Collapse
// name the innermost node holding the row, the "AllChildren" forms that node and the nodes
// inside it, the "All" forms every node.
XMLGV_RendererClass.prototype.clientTreeAction = function(action, row, level)
{
    var expand = action.indexOf("Expand") == 0, nodes = this.xml ? this.treeNodes(this.xml) : [], pick = [];
    if (action == "SelectTreeNode") return this.selectNode(row);
    if (action == "ExpandAll" || action == "CollapseAll") pick = nodes;
    else if (action == "ExpandLevel" || action == "CollapseLevel") {
        for (var l = 0; l < nodes.length; l++)
            if (nodes[l].header && nodes[l].band.indexOf("band_header") == 0 && nodes[l].level == level) pick[pick.length] = nodes[l];
        if (!pick.length) return false;
    }
    else if (action == "Expand" || action == "Collapse" || action == "ExpandAllChildren" || action == "CollapseAllChildren") {
        var node = this.rowNode(row);
        if (!node) return false;
        pick = [node];
        if (action.indexOf("AllChildren") > 0) {
            var i = 0;
            while (i < nodes.length && nodes[i].element != node.element) i++;
            for (i++; i < nodes.length && !(nodes[i].header && nodes[i].level <= node.level); i++) pick[pick.length] = nodes[i];
        }
    } else return false;
    var state = this.tree();
    for (var k = 0; k < pick.length; k++) {
        var n = pick[k];
        if (!n.header || n.band.indexOf("band_header") != 0) continue;
        if (expand) delete state.collapsed[XMLGV_NodeKey(n.level, n.row)];
        else state.collapsed[XMLGV_NodeKey(n.level, n.row)] = n.level;
    }
    this.updateTreeContext();
    this.transformTree();
    this.page.fireEvent(expand ? "Expanded" : "Collapsed", action.indexOf("All") > 0 && action.indexOf("Children") < 0 || level != null ? [] : [row + 1]);
    return true;
};
// Selects the detail node of row ROW (0-based) when the data holds that row: the posted
// context names it "n" and the row; "TreeNodeSelected" follows.
XMLGV_RendererClass.prototype.selectNode = function(row)
{
    var nodes = this.xml ? this.treeNodes(this.xml) : [], found = false;
    for (var i = 0; i < nodes.length && !found; i++) found = nodes[i].band == "detail" && nodes[i].row == row;
    if (!found) return false;
    this.tree().selected = "n" + row;
    this.updateTreeContext();
    this.page.fireEvent("TreeNodeSelected", [row + 1]);
    return true;
};
// The row and level of a tree icon: the numbers after and before the last "_" of its id.
function XMLGV_IconRow(element)
{
    var m = element && element.id ? /_(\d+)\D*$$/.exec(element.id) : null;
    return m ? parseInt(m[1], 10) : -1;
}
function XMLGV_IconLevel(element)
{
    var m = element && element.id ? /(\d+)_\d+\D*$$/.exec(element.id) : null;
    return m ? parseInt(m[1], 10) : 0;
}
XMLGV_RendererClass.prototype.TVCollapseByClick = function(element) { return this.TVSetExpanded(XMLGV_IconRow(element), false, XMLGV_IconLevel(element)); };
XMLGV_RendererClass.prototype.TVExpandByClick = function(element) { return this.TVSetExpanded(XMLGV_IconRow(element), true, XMLGV_IconLevel(element)); };
// Shows the nodes above LEVEL expanded and those at it or below collapsed.
XMLGV_RendererClass.prototype.TVExpandLevel = function(level)
{
    var state = this.tree(), nodes = this.xml ? this.treeNodes(this.xml) : [];
    state.collapsed = {};
    for (var i = 0; i < nodes.length; i++) {
        var n = nodes[i];
        if (n.header && n.band.indexOf("band_header") == 0 && n.level >= level) state.collapsed[XMLGV_NodeKey(n.level, n.row)] = n.level;
    }
    this.updateTreeContext();
    this.transformTree();
    return 1;
};
// Keeps only the rows of band BAND (a data element name such as "detail" or
// "band_header2", which also names the second level of a nested tree) and the nodes above
// them; null shows every band again.
XMLGV_RendererClass.prototype.TVFilterByBand = function(band)
{
    this.tree().band = band || null;
    this.transformTree();
    return 1;
};
XMLGV_RendererClass.prototype.renderTree = function() { this.tree(); this.updateTreeContext(); this.transformTree(); };
// The page object's renderer over one XML document (its text when `inline`) and a
// style sheet; a tree page restores its tree context and renders the tree.
function XMLGV_Transform(page, name, cssName, groupCount, bMSXML25, bMozilla, xml, inline, xsl, tree)
{
    var renderer = new XMLGV_RendererClass(page, name, cssName, groupCount, bMSXML25, bMozilla);
    page.xmlRenderer = renderer;
    if (inline) renderer.loadXMLText(xml); else renderer.loadXML(xml);
    renderer.loadXSL(xsl);
    if (tree) { renderer.treeContext = page.context; renderer.renderTree(); }
    else renderer.transform();
    return renderer;
}
//#endif // XMLWEB
//#es // CommonClass
