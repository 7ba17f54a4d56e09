/*
 * Forwards the game's shortcuts to the frame scheduler, the localised text and the default event
 * bus, and keeps no state of its own. Only the component search and the JSON lookup do their work
 * here.
 */
#include "framework/VrelExtend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/text/StaticText.h"

namespace Vrel {

void VrelExtend::DelayCall(const WeakHolder& holder, float delaySeconds, std::function<void()> callback,
                           bool isAffectOnTimeScale) {
    PerFrameCallbacker::DelayCall(holder, delaySeconds, std::move(callback), isAffectOnTimeScale);
}

void VrelExtend::Schedule(engine::Component* owner, const std::string& scheduleName, SchedulePredicate predicate,
                          ScheduleArgs args) {
    PerFrameCallbacker::Schedule(owner, scheduleName, std::move(predicate), std::move(args));
}

bool VrelExtend::IsScheduled(const engine::Component* owner, const std::string& scheduleName) {
    return PerFrameCallbacker::IsScheduled(owner, scheduleName);
}

void VrelExtend::Unschedule(engine::Component* owner, const std::string& scheduleName) {
    PerFrameCallbacker::Unschedule(owner, scheduleName);
}

void VrelExtend::UnscheduleAll(engine::Component* owner) { PerFrameCallbacker::UnscheduleAll(owner); }

std::string VrelExtend::ToText(std::string_view textId) { return StaticText::GetText(textId); }

std::shared_ptr<EventListener> VrelExtend::AddEventListener(const engine::Object* holder, std::string eventName,
                                                            EventCallback callback, int32_t order) {
    // The bus and the caller get the same listener object, which is what lets the caller hand it
    // back to RemoveEventListener later.
    auto listener = std::make_shared<EventListener>(holder, std::move(eventName), std::move(callback), order);
    EventSender::DefaultInstance().Add(listener);
    return listener;
}

void VrelExtend::RemoveEventListener(const engine::Object*, const std::shared_ptr<EventListener>& listener) {
    EventSender::DefaultInstance().Remove(listener);
}

void VrelExtend::RemoveEventListener(const engine::Object* holder, const std::string& eventName) {
    // The explicit optional carries the name as a present value, so the request is tied to this
    // event and not to the holder alone.
    EventSender::DefaultInstance().Remove(holder, std::optional<std::string>(eventName));
}

void VrelExtend::SendEvent(const void*, std::string_view eventName, EventArgsPtr args) {
    EventSender::DefaultInstance().Send(eventName, std::move(args));
}

void VrelExtend::SendEvent(const void*, std::string_view eventName, EventArgs args) {
    EventSender::DefaultInstance().Send(eventName, std::move(args));
}

// Walks the components in their stored order, passing over empty entries, destroyed components and
// transforms, including types derived from Transform. The result is a borrowed pointer: the scene
// object's list still owns the component.
engine::Component* VrelExtend::GetFirstBehaviour(const engine::GameObject* sceneObject) {
    if (!sceneObject) return nullptr;
    for (const auto& c : sceneObject->components())
        if (c && !c->IsDestroyed() && !dynamic_cast<engine::Transform*>(c.get())) return c.get();
    return nullptr;
}

const engine::OrderedJson* VrelExtend::TryGetValue(const engine::OrderedJson& node, std::string_view key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    // Points into the node itself, so the result must not be used after the node is gone or the
    // member removed. A member is returned whatever kind of value it holds.
    return it == node.end() ? nullptr : &*it;
}

} // namespace Vrel
