/*
 * Sends score, profile and coin requests for the home and match scenes, and loads the player's
 * picture. Calls to the test root first check for the guest token, then start a coroutine that
 * makes one request, suspends until it finishes and classifies the reply. Home completions test
 * homeScreen after the wait, because the screen can disappear while the request is under way. Each
 * class publishes itself through Instance() when its Awake or Start runs.
 */
#include "backend/direct/HomeScreenBackend.h"

#include "backend/direct/DirectRequests.h"
#include "backend/frame/UriText.h"
#include "net/http/HttpCall.h"
#include "net/pictures/PictureLoader.h"
#include "runtime/core/DeviceState.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"
#include "wirerecords/DirectRecords.h"

namespace Com::Zorvani::Pavrelo {

namespace {

using DirectRequests::Outcome;

// Shared by both scenes. For "wins" and 3 it posts the field wins with value 3 to
// api/reward/updateWins; an unknown field leaves the path, and so the URL, empty.
Net::HttpRequest IntegerUpdateRequest(const std::string& field, int value) {
    Net::HttpRequest request =
        DirectRequests::ToTestRoot(Net::HttpMethod::Post, DirectRequests::PathForField(field), true);
    OrderedForm form;
    form.Add(field, std::to_string(value));
    // A form that cannot be encoded is sent as an empty body.
    request.body = UriText::EncodeForm(form).value_or("");
    return request;
}

void LogResponseMember(const nlohmann::json& reply) {
    if (reply.contains("response")) Runtime::Log::Info(reply["response"].dump());
}

}  // namespace

Runtime::Handle<HomeScreenBackend>& HomeScreenBackend::Instance() {
    static Runtime::DeviceValue<Runtime::Handle<HomeScreenBackend>> instance;
    return instance;
}

// The latest component to awake replaces the handle of an earlier one.
void HomeScreenBackend::Awake() { Instance() = Runtime::Handle<HomeScreenBackend>(this); }

void HomeScreenBackend::Integer_Data_Update(const std::string& UpdateField, int value) {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(IntegerUpdate(UpdateField, value));
}

void HomeScreenBackend::UserProfile_Update() {
    if (!DirectRequests::HasGuestToken()) return;
    // The input is read here, before the coroutine starts, so text typed during the request does
    // not change what is sent. A missing input gives an empty name.
    StartCoroutine(ProfileUpdate(userNameInput ? userNameInput->GetText() : std::string()));
}

void HomeScreenBackend::FreeCoins_Fetch() {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(FreeCoins());
}

void HomeScreenBackend::Fetch_user_image(const std::string& image_url) {
    // The URL is captured by copy because the callback can run after the caller's string is gone.
    // It is needed there for the error line.
    Net::PictureLoader::Device().Load(*this, image_url,
                                      [this, image_url](const Net::PictureResult& r) { ShowUserImage(image_url, r); });
}

// The field is taken by value so that the coroutine keeps its own copy across the suspension; a
// reference could outlive the caller's string.
Runtime::Routine HomeScreenBackend::IntegerUpdate(std::string field, int value) {
    Net::HttpCall call(IntegerUpdateRequest(field, value));
    co_await call.Finished();
    Outcome outcome = DirectRequests::Classify(call.Response());
    if (outcome.kind == Outcome::Kind::HttpError) {
        if (HomeExists()) Runtime::Log::Error(DirectRequests::kHttpErrorLine + outcome.errorText);
    } else if (outcome.kind == Outcome::Kind::Ok) {
        try {
            // The record is read only to find a reply that does not fit it. The mismatch is logged
            // and the response member is still logged afterwards.
            ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);  // not used further
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
        LogResponseMember(outcome.reply);
    } else if (HomeExists()) {
        Runtime::Log::Error(DirectRequests::kIssueLine);
    }
}

// Success is handled last: both failure kinds return early, so the code after them can rely on
// response_code having been 200.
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
    // Only the label and the settings save depend on the home screen. Without it the record is not
    // read, but the response member below is still logged.
    if (HomeExists()) {
        try {
            auto read = ReadRecord<UserProfileDataResponse>(call.Response().body, KeyMatch::Exact);
            // The label shows the name the server returned, not the one sent. If data is present
            // without a userName, the label is cleared.
            if (read && read->data && userNameText) userNameText->text = read->data->userName.value_or("");
            // Saving does not depend on data or the label being present, but a record format error
            // jumps past it.
            Runtime::SettingsStore::Device().Save();
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
    }
    LogResponseMember(outcome.reply);
}

Runtime::Routine HomeScreenBackend::FreeCoins() {
    // This request carries no Authorization header, although FreeCoins_Fetch still requires the
    // guest token to exist.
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
            // An absent response list logs no count, while an empty one logs 0.
            if (read && read->response)
                Runtime::Log::Info("HomeScreenBackend :: free coin entries: " + std::to_string(read->response->size()));
        } catch (const RecordFormatError& e) {
            Runtime::Log::Error(std::string("HomeScreenBackend :: ") + e.what());
        }
    }
    LogResponseMember(outcome.reply);
}

// Failures are logged before the home check, so they are reported even when the screen is gone. A
// nonzero status is logged as an HTTP line; status 0 logs the URL and the loader's error instead.
void HomeScreenBackend::ShowUserImage(const std::string& url, const Net::PictureResult& picture) {
    if (!picture) {
        if (picture.status) Runtime::Log::Error("HTTP/1.1 " + std::to_string(picture.status));
        else Runtime::Log::Error("HomeScreenBackend :: the picture could not be read: " + url + " (" + picture.error + ")");
        return;
    }
    if (!HomeExists()) return;
    // The two images are tested separately, so one can be missing and the other still gets the
    // picture.
    if (player_image) player_image->sprite = picture.sprite;
    if (player_image_Homescreen) player_image_Homescreen->sprite = picture.sprite;
}

Runtime::Handle<GameScreenBackend>& GameScreenBackend::Instance() {
    static Runtime::DeviceValue<Runtime::Handle<GameScreenBackend>> instance;
    return instance;
}

void GameScreenBackend::Start() { Instance() = Runtime::Handle<GameScreenBackend>(this); }

void GameScreenBackend::Integer_Data_Update(const std::string& UpdateField, int value) {
    if (!DirectRequests::HasGuestToken()) return;
    StartCoroutine(IntegerUpdate(UpdateField, value));
}

// Works like the home version but does not consult a home screen, so an HTTP error is logged
// whatever scene is showing.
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
