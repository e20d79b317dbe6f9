#pragma once
// The game's part of the shell. The build links GameParts.cpp when the game's scenes are
// part of it, NoGameParts.cpp otherwise (a runtime-only build shows the empty canvas).
namespace Ludo::GameParts {

// Registers the game's scenes: the match scene, "Login" and "HomeScene".
void RegisterScenes();
// Before the first scene: moves tokens an earlier version kept in the plain settings.
void BeforeFirstScene();
// On the device's world, before its scene loads: the match reports to the backend and keeps
// its journal in the data folder.
void InstallForDevice();

}  // namespace Ludo::GameParts
