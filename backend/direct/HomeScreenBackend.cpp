#include "backend/direct/HomeScreenBackend.h"

#include <SDL2/SDL_image.h>

#include <cstring>

#include "backend/direct/DirectRequests.h"
#include "backend/frame/UriText.h"
#include "backend/records/DirectRecords.h"
#include "net/http/HttpCall.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

namespace {

using DirectRequests::Outcome;

Net::HttpRequest IntegerUpdateRequest(const std::string& field, int value) {
    Net::HttpRequest request =
        DirectRequests::ToTestRoot(Net::HttpMethod::Post, DirectRequests::PathForField(field), true);
    OrderedForm form;
    form.Add(field, std::to_string(value));
    request.body = UriText::EncodeForm(form).value_or("");
    return request;
}

void LogResponseMember(const nlohmann::json& reply) {
    if (reply.contains("response")) Runtime::Log::Info(reply["response"].dump());
}

// Decodes a downloaded picture into a pixel sprite of this device; null when unreadable.
const Runtime::Sprite* SpriteFromPicture(const std::string& bytes, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    Runtime::Sprite sprite;
    sprite.path = name;
    sprite.shape = Runtime::Sprite::Shape::Pixels;
    sprite.width = rgba->w;
    sprite.height = rgba->h;
    sprite.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(sprite.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return &Runtime::Resources::Device().Register(std::move(sprite));
}

}  // namespace

Runtime::Handle<HomeScreenBackend>& HomeScreenBackend::Instance() {
    static thread_local Runtime::Handle<HomeScreenBackend> instance;
    return instance;
}

void HomeScreenBackend::Awake() { Instance() = Runtime::Handle<HomeScreenBackend>(this); }

void HomeScreenBackend::Integer_Data_Update(const std::string& UpdateField, int value) {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(IntegerUpdate(UpdateField, value));
}

void HomeScreenBackend::UserProfile_Update() {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(ProfileUpdate(userNameInput ? userNameInput->GetText() : std::string()));
}

void HomeScreenBackend::FreeCoins_Fetch() {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(FreeCoins());
}

void HomeScreenBackend::Fetch_user_image(const std::string& image_url) { StartCoroutine(UserImage(image_url)); }

Runtime::Routine HomeScreenBackend::IntegerUpdate(std::string field, int value) {
    Net::HttpCall call(IntegerUpdateRequest(field, value));
    co_await call.Finished();
    Outcome outcome = DirectRequests::Classify(call.Response());
    if (outcome.kind == Outcome::Kind::HttpError) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kHttpErrorLine + outcome.errorText);
    } else if (outcome.kind == Outcome::Kind::Ok) {
        try {
            ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);  // not used further
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
        LogResponseMember(outcome.reply);
    } else if (HomeExists()) {
        Runtime::Log::Error(DirectRequests::kIssueLine);
    }
}

Runtime::Routine HomeScreenBackend::ProfileUpdate(std::string name) {
    Net::HttpRequest request = DirectRequests::ToTestRoot(Net::HttpMethod::Post, "api/profile/update", true);
    OrderedForm form;
    form.Add("name", name);
    request.body = UriText::EncodeForm(form).value_or("");
    Net::HttpCall call(std::move(request));
    co_await call.Finished();
    Outcome outcome = DirectRequests::Classify(call.Response());
    if (outcome.kind == Outcome::Kind::HttpError) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kHttpErrorLine + outcome.errorText);
        co_return;
    }
    if (outcome.kind == Outcome::Kind::NotOk) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kIssueLine);
        co_return;
    }
    if (HomeExists()) {
        try {
            auto read = ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);
            if (read && read->data && userNameText) userNameText->text = read->data->userName.value_or("");
            Runtime::SettingsStore::Device().Save();
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
    }
    LogResponseMember(outcome.reply);
}

Runtime::Routine HomeScreenBackend::FreeCoins() {
    Net::HttpCall call(DirectRequests::ToTestRoot(Net::HttpMethod::Get, "admin/coin/fetch", false));
    co_await call.Finished();
    Outcome outcome = DirectRequests::Classify(call.Response());
    if (outcome.kind == Outcome::Kind::HttpError) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kHttpErrorLine + outcome.errorText);
        co_return;
    }
    if (outcome.kind == Outcome::Kind::NotOk) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kIssueLine);
        co_return;
    }
    if (HomeExists()) {
        try {
            auto read = ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);
            if (read && read->response)
                Runtime::Log::Info("HomeScreenBackend :: free coin entries: " + std::to_string(read->response->size()));
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
    }
    LogResponseMember(outcome.reply);
}

Runtime::Routine HomeScreenBackend::UserImage(std::string url) {
    Net::HttpRequest request;
    request.url = url;
    Net::HttpCall call(std::move(request));
    co_await call.Finished();
    const Net::HttpResponse& reply = call.Response();
    if (!reply.connected || reply.IsHttpError()) {
        Runtime::Log::Error(reply.connected ? "HTTP/1.1 " + std::to_string(reply.status) : reply.error);
        co_return;
    }
    const Runtime::Sprite* sprite = SpriteFromPicture(reply.body, url);
    if (!sprite) {
        Runtime::Log::Error("HomeScreenBackend :: the picture could not be read: " + url);
        co_return;
    }
    if (!HomeExists()) co_return;
    if (player_image) player_image->sprite = sprite;
    if (player_image_Homescreen) player_image_Homescreen->sprite = sprite;
}

Runtime::Handle<GameScreenBackend>& GameScreenBackend::Instance() {
    static thread_local Runtime::Handle<GameScreenBackend> instance;
    return instance;
}

void GameScreenBackend::Start() { Instance() = Runtime::Handle<GameScreenBackend>(this); }

void GameScreenBackend::Integer_Data_Update(const std::string& UpdateField, int value) {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(IntegerUpdate(UpdateField, value));
}

Runtime::Routine GameScreenBackend::IntegerUpdate(std::string field, int value) {
    Net::HttpCall call(IntegerUpdateRequest(field, value));
    co_await call.Finished();
    Outcome outcome = DirectRequests::Classify(call.Response());
    if (outcome.kind == Outcome::Kind::HttpError) {
        Runtime::Log::Error(DirectRequests::kHttpErrorLine + outcome.errorText);
    } else if (outcome.kind == Outcome::Kind::Ok) {
        try {
            ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("GameScreenBackend :: ") + e.what());
        }
        LogResponseMember(outcome.reply);
    }
}

}  // namespace Com::Zorvani::Pavrelo
