// The painter's message box: the pipeline's message, error code and message source.
#include "core/messages.h"

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

namespace kxpp {

// Shows the pipeline's pending message with the painter as owner, then clears it so that it
// appears once. SetPainterMessage stores such a message, and ShowPendingMessage is the guarded way
// in that stays silent when neither text nor code is set. Without a pipeline the box still opens,
// with a single blank as text.
int ShowPipelineMessage(PipelinePainter* painter, UINT style) {
  if (!painter) return 0;
  PipelineDefinition* pipeline = painter->pipeline;
  std::wstring text = L" ";
  if (pipeline) {
    const bool database = pipeline->messageSource == 'D' || pipeline->messageSource == 'S';
    const wchar_t* message = pipeline->message && pipeline->message[0] ? pipeline->message : nullptr;
    if (database) {
      const std::wstring detail = message ? std::wstring(message) : Text(8308);
      text = Format(8309, static_cast<long>(pipeline->error), detail.c_str());
    } else if (message) {
      text = message;
    }
  }
  const int button = SyMessageBoxText(painter->ide, painter->painterWindow, painter->caption ? painter->caption : L"",
                                      text.c_str(), style);
  if (pipeline) {
    // The text goes back to the pipeline's own pool, so whoever sets `message` must allocate it
    // there, as SetPainterMessage does.
    if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
    pipeline->message = nullptr;
    pipeline->error = 0;
    pipeline->messageSource = 0;
  }
  return button;
}

int ShowPendingMessage(PipelinePainter* painter, UINT style) {
  if (!painter || !painter->pipeline) return 0;
  if (!painter->pipeline->message && !painter->pipeline->error) return 0;
  return ShowPipelineMessage(painter, style);
}

void SetPainterMessage(PipelinePainter* painter, UINT id, ...) {
  if (!painter || !painter->pipeline) return;
  PipelineDefinition* pipeline = painter->pipeline;
  const std::wstring format = Text(id);
  std::vector<wchar_t> buffer(4097, L'\0');
  va_list args;
  va_start(args, id);
  if (_vsnwprintf(buffer.data(), buffer.size() - 1, format.c_str(), args) < 0) buffer[buffer.size() - 1] = L'\0';
  va_end(args);
  if (pipeline->message) KcPoolFree(pipeline->pool, pipeline->message);
  pipeline->message = KcPoolStrDup(pipeline->pool, buffer.data(), pipeline->subPool);
  // A nonzero code keeps the message pending for ShowPendingMessage even with a null text; source
  // 'P' makes the box show the text without the code.
  pipeline->error = -1;
  pipeline->messageSource = 'P';
}

}  // namespace kxpp
