// kxdevhost --gen show: the generator's build messages shown in the output service's tabs
// (KXIGeneratorMessage::ShowMessages). The tabs report each entry as "output TAB|TEXT" and,
// when it has a link, "output TAB|@link LINK"; a tab made on the way as "output TAB|@add".
#include <windows.h>

#include "gen_driver.h"
#include "host_ops.h"

namespace kxdevhost {

void GenShowMessages() {
  KXIGeneratorMessage* messages = DrivenPart<KXIGeneratorMessage>(IID_KXIGeneratorMessage);
  if (!messages) return HostLine(HexCode(static_cast<uint32_t>(KX_GEN_FAIL)));
  const HRESULT hr = messages->ShowMessages();
  messages->Release();
  HostLine(HexCode(static_cast<uint32_t>(hr)));
}

}  // namespace kxdevhost
