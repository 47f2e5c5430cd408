// Page statements, element event attributes and column definitions: short sections the
// page writers complete with their letters. Fragments, not whole scripts.
//#s ControlCreation
// the page object of $N
var $N = null;
$N = new HTGV_GridvaleClass("$N");
//#es // ControlCreation
//#s ControlState
//#ifdef CLIENTSCRIPTABLE
$N.rowCount = $0;
$N.deletedCount = $1;
$N.filteredCount = $2;
$N.modifiedCount = $3;
$N.sortString = "$A";
$N.bStylePositioning = $B;
//#endif // CLIENTSCRIPTABLE
$N.b4GLWeb = $5;
$N.rowsPerDetail = $4;
$N.pagingMode = $D;
$N.bHasRowFocusIndicator = $6;
$N.selectedRowColor = "$S";
$N.bSelectNodeByMouse = $7;
//#es // ControlState
//#s ControlInfo
$N.processing = $0;
$N.renderFormat = $1;
$N.printPreview = $5;
//#es
//#s RowFocusIndicator
$N.rowFocusIndicatorX = $0;
$N.rowFocusIndicatorY = $1;
$N.bRowFocusRect = $5;
//#es
//#s ControlCompletion
$N.firstRow = $0;
$N.lastRow = $1 - 1;
$N.bSingleRow = ($N.firstRow == $N.lastRow);
//#ifdef DYNAMICEVENTHOOK
$N.hookElementsEvent();
//#endif
//#ifdef NOT4GLWEB
$N.dataForm = document.$N_dataForm;
//#endif
//#es // ControlCompletion
//#s FormFieldAssign
//#ifdef NOT4GLWEB
$N.submitForm = document.$N_submitForm;
$N.contextField = document.$N_submitForm.$N_context;
$N.actionField = document.$N_submitForm.$N_action;
//#endif
//#es
//#s NestedFormFieldAssign
//#ifdef NOT4GLWEB
$N.submitForm = document.$A_submitForm;
$N.contextField = document.$A_submitForm.$A_context;
$N.actionField = document.$A_submitForm.$A_action;
//#endif
//#es
//#s NSLayerFormCtrl $N.navLayerForms[$4] = document.$N_dataForm;#es
//#s AssignContext
$N.context = "$A";
//#es
//#s ShareData
if (typeof($M) == "object" && $M != null && typeof($N) == "object" && $N != null)
    $N.share($M);
//#es
//#s QueryModeOn $N.bIsQueryMode=true;#es
//#s QuerySortOn $N.bIsQuerySort=true;#es
//#s CellControlId ID="$N_$R_$C"#es
//#s DDGVCellControlId DDGVID="$N_$R_$C"#es
//#s RowCreation $N.rows[$R] = new HTGV_RowClass(#es
//#s ClientSideRowCreation $N.rowCreation = "new HTGV_RowClass(";#es
//#s ColumnCreation $N.cols[$C] = new HTGV_ColumnClass($C,#es
//#s RowInfoCreation $N.rowInfos[$R] = new HTGV_RowInfoClass(#es
//#s RowInfoCreationWithKey $N.rowInfos[$R] = new HTGV_RowInfoClass($N.rows[$R][0].rowId,#es
//#s InputEvents onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onChange="{this.bChanged = true;}" onBlur="{$N.itemLoseFocus (this);}"#es
//#s InputEventsEdit onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onChange="{this.bChanged = true;}" onBlur="{$N.itemLoseFocus (this);}" onkeypress="return GV_EditKeyPressed(event, this, $0);"#es
//#s InputEventsWithAcceptText onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onChange="{this.bChanged = true;$N.AcceptText();}" onBlur="{$N.itemLoseFocus (this);}"#es
//#s InputEventsDDGVText onFocus="{$N.addDDGVOptions(this,$N.$G_options);$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif if (ret && $N.overrideDDGVSelect(this)) {$N.removeDDGVOptions(this);$N.setDDGVVisible('$G', true, $R, $C, this, $N.$G_options);} return ret;}" onChange="{this.bChanged = true;$N.AcceptText();}" onBlur="{$N.removeDDGVOptions(this);$N.itemLoseFocus (this);}"#es
//#s InputEventsDDGVTextIE6 onFocus="{$N.addDDGVOptions(this,$N.$G_options);$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onbeforeactivate="{this.bDDGVOpen = $N.overrideDDGVSelect(this);}" onmouseup="{if (this.bDDGVOpen) {$N.removeDDGVOptions(this);$N.setDDGVVisible('$G', true, $R, $C, this, $N.$G_options);}}" onChange="{this.bChanged = true;$N.AcceptText();}" onBlur="{$N.removeDDGVOptions(this);$N.itemLoseFocus (this);}"#es
//#s InputEventsDDGV onFocus="{if (typeof($S) == 'object' && $S != null) {$S.focusCurrentCell();$N.scrollDDGV();}}" onBlur="{if (!$N.bPointerInside) $N.hide();}"#es
//#s InputEventsRadio onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;this.bChanged = true;$N.AcceptText();#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onBlur="{$N.itemLoseFocus (this);}"#es
//#s InputEventsCheckbox onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;this.bChanged = true;$N.setCheckboxValue(this, $S);$N.AcceptText();#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onBlur="{$N.itemLoseFocus (this);}"#es
//#s InputEventsCalendar onFocus="{$N.itemGainFocus(#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,$C,this,$N.gobs.$G);#if AUTOSELECT $N.selectControlContent(this);#eif}" onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return ret;}" onChange="{this.bChanged = true;}" onBlur="{$N.itemLoseFocus (this);GV_HideCalendar('$N_calFrame');}"#es
//#s TextEvents #if CLIENTEVENTS onClick="{if (typeof($N) != 'object' || $N == null) return true; return $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);}"#eif#es
//#s AnchorEvents #if CLIENTEVENTS onClick="{return $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);}"#eif#es
//#s ImgEvents #if CLIENTEVENTS onClick="{return $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);}"#eif#es
//#s TextEventsSort onClick="{$N.xmlRenderer.orderBy('$A','$S');var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);#eif return ret;}"#es
//#s ComputeEvents #if CLIENTEVENTS onClick="{return $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);}"#eif onFocus="{this.blur();}"#es
//#s RegionEvents #if CLIENTEVENTS onClick="{if (typeof($N) != 'object' || $N == null) return true; return $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,-1,'$G',$1,$2);}"#eif#if XMLWEB row="$R"#eif#es
//#s ButtonEvents onClick="{$N.buttonPress('$A',#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,'$G',$1,$2);#if INPUTFORM $N.restoreFocus();#eif}"#es
//#s DetailBandButtonEvents onClick="{$N.buttonPress('$A',#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,'$G',$1,$2);#if INPUTFORM $N.restoreFocus();#eif}"#es
//#s ImageButtonEvents onClick="{$N.buttonPress('$A',#if XMLWEB{../@row+$I}#eif#if NOTXMLWEB$R#eif,'$G',$1,$2);#if INPUTFORM $N.restoreFocus();return false;#eif}"#es
//#s CSPagingButtonEvents onmousedown="{$N.buttonPress('$A',{@row+$I},'$G',$1,$2);return false;}"#es
//#s TVCollapseIconEvents id="$S" onClick="{$N.xmlRenderer.TVCollapseByClick(this);}"#es
//#s TVExpandIconEvents id="$S" onClick="{$N.xmlRenderer.TVExpandByClick(this);}"#es
//#s ReadOnlyRadioEvents onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return HTGV_GridvaleClass.isNav4 ? ret : false;}"#es
//#s ReadOnlyCheckboxEvents onClick="{var ret = true;#if CLIENTEVENTS ret = $N.itemClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1,$2);#eif return HTGV_GridvaleClass.isNav4 ? ret : false;}"#es
//#s DoubleClickedEvent onDblClick="{var ret = 0;#if CLIENTEVENTS ret = $N.itemDoubleClicked(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1);#eif return ret;}"#es
//#s RButtonDownEvent onMouseDown="{var ret = 0;#if CLIENTEVENTS ret = $N.itemRButtonDown(#eif#if XMLEVENTS{../@row+$I}#eif#if NOTXMLEVENTS$R#eif#if CLIENTEVENTS,$C,'$G',$1);#eif return ret;}"#es
//#s DependentCompute $N.cols[$C].addDepend(new HTGV_DependCompute($N.gobs.$G));#es
//#s DependentColumn $N.cols[$C].addDepend(new HTGV_DependColumn($N.gobs.$G));#es
//#s DefineColumnGob $N.gobs.$G = new HTGV_ColumnGob('$G',$C, $0, $1, $5, $6, $7, $8, $S, $D, $E, $N.cols[$C]);#es
//#s ColumnClassDisplayAndDataValues $N.cols[$C].displayValue[$0] = "$D"; $N.cols[$C].dataValue[$0] = "$E";#es
//#s EditmaskFunctions $N.gobs.$G.bEditMask = true; GV_RegisterEditMask("$N_$G", "$S", "$E");#es
//#s CodeTableFunctions $N.gobs.$G.displayFormat = "CodeTable"; $N.gobs.$G.editFormat = "CodeTable"; $N.gobs.$G.formatFunc = GV_ShowCodeTableDisplayValue; $N.gobs.$G.typeValidation = $D;#es
//#s DefineComputeGob $N.gobs.$G = new HTGV_ComputeGob('$G', $1, $B, $S, $D);#es
//#s ExprFunction
function $S(exprCtx)
{
    var result = null;
$B
    return result;
}
//#es // ExprFunction
//#s IntlDateFormats
GV_shortDateFormat = "$A";
GV_longDateFormat = "$B";
GV_timeFormat = "$D";
//#es
//#s IntlNumberFormats
GV_posCurrencyFormat = "$A";
GV_negCurrencyFormat = "$B";
GV_decimalChar = "$D";
GV_thousandsChar = "$E";
//#es
