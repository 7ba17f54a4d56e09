#pragma once
#include <string>

namespace engine {
class FieldVisitor;
}

// A camera layout preset; saved whole.
struct CameraInitSettings {
    bool isAvailable = false;
    std::string name;
    float cameraRotationX = 0;
    float cameraFOV = 0; // view size: the vertical field of view is this x screen height / width
    float followOffsetY = 0;
    float followOffsetZ = 0;
    bool rotateCamera = false;

    // "<name>:旋转相机True" or "...False".
    std::string GetDescription() const;
    void Fields(engine::FieldVisitor& v);
};
