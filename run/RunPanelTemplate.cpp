#include "run/RunPanelTemplate.h"

#include "framework/VrelExtend.h"

void AnswerNextFrame(BaseUIForm* panel, std::function<void()> answer) {
    Vrel::VrelExtend::DelayCall(panel, 0, std::move(answer), false);
}
