// The built-in shaders. GLSL 330 core; the version line and precision are the only parts a
// GLES 3.0 port swaps (see kHeader). Uniform names are the material property names, so the
// renderer binds whatever a material or the globals hold by name.

#include <string>
#include <vector>

#include "platform/render/Shader.h"

namespace engine {

namespace {

const char* kHeader = "#version 330 core\nprecision highp float;\n";

// Shared by every 3D shader: attributes, the object's matrices and the world position.
const char* kVertex3D = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec4 aColor;
// Per instance, so objects sharing a mesh and material draw in one call.
layout(location = 5) in mat4 aModel;
layout(location = 9) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv0;
out vec2 vUv1;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(aNormalMatrix * aNormal);
  vUv0 = aUv0;
  vUv1 = aUv1;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Lighting (one directional light over an ambient term, shadowed sides tinted) and linear fog.
const char* kLighting = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv0;
in vec2 vUv1;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform vec4 _ShadowColor;
uniform vec4 _FogColor;
uniform vec4 _FogParams;  // start, end, on (1/0)
uniform float _GlobalFog;
vec3 Shade(vec3 albedo) {
  float ndl = max(dot(normalize(vNormal), -normalize(_LightDirection.xyz)), 0.0);
  vec3 light = mix(_ShadowColor.rgb, _LightColor.rgb, ndl) + _AmbientColor.rgb;
  return albedo * light;
}
vec3 Fog(vec3 color) {
  if (_FogParams.z < 0.5) return color;
  float d = distance(vWorldPos, uCameraPos);
  float keep = clamp((_FogParams.y - d) / max(_FogParams.y - _FogParams.x, 1e-4), 0.0, 1.0);
  return mix(color, _FogColor.rgb, (1.0 - keep) * _GlobalFog);
}
)";

const char* kLitFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _BaseMap_ST;
void main() {
  vec4 albedo = vColor * _BaseColor * texture(_BaseMap, vUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw);
  fragColor = vec4(Fog(Shade(albedo.rgb)), albedo.a);
}
)";

const char* kUnlitFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _BaseMap_ST;
void main() {
  vec4 c = vColor * _BaseColor * texture(_BaseMap, vUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw);
  fragColor = vec4(Fog(c.rgb), c.a);
}
)";

// The rope: uv1.x is the percent along the spline. Everything past _MeshClip is cut away, the
// colour comes from a one-pixel-wide strip sampled along the rope, and a bright band sweeps
// along it at _ShinePos.
const char* kRopeFragment = R"(
uniform float _MeshClip;
uniform float _MeshSpline;
uniform float _ShinePos;
uniform float _Offset;
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
void main() {
  float along = _MeshSpline > 0.5 ? vUv1.x : vUv0.y;
  if (vUv1.x > _MeshClip) discard;
  vec4 strip = texture(_MainTex, vec2(0.5, along + _Offset));
  vec4 albedo = vColor * _BaseColor * strip;
  float shine = 1.0 - smoothstep(0.0, 0.04, abs(vUv1.x - _ShinePos));
  vec3 c = Shade(albedo.rgb) + vec3(shine * 0.6);
  fragColor = vec4(Fog(c), albedo.a);
}
)";

// The castle rises out of the ground: only the part below _MaskAmount of its height shows.
const char* kCastleFragment = R"(
uniform float _MaskAmount;
uniform vec4 _WorldBoundsCenter;
uniform vec4 _OriginBoundsSize;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _BaseMap_ST;
void main() {
  float bottom = _WorldBoundsCenter.y - _OriginBoundsSize.y * 0.5;
  float h = (vWorldPos.y - bottom) / max(_OriginBoundsSize.y, 1e-4);
  if (h > _MaskAmount) discard;
  vec4 albedo = vColor * _BaseColor * texture(_BaseMap, vUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw);
  fragColor = vec4(Fog(Shade(albedo.rgb)), albedo.a);
}
)";

// Lit, fading into _VerticalFogColor (alpha = strength) below _VerticalFogStart down to _VerticalFogEnd.
const char* kVerticalFogFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _BaseMap_ST;
uniform vec4 _VerticalFogColor;
uniform float _VerticalFogStart;
uniform float _VerticalFogEnd;
void main() {
  vec4 albedo = vColor * _BaseColor * texture(_BaseMap, vUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw);
  vec3 c = Fog(Shade(albedo.rgb));
  float span = max(_VerticalFogStart - _VerticalFogEnd, 1e-4);
  float f = clamp((_VerticalFogStart - vWorldPos.y) / span, 0.0, 1.0) * _VerticalFogColor.a;
  fragColor = vec4(mix(c, _VerticalFogColor.rgb, f), albedo.a);
}
)";

// Sprites and billboards: the texture (white for none) tinted by the vertex and base colours.
const char* kSpriteFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
void main() {
  vec4 c = vColor * _BaseColor * texture(_MainTex, vUv0);
  fragColor = vec4(Fog(c.rgb), c.a);
}
)";

// Particles: a soft round sprite on each billboard, whatever its texture. The quad's uv runs 0..1,
// so the distance from its middle gives the disc; the edge fades over its outer half so a puff
// overlapping its neighbours reads as one cloud rather than a heap of coins. Fully clear corners
// are dropped so they cost no blending.
const char* kParticleFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
void main() {
  float r = length(vUv0 * 2.0 - 1.0);
  float disc = 1.0 - smoothstep(0.45, 1.0, r);
  vec4 c = vColor * _BaseColor * texture(_MainTex, vUv0);
  float a = c.a * disc;
  if (a < 0.004) discard;
  fragColor = vec4(Fog(c.rgb), a);
}
)";

// World text: the glyph atlas holds coverage in alpha.
const char* kWorldTextFragment = R"(
uniform vec4 _BaseColor;
uniform sampler2D _MainTex;
void main() {
  vec4 c = vColor * _BaseColor;
  fragColor = vec4(Fog(c.rgb), c.a * texture(_MainTex, vUv0).a);
}
)";

// Skybox: a full-screen triangle at the far plane, coloured by the view direction's height.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
  vec4 far = uInverseViewProj * vec4(aPosition.xy, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(aPosition.xy, -1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vDirection;
out vec4 fragColor;
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
void main() {
  float y = normalize(vDirection).y;
  vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, sqrt(y)) : mix(_HorizonColor.rgb, _GroundColor.rgb, sqrt(-y));
  fragColor = vec4(c, 1.0);
}
)";

// Edge smoothing, after the cameras and before the UI: the finished 3D frame (_MainTex) drawn
// again over the screen, each pixel on a stair-stepped edge blended along the edge's direction
// (found from the luma of its four diagonal neighbours) with the pixels a third and two thirds of
// a step either side. Flat areas (most of a frame) leave after five fetches.
const char* kEdgeSmoothVertex = R"(
layout(location = 0) in vec3 aPosition;
out vec2 vUv0;
void main() {
  vUv0 = aPosition.xy * 0.5 + 0.5;
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
}
)";

const char* kEdgeSmoothFragment = R"(
in vec2 vUv0;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec2 uTexel;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(_MainTex, uv).rgb; }
// The pixel's own neighbours, unfiltered: the cheap fetch, taken by every pixel.
float LumaNear(ivec2 p, ivec2 d) { return Luma(texelFetch(_MainTex, p + d, 0).rgb); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec3 m = texelFetch(_MainTex, p, 0).rgb;
  float lm = Luma(m);
  float nw = LumaNear(p, ivec2(-1, 1));
  float ne = LumaNear(p, ivec2(1, 1));
  float sw = LumaNear(p, ivec2(-1, -1));
  float se = LumaNear(p, ivec2(1, -1));
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (At(vUv0 - dir / 6.0) + At(vUv0 + dir / 6.0));
  vec3 b = 0.5 * a + 0.25 * (At(vUv0 - dir * 0.5) + At(vUv0 + dir * 0.5));
  float lb = Luma(b);
  fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// UI: screen pixels (origin bottom-left) to clip space.
const char* kUIVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv0;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv0;
out vec4 vColor;
void main() {
  vUv0 = aUv0;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUIFragment = R"(
in vec2 vUv0;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = vColor * texture(_MainTex, vUv0); }
)";

const char* kUITextFragment = R"(
in vec2 vUv0;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv0).a); }
)";

ShaderSource Make3D(const char* name, const char* fragment, int queue, bool transparent = false) {
  ShaderSource s;
  s.name = name;
  s.vertex = std::string(kHeader) + kVertex3D;
  s.fragment = std::string(kHeader) + kLighting + fragment;
  s.renderQueue = queue;
  s.transparent = transparent;
  return s;
}

ShaderSource MakeUI(const char* name, const char* fragment) {
  ShaderSource s;
  s.name = name;
  s.vertex = std::string(kHeader) + kUIVertex;
  s.fragment = std::string(kHeader) + fragment;
  s.renderQueue = 3000;
  s.transparent = true;
  s.cull = false;
  return s;
}

std::vector<ShaderSource> MakeBuiltIns() {
  std::vector<ShaderSource> all;
  all.push_back(Make3D("Lit", kLitFragment, 2000));
  all.push_back(Make3D("Unlit", kUnlitFragment, 2000));
  all.push_back(Make3D("Rope", kRopeFragment, 2000));
  all.push_back(Make3D("CastleReveal", kCastleFragment, 2000));
  all.push_back(Make3D("VerticalFog", kVerticalFogFragment, 2000));
  ShaderSource particles = Make3D("Particles", kParticleFragment, 3000, true);
  particles.cull = false;
  all.push_back(particles);
  ShaderSource sprite = Make3D("Sprite", kSpriteFragment, 3000, true);
  sprite.cull = false;
  all.push_back(sprite);
  ShaderSource text = Make3D("WorldText", kWorldTextFragment, 3000, true);
  text.cull = false;
  all.push_back(text);
  ShaderSource sky;
  sky.name = "Skybox";
  sky.vertex = std::string(kHeader) + kSkyVertex;
  sky.fragment = std::string(kHeader) + kSkyFragment;
  sky.renderQueue = 1000;
  sky.cull = false;
  all.push_back(sky);
  ShaderSource smooth;
  smooth.name = "EdgeSmooth";
  smooth.vertex = std::string(kHeader) + kEdgeSmoothVertex;
  smooth.fragment = std::string(kHeader) + kEdgeSmoothFragment;
  smooth.cull = false;
  all.push_back(smooth);
  all.push_back(MakeUI("UI", kUIFragment));
  all.push_back(MakeUI("UIText", kUITextFragment));
  return all;
}

}  // namespace

const std::vector<ShaderSource>& Shader::BuiltIns() {
  static const std::vector<ShaderSource> all = MakeBuiltIns();
  return all;
}

const ShaderSource* Shader::Find(std::string_view name) {
  for (const auto& s : BuiltIns())
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
