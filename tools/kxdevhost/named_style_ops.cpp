// --style-catalogue new KIND | edit NAME: the edit style dialog in catalogue mode (a new
// style of the Style list's KIND 130-135, or the stored style NAME) on the current
// connection (--db-add, --db-current): its result, then `name STYLE` (the request's style
// name after the dialog; `name -` for none), or `no connection`.
// --mask-catalogue new | edit NAME: the edit mask dialog in catalogue mode (a new mask
// style, or the stored mask style NAME) on the current connection, answered the same way.
#include "named_style_ops.h"

#include <windows.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"
#include "host_ops.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"

namespace kxdevhost {
namespace {

using DialogFn = int16_t(__stdcall*)(HWND, GvEditStyleRequest*);
using MaskDialogFn = int32_t(__stdcall*)(HWND, GvEditStyleRequest*, GvEditStyleNameCheck, void*, int32_t);

// The record's kind bit of a Style list kind.
int32_t KindBit(long kind) {
  switch (kind) {
    case GV_ES_KIND_CHECKBOX:
      return 0x04;
    case GV_ES_KIND_DROPDOWNREPORT:
      return 0x10;
    case GV_ES_KIND_DROPDOWNLIST:
      return 0x02;
    case GV_ES_KIND_EDITMASK:
      return 0x20;
    case GV_ES_KIND_RADIOBUTTONS:
      return 0x08;
    default:
      return 0x01;
  }
}

}  // namespace

bool IsNamedStyleOperation(const std::wstring& name, const std::vector<std::wstring>&, size_t) {
  return name == L"--style-catalogue" || name == L"--mask-catalogue";
}

void NamedStyleOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  const bool masks = name == L"--mask-catalogue";
  const std::wstring mode = TakeArgument(args, next, L"new|edit");
  const std::wstring what =
      masks && mode == L"new" ? std::wstring(L"134") : TakeArgument(args, next, mode == L"new" ? L"KIND" : L"NAME");
  SyIdeContext* ide = SyGetIdeContext();
  auto* transaction = ide ? static_cast<KcDbTransaction*>(ide->transaction) : nullptr;
  if (!transaction) {
    HostLine(L"no connection");
    return;
  }
  KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
  KcDbEditStyleBlock block = {};
  GvEditStyleRequest request = {};
  request.context = ide;
  request.pool = ide->pool;
  request.subPool = sub;
  request.caption = L"Edit Style";
  request.flags = GV_ES_CATALOGUE | GV_ES_CALLER_RECORD;
  KcDbEditStyleRequest loaded = {};
  loaded.pool = ide->pool;
  loaded.subPool = sub;
  loaded.block = &block;
  if (mode == L"new") {
    request.flags |= GV_ES_NEW_STYLE;
    block.editStyle = KindBit(wcstol(what.c_str(), nullptr, 10));
  } else if (KcDbLoadNamedEditStyle(transaction, &loaded, what.c_str()) != 1) {
    HostLine(L"! no style " + what);
    KcSubPoolClose(ide->pool, sub);
    return;
  }
  wcsncpy(request.styleName, what.c_str(), 30);
  if (mode == L"new") request.styleName[0] = L'\0';
  request.style = &block;
  int32_t result = 0;
  if (masks) {
    if (mode == L"new") block.kindShorts[2] = 1;
    auto run = reinterpret_cast<MaskDialogFn>(reinterpret_cast<void*>(PainterExport("pdoColEditMaskDialog")));
    result = run(nullptr, &request, nullptr, nullptr, 0);
  } else {
    auto run = reinterpret_cast<DialogFn>(reinterpret_cast<void*>(PainterExport("pdxColEditStyleDialog")));
    result = run(nullptr, &request);
  }
  HostLine(std::to_wstring(result));
  HostLine(L"name " + std::wstring(request.styleName[0] ? request.styleName : L"-"));
  KcSubPoolClose(ide->pool, sub);
}

}  // namespace kxdevhost
