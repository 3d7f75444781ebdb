/*
 * Looks up the numeric id of each shader property by name once at program start, so code that sets
 * material values passes an int instead of a string.
 */
#include "rope/ShaderProprieties.h"

#include "platform/render/Shader.h"

namespace game {

// The ids are filled during static initialisation, whose order between source files is not fixed,
// so a static initialiser elsewhere must not read them. A name has to match the shader's spelling
// exactly.
const int ShaderProprieties::MaskAmount = engine::Shader::PropertyToID("_MaskAmount");
const int ShaderProprieties::MeshSpline = engine::Shader::PropertyToID("_MeshSpline");
const int ShaderProprieties::ShinePos = engine::Shader::PropertyToID("_ShinePos");
const int ShaderProprieties::ShadowColor = engine::Shader::PropertyToID("_ShadowColor");
const int ShaderProprieties::BaseColor = engine::Shader::PropertyToID("_BaseColor");
const int ShaderProprieties::BaseMap = engine::Shader::PropertyToID("_BaseMap");
const int ShaderProprieties::BaseMap_ST = engine::Shader::PropertyToID("_BaseMap_ST");
const int ShaderProprieties::Color = engine::Shader::PropertyToID("_Color");
const int ShaderProprieties::MeshClip = engine::Shader::PropertyToID("_MeshClip");
const int ShaderProprieties::MainTex = engine::Shader::PropertyToID("_MainTex");
const int ShaderProprieties::VerticalFogColor = engine::Shader::PropertyToID("_VerticalFogColor");
const int ShaderProprieties::WorldBoundsCenter = engine::Shader::PropertyToID("_WorldBoundsCenter");
const int ShaderProprieties::OriginBoundsSize = engine::Shader::PropertyToID("_OriginBoundsSize");

}  // namespace game
