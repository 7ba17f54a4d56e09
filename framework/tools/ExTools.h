#pragma once
// The framework's toolbox: small building blocks shared by the game's systems.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace engine {
template <class T> class Ref;
class Animator;
class Collider;
class GameObject;
class Image;
class LineRenderer;
class Material;
class Object;
class Rigidbody;
class Sequence;
class Text;
class Transform;
class Tween;
struct AnimationClip;
struct AnimationEvent;
struct RaycastHit;
} // namespace engine

namespace Vrel {

struct ConfiguredEvent;
struct MethodInfo;

// Stateless shortcuts over the engine, the UI toolkit and the tween library, so that the same
// click sound, button punch, text binding, layout refresh, ray fan or effect ending is done the
// same way everywhere. Main thread only.
class ExTools {
public:
    // ---- seams the game fills (the framework cannot see the game's classes) ----
    // Files a text's language action in the game's language-change table and runs it once.
    // Empty: the action just runs once.
    static inline std::function<void(engine::Text*, std::function<void()>)> textBinder;
    // The grey material for a single image (false) or for whole objects (true); null when missing.
    static inline std::function<std::shared_ptr<engine::Material>(bool wholeObject)> greyMaterial;
    // Returns an effect object to the object pool. Empty (no pool): the object just stays inactive.
    static inline std::function<void(engine::GameObject*)> recycleToPool;

    // ---- sounds ----
    static void ButtonClickSound(const std::string& name = "button_click_2");
    static void ButtonFailSound(const std::string& name = "button_fail");
    static void CloseButtonSound(const std::string& name = "button_cancle");
    static void FailButtonSound(const std::string& path = "Sound/button_fail");

    // ---- button animations ----
    static void ButtonAnimation(engine::GameObject* go);
    static void ButtonAnimationBig(engine::GameObject* go);
    static void QuickButtonAni();

    // ---- texts ----
    static void AutoToText(engine::Text* text, const std::string& textId);
    static void ToDynamicText(engine::Text* text, std::function<void()> action);
    static void SetText(engine::Text* text, const std::string& value);
    // A text field that may be unset or gone.
    static void SetText(const engine::Ref<engine::Text>& text, const std::string& value);
    static std::string GetNoHtmlString(const std::string& text);
    static int CharToInt(char16_t c) { return static_cast<int>(c) - 48; }

    // ---- colours and grey-out ----
    // "#" + text in HTML hex (RGB, RGBA, RRGGBB, RRGGBBAA); all zero when it does not parse.
    static engine::Color GetColor(const std::string& text);
    static std::string GetHtmlColor(const engine::Color& c);
    static void SetGray(engine::Image* image, bool gray);
    static void SetGrayAllGameObject(engine::GameObject* go, bool gray);

    // ---- objects and layout ----
    static void MySetActive(engine::GameObject* go, bool active);
    static void LayoutRefresh(engine::GameObject* go);
    static void LayoutHGroupRefresh(engine::GameObject* go);
    static void LayoutVGroupRefresh(engine::GameObject* go);
    // The method of that name on the target type of the event's first listener of that name
    // (framework/tools/ExToolsMethods.h); empty when no listener has it or its type lacks it.
    static MethodInfo HasMethod(const ConfiguredEvent& event, const std::string& methodName);
    // The same over the events in order; the first found wins.
    static MethodInfo HasMethodByList(const std::vector<const ConfiguredEvent*>& events, const std::string& methodName);

    // ---- tweens and time ----
    static std::shared_ptr<engine::Tween> GetTimer(engine::Object* target, float duration);
    static std::shared_ptr<engine::Sequence> GetSequence(engine::Object* target);
    static float GetUnScaledDeltaTime();

    // ---- scenes ----
    // Kills every tween (no completion), then loads synchronously. `noInterim` changes nothing.
    static bool LoadScene(const std::string& sceneName, engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                          bool noInterim = false);

    // ---- lists and copies ----
    template <class T> static T Random(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(list.size())))];
    }
    template <class T> static std::vector<T> GetClone(const std::vector<T>& list) { return list; }
    // Deep copies. The game's records are plain values (texts, numbers, lists of values), so a copy
    // shares nothing with its source; records holding shared objects copy those objects too by
    // offering a Clone() of their own.
    template <class T> static T Clone(const T& value) {
        if constexpr (requires { value.Clone(); })
            return value.Clone();
        else
            return value;
    }
    template <class T> static std::vector<T> CloneList(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        for (const auto& v : list) out.push_back(Clone(v));
        return out;
    }

    // ---- sorting ----
    static int GetSortValue(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
    static float GetSortFloatValue(int64_t v) {
        const float f = static_cast<float>(v) / 100000.0f;
        return f < 0 ? 0.0f : f > 1 ? 1.0f : f;
    }

    // ---- development helpers ----
    static bool EditorGetKeyDown(int) { return false; }
    static std::string GetReleasePathByFullName(const std::string& fullName);
    // The files under the data folder's `path` ("Assets/" dropped) matching any of the patterns
    // ('*' and '?'): every sub-folder first, depth first and by name, the folder itself last;
    // within a folder, the matches of each pattern in pattern order. Only paths inside the folder
    // asked: a path leaving the data folder gives nothing (logged), and links leading out are
    // skipped.
    static std::vector<std::string> GetFiles(const std::string& path, const std::vector<std::string>& patterns);

    // ==== geometry ====
    static float GetAngle(const engine::Vector3& self, const engine::Vector3& target);
    static float GetAngle(const engine::Transform* self, const engine::Transform* target);
    static float GetAngle(const engine::Vector3& from, const engine::Vector3& to, const engine::Vector3& normal);
    static float GetAngleLessSemicircle(const engine::Vector3& in, const engine::Vector3& target);
    static float AngleSigned(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& n);
    static engine::Vector3 GetPos(const engine::Transform* t, float y = 0);
    static engine::Vector3 GetPos(const engine::Vector3& v, float y = 0) { return {v.x, y, v.z}; }
    static engine::Vector2 GetMapCoordinateOffsetByAngle(float angle);
    static std::vector<float> Offset(int count);
    static engine::Vector3 CalculateCubicBezierPoint(float t, const engine::Vector3& begin,
                                                     const engine::Vector3& control, const engine::Vector3& end);
    static int get2Pow(int n);

    // ==== ray casts ====
    // Fans with a precision below 1 cast as with 1 (two rays at the edges).
    static std::vector<engine::Collider*> SectorRayCast(const engine::Vector3& point,
                                                        const engine::Quaternion& rotation, float castRange,
                                                        int precision, float length, int layerMask,
                                                        bool flipRayDir = false);
    static std::vector<engine::RaycastHit> GetResultsBySectorRayCast(const engine::Vector3& point,
                                                                     const engine::Quaternion& rotation,
                                                                     float castRange, int precision, float length,
                                                                     int layerMask, bool flipRayDir = false);
    static bool GetHitInfo(const engine::Collider* mainCollider, const engine::Vector3& origin,
                           const engine::Vector3& direction, float distance, int layerMask, engine::RaycastHit& hit,
                           const engine::Collider* containCollider = nullptr);
    static void GetPotsByReflexRay(std::vector<engine::Vector3>& points, const engine::Vector3& begin,
                                   const engine::Vector3& direction, float length, int layerMask, int reflexCount);
    // The shared `colliders` list, or null for a line of fewer than 2 points.
    static std::vector<engine::Collider*>* PathRay(const engine::LineRenderer* line, int layerMask);
    static inline std::vector<engine::Collider*> colliders;

    // ==== particle effects ====
    static void PlayParticles(engine::GameObject* go, float particleSpeedScale = 1);
    static void StopParticles(engine::GameObject* go, std::function<void()> whenAllStop = nullptr,
                              bool isCanPause = true);
    static void SetAutoRecycle(engine::GameObject* go, bool isRecycleToObjPool = true, bool isCanPause = true);
    static bool IsLoopParticles(engine::GameObject* go);
    static void SetParticleSize(engine::GameObject* go, float scale);
    static constexpr const char* kImmediateStopTag = "ImmediatelyDestoryParticle";

    // ==== animation clips ====
    static float GetAnimLength(const engine::Animator* animator, const std::string& clipName);
    static const engine::AnimationClip* GetAnimClipByName(const engine::Animator* animator,
                                                          const std::string& clipName);
    static bool AddEventToAnimtionClip(engine::Animator* animator, const std::string& clipName,
                                       const std::string& functionName, float time);
    static const std::vector<engine::AnimationEvent>* GetEventByClipName(const engine::Animator* animator,
                                                                         const std::string& clipName);

    // ==== physics and hierarchy ====
    static void DestroyPhy(engine::Rigidbody* body);
    static void GetPathInTree(const engine::Transform* t, std::string& builder);

    // ==== meshes ====
    static constexpr int kMaxMergedVertices = 65534;
    static void Combine(engine::Transform* root, std::shared_ptr<engine::Material> material,
                        const std::string& ignoreTag = {});
    static void CombineMeshByLayer(engine::GameObject* go, int layerMask = -1);

    // The scene the transition scene "InterimScene" loads when it starts; empty (none) until a
    // caller sets it.
    static inline std::string lastSceneName;

    // Starts loading the scene in single mode with its activation held back: the load stops at
    // progress 0.9 until the caller sets allowSceneActivation. Null for an unknown scene (logged).
    // `noInterim` changes nothing. Every running tween is killed first, without completing.
    static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& sceneName, bool noInterim = false);

    // A dictionary that also keeps its keys in the order they were added. Owners look up through
    // `dic` and walk `keys`; they change the key set only through Add, Remove and Clear.
    template <class K, class V> class DicPlus {
    public:
        std::unordered_map<K, V> dic;
        std::vector<K> keys;

        // False (and nothing changed) when the key is already present.
        bool Add(const K& key, V value) {
            if (dic.count(key)) return false;
            dic.emplace(key, std::move(value));
            keys.push_back(key);
            return true;
        }
        // Removes the last-added equal key; false when there is none.
        bool Remove(const K& key) {
            for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
                if (*it == key) {
                    dic.erase(key);
                    keys.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        }
        void Clear() {
            dic.clear();
            keys.clear();
        }
        bool ContainsKey(const K& key) const { return dic.count(key) > 0; }
        size_t Count() const { return keys.size(); }
    };

    // A base value set once and a working value that play may change and Reset puts back.
    template <class T> struct Value {
        T finalValue{};
        T baseValue{};
        Value() = default;
        explicit Value(T base) : finalValue(base), baseValue(base) {}
        void Reset() { finalValue = baseValue; }
    };
    using BoolValue = Value<bool>;
    using IntValue = Value<int>;
    using FloatValue = Value<float>;
};

} // namespace Vrel
