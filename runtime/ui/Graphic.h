#pragma once
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"
#include "runtime/ui/Sprite.h"

namespace Runtime {

// Something drawn in the node's rectangle. Raycast targets catch pointer taps.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Radial360, Horizontal, Vertical };
    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;      // 0..1 of the fill, for Filled images
    bool fillClockwise = true; // radial fill starts at the top
    bool preserveAspect = false;

    void SetSprite(const std::string& path);  // from Resources; logs when missing
    const std::string& SpritePath() const;
};

class Text : public Graphic {
public:
    enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    bool bold = false;
    Align alignment = Align::MiddleCenter;
    bool wrap = true;
};

}  // namespace Runtime
