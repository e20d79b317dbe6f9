#pragma once
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/BackendSession.h"
#include "backend/DeploymentSettings.h"
#include "net/http/HttpClient.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"
#include "tests/net/http/support/TestHttpsServer.h"
#include "tests/support/Frames.h"

namespace TestSupport {

// The backend's certificate, made once per test binary.
inline const TestCertificate& BackendCertificate() {
    static TestCertificate c = MakeCertificate(CertificateOptions{});
    return c;
}

inline constexpr const char* kClientKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A screen object to run requests on.
class Screen : public Runtime::Behaviour {};

// Log lines written while it lives, information lines included whatever the build type's
// log switch (a "Login" scene built earlier in a release build) says.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512)), level_(Runtime::Log::CurrentLevel()) {
        spdlog::default_logger()->sinks().push_back(sink_);
        Runtime::Log::SetLevel(Runtime::Log::Level::Info);
    }
    ~LogCapture() {
        Runtime::Log::SetLevel(level_);
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    std::vector<std::string> Lines() const { return sink_->last_formatted(); }
    bool Contains(const std::string& text) const {
        for (auto& l : Lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : Lines()) n += l.find(text) != std::string::npos;
        return n;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    Runtime::Log::Level level_;
};

// A fresh device pointed at a pinned HTTPS server of its own.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        auto& settings = Com::Zorvani::Pavrelo::DeploymentSettings::Current();
        // Clears what an earlier test changed before the values for this server are filled in.
        settings = {};
        settings.apiRoot = server.Root();
        // Leads to the same server under another path, so the request target shows which root was
        // used.
        settings.testApiRoot = server.Root() + "test/";
        settings.clientKey = kClientKey;
        settings.pinnedKey = BackendCertificate().PublicKeyHex();
        auto& session = Com::Zorvani::Pavrelo::BackendSession::Current();
        session = {};
        Runtime::SessionToken().clear();
        Runtime::SecretStore::Install(nullptr);  // a fresh in-memory store
        Runtime::SettingsStore::Device().autoSave = false;
        Runtime::SettingsStore::Device().DeleteAll();
        screen = &MakeScreen("screen");
    }
    void TearDown() override {
        Runtime::World::ResetCurrent();
        Net::HttpClient::ResetDevice();  // close kept-alive connections before the server stops
    }

    Screen& MakeScreen(const std::string& name) {
        return Runtime::World::Current().SceneRoot().CreateChild(name).AddComponent<Screen>();
    }

    // Frames until the condition holds, bounded in real time.
    static bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return TestSupport::StepUntil(done, limit);
    }
    static void StepFor(std::chrono::milliseconds span) { TestSupport::StepFor(span); }
    // Frames until nothing is in flight any more.
    static bool Settle() {
        // False means that something was still in flight when the default ten seconds ran out.
        return StepUntil([] { return Net::HttpClient::Device().InFlight() == 0; });
    }

    // Built with the fixture, before SetUp runs, so its address is already known there.
    TestHttpsServer server{BackendCertificate()};
    // Belongs to the current world; a test that resets the world must make a new screen before
    // using this again.
    Screen* screen = nullptr;
};

}  // namespace TestSupport
