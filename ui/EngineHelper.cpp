/*
 * Loads the two grey UI materials by their fixed resource paths, with no caching of its own.
 */
#include "ui/EngineHelper.h"

#include "engine/anim/Material.h"

std::shared_ptr<engine::Material> EngineHelper::GetImageGreyShader() {
    return engine::Material::Load(kImageGreyShaderPath);
}

std::shared_ptr<engine::Material> EngineHelper::GetImageGreyShader1() {
    return engine::Material::Load(kImageGreyShader1Path);
}
