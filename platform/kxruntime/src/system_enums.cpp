// The enumerated types of the system group: the values of the properties that the IDE's
// property lists offer as lists of "name!" members. Members count from 0 in the order
// given.
#include <windows.h>

#include "rt_internal.h"

namespace {

struct SystemEnumeration {
  const wchar_t* name;
  const wchar_t* members;  // separated by ","
};

constexpr SystemEnumeration kEnumerations[] = {
    {L"alignment", L"left,right,center,justify"},
    {L"fontfamily", L"anyfont,roman,swiss,modern,script,decorative"},
    {L"fontpitch", L"default,fixed,variable"},
    {L"fontcharset",
     L"ansi,defaultcharset,symbol,shiftjis,hangeul,gb2312,chinesebig5,oem,johab,hebrew,arabic,greek,turkish,"
     L"vietnamese,thai,easteurope,russian,mac,baltic"},
    {L"linestyle", L"continuous,dash,dot,dashdot,dashdotdot,transparent"},
    {L"fillpattern", L"solid,horizontal,vertical,fdiagonal,bdiagonal,square,diamond"},
    {L"borderstyle", L"stylebox,styleshadowbox,stylelowered,styleraised"},
    {L"grgraphtype", L"areagraph,bargraph,bar3dgraph,colgraph,col3dgraph,linegraph,piegraph,pie3dgraph,scattergraph"},
    {L"pointer", L"arrow,cross,hourglass,ibeam,sizenesw,sizens,sizenwse,sizewe,uparrow"},
    {L"textcase", L"anycase,upper,lower"},
    {L"windowtype", L"main,popup,child,response,mdi,mdihelp"},
    {L"windowstate", L"normal,maximized,minimized"},
    {L"tabposition", L"tabsontop,tabsonbottom,tabsonleft,tabsonright"},
    {L"sorttype", L"unsorted,ascending,descending,userdefinedsort"},
    {L"listviewview", L"listviewlargeicon,listviewsmallicon,listviewlist,listviewreport"},
    {L"toolbaralignment", L"alignattop,alignatbottom,alignatleft,alignatright,floating"},
    {L"menumergeoption", L"merge,exclude,filemenu,editmenu,windowmenu,helpmenu"},
    {L"menuitemtype", L"menuitemtypenormal,menuitemtypeseparator,menuitemtypeabout,menuitemtypeexit"},
    {L"weekday", L"sunday,monday,tuesday,wednesday,thursday,friday,saturday"},
    {L"vtextalign", L"top,vcenter,bottom,multiline"},
};

}  // namespace

namespace kxrt {

bool AddSystemEnumerations(RtSession* session, RtClassGroup* group) {
  for (const SystemEnumeration& type : kEnumerations) {
    int overflow = 0;
    const uint32_t id = RtDeclareType(session, group, type.name, 1, 1, RT_NO_ENTRY, RT_NO_ENTRY, 0, &overflow);
    if (id == RT_NO_ENTRY) return false;
    const std::wstring members = type.members;
    size_t start = 0;
    while (start <= members.size()) {
      size_t end = members.find(L',', start);
      if (end == std::wstring::npos) end = members.size();
      if (!RtAddEnumValue(session, group, id, members.substr(start, end - start).c_str(), 0, 0)) return false;
      start = end + 1;
    }
    RtFinishEnumeration(session, group, id);
  }
  return true;
}

}  // namespace kxrt
