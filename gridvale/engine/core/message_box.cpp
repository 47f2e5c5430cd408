// Numbered messages shown through the instance's message box policy.
#include "core/message_box.h"

#include <new>
#include <string>

#include "core/instance_api.h"
#include "core/messages.h"

int gvShowMessage(const GVInstance* instance, uint16_t id, uint16_t captionId, UINT style, int defaultAnswer, ...) {
  va_list values;
  va_start(values, defaultAnswer);
  int answer = defaultAnswer;
  try {
    // Plain strings rather than pool texts: the box must still work for a null
    // instance and when the instance's pool is exhausted.
    std::wstring text = gvMessageText(id, values);
    std::wstring caption = gvMessageTemplate(captionId);
    answer = gvMessageBox(instance, text.c_str(), caption.c_str(), style, defaultAnswer);
  } catch (const std::bad_alloc&) {
    answer = defaultAnswer;
  }
  va_end(values);
  return answer;
}
