#pragma once
#include <string>

#include "net/pictures/PictureLoader.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// Direct score and profile requests of the home scene. Their completions touch the home
// screen only while it exists.
class HomeScreenBackend : public Runtime::Behaviour {
public:
    static Runtime::Handle<HomeScreenBackend>& Instance();

    // POST of one integer field to the path its name chooses; any other name sends nothing
    // useful and only logs the failure.
    void Integer_Data_Update(const std::string& UpdateField, int value);
    // POST of the user-name input's text; shows the stored name after the update.
    void UserProfile_Update();
    // GET of the free-coin entries (only logged).
    void FreeCoins_Fetch();
    // Loads a picture into both player images.
    void Fetch_user_image(const std::string& image_url);
    void UserProfile_Fetch() {}

    // The home screen (UIManagerHomeScreen) and its parts, set by the scene builder.
    Runtime::Handle<Runtime::Behaviour> homeScreen;
    Runtime::Handle<Runtime::InputField> userNameInput;
    Runtime::Handle<Runtime::Text> userNameText;
    Runtime::Handle<Runtime::Image> player_image;
    Runtime::Handle<Runtime::Image> player_image_Homescreen;

protected:
    void Awake() override;

private:
    bool HomeExists() const { return static_cast<bool>(homeScreen); }
    Runtime::Routine IntegerUpdate(std::string field, int value);
    Runtime::Routine ProfileUpdate(std::string name);
    Runtime::Routine FreeCoins();
    void ShowUserImage(const std::string& url, const Net::PictureResult& picture);
};

// The same integer update from the match scene; its failures are always logged.
class GameScreenBackend : public Runtime::Behaviour {
public:
    static Runtime::Handle<GameScreenBackend>& Instance();
    void Integer_Data_Update(const std::string& UpdateField, int value);

protected:
    void Start() override;

private:
    Runtime::Routine IntegerUpdate(std::string field, int value);
};

}  // namespace Com::Zorvani::Pavrelo
