#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/physics2d/Physics2D.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Button;
class Text;
} // namespace engine

// A barrier of the arrow game: slides right in the fixed step and wraps from the right edge to
// the left one.
class Barrier : public engine::Component {
public:
    static constexpr const char* kTypeName = "Barrier";
    static constexpr const char* kTag = "Barrier";
    static constexpr float kWrapX = 410;
    float speed = 0;
    bool isNormal = true; // moves when true

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
    void Init(float moveSpeed) { speed = moveSpeed; }
    void VariableMove() {}
};

// The target at the top: moves back and forth between the field's edges every frame.
class Target : public engine::Component {
public:
    static constexpr const char* kTypeName = "Target";
    static constexpr const char* kTag = "Target";
    float speed = 0;
    int32_t length = 200;
    bool isRight = true;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
};

// The arrow: waits until its shoot button is pressed, then flies straight up in the fixed step;
// touching a barrier loses, touching the target wins.
class Arrow : public kit::View, public engine::Contact2DListener {
public:
    static constexpr const char* kTypeName = "Arrow";
    int32_t speed = 900;
    bool isShoot = false;
    kit::Widget<engine::Button> btn_shoot{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void Shoot();
    void OnTriggerEnter2D(engine::Collider2D* other) override { Hit(other); }
    void OnCollisionEnter2D(engine::Collider2D* other) override { Hit(other); }

private:
    void Hit(engine::Collider2D* other);
};

// A shooting small game standing apart from the run: rows of sliding barriers between an arrow at
// the bottom and a moving target at the top. Nothing in the game opens it yet; its outcome shows
// in a test text only.
class JFCZPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "JFCZPanel";
    static constexpr int kMinRows = 1, kMaxRows = 6;
    static constexpr int kMinColumns = 1, kMaxColumns = 5;
    static constexpr float kMinRowSpeed = 70, kMaxRowSpeed = 200;
    static constexpr float kMinMoveRate = 0.1f, kMaxMoveRate = 1;
    static constexpr float kFieldHalfWidth = 360;
    static constexpr float kArrowY = -440;
    static constexpr const char* kWinText = "WIN!";
    static constexpr const char* kLoseText = "LOSE!";
    static constexpr const char* kRowTemplate = "UI/JFCZ/Row";
    static constexpr const char* kBarrierTemplate = "UI/JFCZ/Barrier";
    static constexpr const char* kArrowTemplate = "UI/JFCZ/Arrow";
    static inline engine::Single<JFCZPanel> Instance;

    struct BarrierRow {
        engine::Ref<engine::GameObject> rowGo;
        int32_t colum = 0;
        float speed = 0;
        std::vector<engine::Ref<Barrier>> barrierList;
    };

    int32_t type = 0; // 0: the barriers move
    kit::Widget<engine::GameObject> barrierGroup{this};
    std::vector<BarrierRow> barrierRowList;
    int32_t rowCount = 3;
    float barrierMoveRate = 1;
    std::string rowPre = kRowTemplate;
    std::string barrierPre = kBarrierTemplate;
    kit::Widget<engine::GameObject> arrowParentTrans{this};
    std::string arrowPre = kArrowTemplate;
    engine::Ref<Arrow> arrow;
    kit::Widget<engine::Text> txt_test{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void GameOver();
    void GameWin();
    void ReStart();
    static int32_t GetBarrierX(int32_t columns, int32_t index);
    static void SetBarrierVal(Barrier& barrier, float speed, bool moves);
    // A result is showing; contacts change nothing until ReStart.
    bool Over() const { return over_; }

private:
    bool over_ = false;
    bool setUp_ = false;
    bool holdsPause_ = false;
    void SetUp();
    void ShowResult(const char* text);
    void ReleasePause();
};

void RegisterJFCZPanelTemplates();
