/*
 * Carries strings both ways between the host app and the game. An incoming message reaches
 * DataFromAndroid, is split by HostMessage::Parse and goes out through the onDataFromNative event,
 * where an enabled DataReceiver stores both parts in GameConstants. Outgoing data goes straight to
 * the platform host. Ensure builds the object with both components, and instance keeps it single.
 */
#include "session/NativeCommunicator.h"

#include <nlohmann/json.hpp>

#include "engine/GameConstants.h"
#include "engine/HostMessage.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Event<const std::string&, const std::string&>& NativeCommunicator::onDataFromNative() {
    static Runtime::DeviceValue<Runtime::Event<const std::string&, const std::string&>> notification;
    return notification;
}

NativeCommunicator& NativeCommunicator::Ensure() {
    if (auto* live = instance.Get()) return *live;
    Runtime::World& world = Runtime::World::Current();
    Runtime::Node& node = world.PersistentRoot().CreateChild(ObjectName);
    node.dontDestroyOnLoad = true;
    auto& bridge = node.AddComponent<NativeCommunicator>();
    node.AddComponent<DataReceiver>();
    return bridge;
}

void NativeCommunicator::Awake() {
    if (instance && instance.Get() != this) {
        // A second bridge removes its own node; as instance does not point to it, its OnDestroy
        // returns early and the first one's handler stays.
        node().Destroy();
        return;
    }
    instance = Runtime::Handle<NativeCommunicator>(this);
    Runtime::Platform::Host().onMessage = [](const std::string& data) {
        // instance is looked up for each message and no pointer is captured, so a message that
        // arrives without a live bridge is dropped.
        if (auto* bridge = instance.Get()) bridge->DataFromAndroid(data);
    };
}

void NativeCommunicator::OnDestroy() {
    if (instance.Get() != this) return;
    instance.Reset();
    Runtime::Platform::Host().onMessage = nullptr;
}

void NativeCommunicator::DataFromAndroid(const std::string& data) {
    auto message = HostMessage::Parse(data);
    if (!message) {
        Runtime::Log::Info("NativeCommunicator :: a host message without a colon was ignored");
        return;
    }
    onDataFromNative().Invoke(message->jwtToken, message->contestId);
}

void NativeCommunicator::SendDataToNative(const std::string& data) { Runtime::Platform::Host().SendToHost(data); }

void DataReceiver::OnEnable() {
    listener_ = NativeCommunicator::onDataFromNative().AddListener([](const std::string& jwt, const std::string& contest) {
        GameConstants::Current().HoldHostMessage(jwt, contest);
    });
}

void DataReceiver::OnDisable() { NativeCommunicator::onDataFromNative().RemoveListener(listener_); }

std::string DataReceiver::EndGameData() {
    // The ordered type keeps insertion order, so game_id is written ahead of winner_id.
    nlohmann::ordered_json record;
    record["game_id"] = "data_from_unity";
    record["winner_id"] = "data_from_unity";
    return record.dump();
}

void DataReceiver::SendData() { NativeCommunicator::SendDataToNative(EndGameData()); }

}  // namespace Com::Zorvani::Pavrelo
