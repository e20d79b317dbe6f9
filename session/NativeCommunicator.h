#pragma once
// The bridge to the host app. The host addresses this object by its scene name
// ("NativeCommunicator") and calls DataFromAndroid with the token and the contest id joined
// by a colon; SendDataToNative hands one string to the host activity's "DataFromUnity".
// One per device, kept across scenes; it takes the platform's host messages as they come.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

class NativeCommunicator : public Runtime::Behaviour {
public:
    static constexpr const char* ObjectName = "NativeCommunicator";
    static constexpr const char* HostMethod = "DataFromUnity";

    static inline Runtime::DeviceValue<Runtime::Handle<NativeCommunicator>> instance;
    // (jwt, contest_id) of each message that holds a colon.
    static Runtime::Event<const std::string&, const std::string&>& onDataFromNative();

    void DataFromAndroid(const std::string& data);
    static void SendDataToNative(const std::string& data);

    // The bridge object of this device under the persistent root, made on first call, with
    // its DataReceiver.
    static NativeCommunicator& Ensure();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Stores the host's token and contest id while active.
class DataReceiver : public Runtime::Behaviour {
public:
    // The end-of-game record, {"game_id":"data_from_unity","winner_id":"data_from_unity"}.
    static std::string EndGameData();
    void SendData();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Runtime::Event<const std::string&, const std::string&>::Id listener_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
