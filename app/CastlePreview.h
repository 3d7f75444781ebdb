#pragma once
// rope-run --castle-preview TIER: once the game scene is up, builds the enemy castle of that tier
// on its island, keeps the main camera on it, and fires one explosion into its face two seconds
// later, so screenshots show the castle standing and then breaking.

namespace app {

// Game seconds from start at which the castle is built, and from the build to the explosion.
inline constexpr float kCastlePreviewBuildAt = 3.0f;
inline constexpr float kCastlePreviewBlastAfter = 2.0f;

void InstallCastlePreview(int tier);

}  // namespace app
