#pragma once
// The shader property identifiers several subsystems set, each looked up once. They sit with the
// rope, the lowest folder that sets them, so every game folder can include them.

namespace game {

struct ShaderProprieties {
  static const int MaskAmount;
  static const int MeshSpline;
  static const int ShinePos;
  static const int ShadowColor;
  static const int BaseColor;
  static const int BaseMap;
  static const int BaseMap_ST;
  static const int Color;
  static const int MeshClip;
  static const int MainTex;
  static const int VerticalFogColor;
  static const int WorldBoundsCenter;
  static const int OriginBoundsSize;
};

}  // namespace game
