#pragma once
// The app's two screens around the match: "Login" (start-up and sign-in) and "HomeScene"
// (the home shell and the online session).
#include <memory>

#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo::Scenes {

inline constexpr const char* Login = "Login";
inline constexpr const char* HomeScene = "HomeScene";

std::unique_ptr<Runtime::Node> BuildLogin();
std::unique_ptr<Runtime::Node> BuildHomeScene();

// The parts of "HomeScene", each built by its own file under the scene's root.
void BuildHomeShell(Runtime::Node& root);    // HomeShell.cpp: home screen and its panels
void BuildSessionLayer(Runtime::Node& root); // SessionLayer.cpp: realtime connection, lobby, recovery
// The device-wide part of the session, made with the first scene and kept across scenes:
// the host bridge, disconnection recovery with its panel and the connectivity monitor.
void BuildSessionDevice();                   // SessionLayer.cpp

// Registers "Login" and "HomeScene" under their names (once per process).
void RegisterAppScenes();

}  // namespace Com::Zorvani::Pavrelo::Scenes
