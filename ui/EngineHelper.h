#pragma once
#include <memory>

namespace engine {
class Material;
}

// Static helpers for scene-object trees and UI. Holds no state.
class EngineHelper {
public:
    static constexpr const char* kImageGreyShaderPath = "UI/Material/ImageGreyShader";
    static constexpr const char* kImageGreyShader1Path = "UI/Material/ImageGreyShader 1";

    // The material that turns a UI image grey; null when the resource is missing.
    static std::shared_ptr<engine::Material> GetImageGreyShader();
    // The second grey material, for whole objects; null when the resource is missing.
    static std::shared_ptr<engine::Material> GetImageGreyShader1();
};
