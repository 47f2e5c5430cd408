// Transforms of XML pages: a DIV for the output and the script that fills it.
//#s TransformMSXML40
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
$N.xmlRenderer = new XMLGV_RendererClass($N, "$N", "$D", $0, false, false);
$N.xmlRenderer.loadXML("$B");
$N.xmlRenderer.loadXSL("$A");
//#ifdef TREEVIEW
$N.xmlRenderer.treeContext = $N.context;
$N.xmlRenderer.renderTree();
//#endif
//#ifdef NOTTREEVIEW
$N.xmlRenderer.transform();
//#endif
</SCRIPT>
//#es // TransformMSXML40
//#s TransformInlineMSXML40
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
$N.xmlRenderer = new XMLGV_RendererClass($N, "$N", "$D", $0, false, false);
$N.xmlRenderer.loadXMLText("$B");
$N.xmlRenderer.loadXSL("$A");
//#ifdef TREEVIEW
$N.xmlRenderer.treeContext = $N.context;
$N.xmlRenderer.renderTree();
//#endif
//#ifdef NOTTREEVIEW
$N.xmlRenderer.transform();
//#endif
</SCRIPT>
//#es // TransformInlineMSXML40
//#s TransformMSXML25
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
$N.xmlRenderer = new XMLGV_RendererClass($N, "$N", "$D", $0, true, false);
$N.xmlRenderer.loadXML("$B");
$N.xmlRenderer.loadXSL("$A");
//#ifdef TREEVIEW
$N.xmlRenderer.treeContext = $N.context;
$N.xmlRenderer.renderTree();
//#endif
//#ifdef NOTTREEVIEW
$N.xmlRenderer.transform();
//#endif
</SCRIPT>
//#es // TransformMSXML25
//#s TransformMozilla
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
$N.xmlRenderer = new XMLGV_RendererClass($N, "$N", "$D", $0, false, true);
$N.xmlRenderer.loadXML("$B");
$N.xmlRenderer.loadXSL("$A");
//#ifdef TREEVIEW
$N.xmlRenderer.treeContext = $N.context;
$N.xmlRenderer.renderTree();
//#endif
//#ifdef NOTTREEVIEW
$N.xmlRenderer.transform();
//#endif
</SCRIPT>
//#es // TransformMozilla
//#s TransformInlineMozilla
<DIV ID="$N">Gridvale output goes here</DIV>
<SCRIPT LANGUAGE="JavaScript">
$N.xmlRenderer = new XMLGV_RendererClass($N, "$N", "$D", $0, false, true);
$N.xmlRenderer.loadXMLText("$B");
$N.xmlRenderer.loadXSL("$A");
//#ifdef TREEVIEW
$N.xmlRenderer.treeContext = $N.context;
$N.xmlRenderer.renderTree();
//#endif
//#ifdef NOTTREEVIEW
$N.xmlRenderer.transform();
//#endif
</SCRIPT>
//#es // TransformInlineMozilla
