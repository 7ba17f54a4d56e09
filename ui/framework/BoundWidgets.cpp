#include "ui/framework/BoundWidgets.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Typewriter.h"

KIT_ENGINE_WIDGET_TYPES(KIT_WIDGET_TYPE_OPS)
